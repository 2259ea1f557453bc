/*
 * Draws the choice boxes and steps their values. ChoiceBox owns the labels and the tap, while the
 * value itself lives in the subclass: an ended tap calls advance(), which replaces it, and
 * showValue() then asks valueText() for the new text. The widgets are made in setupUI(), so
 * members that may run earlier check for them or force the setup.
 */
#include "conditions/condition_choice_views.h"

#include <QtWidgets/qboxlayout.h>

#include "conditions/condition_choice.h"
#include "conditions/condition_form_views.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc::conditions {
namespace {

constexpr int kChoiceInset = 5;
constexpr int kChoiceCornerMark = 8;
constexpr double kChoiceCornerRadius = 2;

QLabel* choiceBoxLabel(const QString& text) {
    auto* l = new QLabel(text);
    l->setFont(ui::qtFont(ui::Font::system(15)));
    ui::setTextColor(l, ui::DynamicColor::named("c.main"));
    return l;
}

}  // namespace

// The title is kept as a bare pointer and read later in setupUI(), so its characters must outlive
// the constructor call.
ChoiceBox::ChoiceBox(const char* title, bool valueAtRight)
    : title_(title), valueAtRight_(valueAtRight) {}

void ChoiceBox::setupUI() {
    setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    setLayerBorderWidth(1);
    setLayerCornerRadius(kChoiceCornerRadius);

    auto* title = choiceBoxLabel(QString::fromUtf8(title_));
    value_ = choiceBoxLabel({});
    auto* mark = new QLabel;
    mark->setPixmap(ui::templatePixmap("i.corner", QSize(kChoiceCornerMark, kChoiceCornerMark),
                                       Qt::gray, devicePixelRatioF()));
    mark->setFixedSize(kChoiceCornerMark, kChoiceCornerMark);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kChoiceInset, 0, valueAtRight_ ? kChoiceInset : 1, 0);
    layout->setSpacing(kChoiceInset);
    layout->addWidget(title);
    layout->addWidget(value_, 1);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    value_->setMinimumWidth(0);
    // With no minimum and an ignored size hint, a long value is cut off instead of widening the
    // box.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (valueAtRight_) value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The mark sits over the bottom-right corner, 1 point inside.
    mark->setParent(this);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    markView_ = mark;

    tap_ = std::make_unique<ui::TapGesture>(this);
    tap_->action = [this](ui::GestureRecognizer& g) { tapAction(g.state()); };
    // The first text is set here and not in the constructor, where the subclass's valueText()
    // could not be called yet.
    showValue();
}

void ChoiceBox::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    // A box of 200 by 40 puts the mark at (191, 31), so it ends at 198 and 38, just inside the
    // border.
    if (markView_)
        markView_->move(width() - kChoiceCornerMark - 1, height() - kChoiceCornerMark - 1);
}

void ChoiceBox::setUserInteractionEnabled(bool enabled) {
    // Makes sure tap_ exists, as it is created in setupUI() and dereferenced next.
    runSetup();
    tap_->enabled = enabled;
}

void ChoiceBox::tapAction(ui::GestureState state) {
    if (state != ui::GestureState::ended) return;
    advance();
    showValue();
}

void ChoiceBox::showValue() {
    if (value_) value_->setText(valueText());
}

DealControlConditionView::DealControlConditionView(DealControlCondition condition)
    : ChoiceBox(kControlTitle.data(), false), condition_(condition) {}

void DealControlConditionView::advance() {
    condition_ = nextChoice(condition_);
}

QString DealControlConditionView::valueText() const {
    return orderQString(choiceText(condition_));
}

StopLossTriggerTypeView::StopLossTriggerTypeView() : ChoiceBox(kTriggerTypeTitle.data(), true) {}

void StopLossTriggerTypeView::advance() {
    type_ = nextChoice(type_);
}

QString StopLossTriggerTypeView::valueText() const {
    return orderQString(choiceText(type_));
}

}  // namespace fc::conditions
