#pragma once

// What the settings screens of this folder share: a row that lights up while pressed and runs
// its action once released over it, and the scrolled column their rows sit in.

#include <QtCore/qpointer.h>
#include <QtCore/qstring.h>
#include <QtWidgets/qlineedit.h>

#include <functional>
#include <optional>
#include <string_view>

#include "shell/base_table_view.h"
#include "ui/dynamic_color.h"

class QScrollArea;

namespace fc::settings {

// A text of the system as Qt shows it.
inline QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class TapCell : public BaseTableViewCell {
public:
    static constexpr int unhighlightMilliseconds = 200;

    explicit TapCell(QWidget* parent = nullptr);

    // The background at rest and while pressed.
    void setColors(ui::DynamicColor rest, ui::DynamicColor pressed);
    // Whether a press lights the row (and a release runs `onSelect`).
    void setSelectable(bool selectable) { selectable_ = selectable; }

    // Runs after the release, once the event is over (it may rebuild the list).
    std::function<void()> onSelect;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::DynamicColor rest_;
    ui::DynamicColor pressed_;
    bool selectable_ = true;
    bool down_ = false;
};

// A vertical scroll area over `container`'s whole area, its page clear of colour; rows are added
// to the returned page's column by the caller.
QScrollArea* makeScrolledList(QWidget* container, QWidget* page, ui::DynamicColor background);

// The rounded day box of the statement and trade-log bars: a calendar mark, then `field` (which the
// box takes) drawn without a frame on the box's colour.
QWidget* makeDayBox(QLineEdit* field);

}  // namespace fc::settings
