#include "drawing/draw_order_input.h"

#include <QtGui/qpalette.h>

#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/gesture.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

// The label stands 2 in from the left edge, so that four digits of the right-aligned text field,
// which begins at 30, keep a small gap from it in a cell of a 390-point bar.
constexpr int kLabelLeft = 2;
constexpr int kFieldLeft = 30;

}  // namespace

DrawOrderInput::DrawOrderInput(bool showsLotsLabel, QWidget* parent) : BaseView(parent) {
    setObjectName("drawOrderInput");
    ui::setBackground(this, ui::DynamicColor::named("c.bg.header"));
    setLayerCornerRadius(3);
    setLayerBorderWidth(0.5);
    setTheme_borderColor(ui::DynamicColor::named("c.bg.main"));
    if (showsLotsLabel) {
        label_ = new QLabel("手数 ", this);
        label_->setFont(ui::qtFont(ui::Font::system(14)));
        ui::setTextColor(label_, ui::DynamicColor::named("c.main"));
    }
    numInput_ = new NoSelectTextField;
    numInput_->setParent(this);
    numInput_->setFont(ui::qtFont(ui::Font::system(14)));
    ui::setTextColor(numInput_, ui::DynamicColor::named("c.main"));
    numInput_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The field lies over the label's trailing space: it draws no backdrop of its own, and
    // keeps a point from the border at the right only, so that four digits show in a cell of
    // the narrowest bar.
    QPalette palette = numInput_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    numInput_->setPalette(palette);
    numInput_->setPadding({0, 0, 0, 1});
    numInput_->setText("1");
    bgView_ = new QWidget(this);
    bgView_->setObjectName("drawOrderInputTapArea");
    tap_ = std::make_unique<ui::TapGesture>(bgView_);
    tap_->action = [this](ui::GestureRecognizer&) {
        if (onTap) onTap();
    };
}

void DrawOrderInput::setEntering(bool entering) {
    entering_ = entering;
    setTheme_borderColor(ui::DynamicColor::named(entering ? "c.bg.switch1" : "c.bg.main"));
}

void DrawOrderInput::resizeEvent(QResizeEvent*) {
    const int left = label_ ? kFieldLeft : 0;
    if (label_) label_->setGeometry(kLabelLeft, 0, label_->sizeHint().width(), height());
    numInput_->setGeometry(left, 0, width() - left, height());
    bgView_->setGeometry(rect());
    bgView_->raise();
}

}  // namespace fc
