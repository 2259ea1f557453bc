#pragma once

// A small builder over Qt's box layouts, for the content of a screen: columns and rows of
// widgets with margins, spacing, fixed sizes and stretches given in points. A screen writes
//
//     auto column = ui::Column(content, {.margins = {12, 20, 12, 0}, .spacing = 10});
//     column.add(account, {.height = 40});
//     auto buttons = column.row({.spacing = 12});
//     buttons.add(cancel, {.stretch = 1});
//     buttons.add(confirm, {.stretch = 1});
//     column.addStretch();
//
// and Qt places everything whenever the container's size changes. The builder owns nothing: the
// layouts belong to their widgets, as Qt's always do.

#include <QtCore/qmargins.h>
#include <QtCore/qnamespace.h>

#include <optional>

class QBoxLayout;
class QLayout;
class QWidget;

namespace ui {

// How a box lays out its items.
struct BoxStyle {
    QMargins margins{};
    int spacing = 0;
};

// How one item sits in its box. A fixed width or height is the item's size on that axis; the
// stretch shares what is left among the items that have one.
struct ItemSize {
    std::optional<int> width{};
    std::optional<int> height{};
    int stretch = 0;
    Qt::Alignment alignment{};
};

// One box (a column or a row) being filled.
class Box {
public:
    // Adds the widget (reparented to the box's widget) and gives it its fixed sizes.
    QWidget* add(QWidget* widget, ItemSize size = {});
    // A nested column or row, as the next item; its own spacing and margins.
    Box column(BoxStyle style = {}, int stretch = 0);
    Box row(BoxStyle style = {}, int stretch = 0);
    // Fixed space between the previous item and the next one.
    void addSpacing(int points);
    // Takes whatever space is left (so the items before it keep their natural sizes).
    void addStretch(int stretch = 1);

    QBoxLayout* layout() const { return layout_; }

protected:
    explicit Box(QBoxLayout* layout) : layout_(layout) {}

private:
    Box nested(bool vertical, BoxStyle style, int stretch);

    QBoxLayout* layout_;
};

// The top box of a container: a column of its items from top to bottom. The container must not
// have a layout yet.
class Column : public Box {
public:
    explicit Column(QWidget* container, BoxStyle style = {});
};

// The top box of a container: a row of its items from left to right.
class Row : public Box {
public:
    explicit Row(QWidget* container, BoxStyle style = {});
};

}  // namespace ui
