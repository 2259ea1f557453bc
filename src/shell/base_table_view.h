#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlistview.h>

#include <optional>

#include "shell/base_view.h"
#include "ui/hairline.h"

namespace fc {

// The plain list of the app: background "c.bg.table", rows separated by hairlines in
// `separatorColor` ("c.separator"), no frame, and dragging the list puts the keyboard away
// (the focused text field loses focus).
class BaseTableView : public ThemeBordered<QListView> {
public:
    explicit BaseTableView(QWidget* parent = nullptr);

    const std::optional<ui::DynamicColor>& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<ui::DynamicColor> color);

    // Whether a row keeps its size when its data changes (the delegate sizes rows by their kind
    // only): a changed row is then repainted alone, where Qt's list mode would lay every row of
    // the list out again. Off by default.
    bool rowsKeepSize() const { return rowsKeepSize_; }
    void setRowsKeepSize(bool keep) { rowsKeepSize_ = keep; }

protected:
    bool viewportEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    std::optional<ui::DynamicColor> separatorColor_;
    bool pressed_ = false;
    bool rowsKeepSize_ = false;
};

// A list whose rows take the height their content needs, estimated at 60 until measured.
class AutoLayoutTableView : public BaseTableView {
public:
    static constexpr int estimatedRowHeight = 60;

    explicit AutoLayoutTableView(QWidget* parent = nullptr);
};

// A list row as a widget: background "c.bg", no selection highlight, the setupUI hook, and an
// optional bottom separator made on first need.
class BaseTableViewCell : public SetupHooked<QWidget> {
public:
    explicit BaseTableViewCell(QWidget* parent = nullptr);

    // The bottom separator; empty until first shown.
    ui::Hairline* line() const { return line_; }

    // Shows the separator (made on first need, one device pixel along the bottom edge, in
    // `color`) or hides it; hiding leaves its colour alone and makes none.
    void setBottomLine(bool hidden, const std::optional<ui::DynamicColor>& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLine();

    QPointer<ui::Hairline> line_;
};

}  // namespace fc
