/*
 * Builds a settings row and carries its state both ways: `updateContent` copies the shared setting
 * into the widgets, and a tap comes back through the listener, flips the setting and reports it.
 */
#include "drawing/drawing_display_setting_cell.h"

#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qlabel.h>

#include <cmath>
#include <cstdlib>

#include "base/json_codec.h"
#include "store/drawing_display.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/text_metrics.h"

namespace fc {

// The switch talks to this small object instead of the row. The row's destructor clears `cell`, so
// a call arriving after the row is gone does nothing.
struct DrawingDisplaySettingCell::Listener : SwitchViewDelegate {
    DrawingDisplaySettingCell* cell = nullptr;
    void switchStateChanged() override {
        if (cell) cell->switchStateChanged();
    }
};

DrawingDisplaySettingCell::DrawingDisplaySettingCell(QWidget* parent)
    : BaseTableViewCell(parent), listener_(std::make_shared<Listener>()) {
    listener_->cell = this;
}

DrawingDisplaySettingCell::~DrawingDisplaySettingCell() {
    listener_->cell = nullptr;
}

void DrawingDisplaySettingCell::setupUI() {
    ui::setBackground(this, std::nullopt);
    title_ = new QLabel;
    ui::setTextColor(title_, ui::DynamicColor::named("c.main"));
    switch_ = new SwitchView({QStringLiteral("隐藏"), QStringLiteral("显示")}, 1);
    switch_->delegate = listener_;
    // Each half as wide as "关闭" in the switch's 14-point font, plus 16.
    const QFontMetricsF metrics(ui::qtFont(ui::Font::system(14)));
    // If the text measures 28 points, a half is 44 and the whole switch 88; rounding up keeps the
    // text from being cut.
    const int half =
        static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("关闭")))) + 16;
    auto row = ui::Row(this, {.margins = {kHorizontalInset, 0, kHorizontalInset, 0}});
    row.add(title_, {.alignment = Qt::AlignVCenter});
    row.addStretch();
    row.add(switch_, {.width = 2 * half, .height = kSwitchHeight, .alignment = Qt::AlignVCenter});
}

void DrawingDisplaySettingCell::updateContent() {
    // Must come first: the label and the switch are null until `setupUI` has run.
    runSetup();
    if (!setting) return;
    const std::string_view title = json::toWire(setting->item);
    title_->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    switch_->setState(static_cast<int>(setting->state));
}

void DrawingDisplaySettingCell::switchStateChanged() {
    if (!setting) return;
    // Swaps the two states: 0 becomes |0 - 1| = 1, and 1 becomes |1 - 1| = 0.
    setting->state = std::abs(setting->state - 1);
    if (owner) owner->drawingDisplayChanged(*setting);
    if (delegate) delegate->settingChanged(*setting);
}

}  // namespace fc
