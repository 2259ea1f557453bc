/*
 * Makes the labels, buttons, boxes and rows of the forms, and applies a keypad's face to its
 * keyboard. Colours are passed by name as dynamic colours. The labels and buttons are returned
 * without a parent, so the caller has to put them into a layout or otherwise own them.
 * FittingLabel is the one piece with behaviour of its own: it reports its full and least widths to
 * the row and then picks a font size for the width it gets.
 */
#include "stoploss/form_views.h"

#include <QtGui/qfontmetrics.h>

#include <algorithm>
#include <cmath>

#include "keyboards/number_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/text_metrics.h"

namespace fc::stoploss {

namespace {
constexpr int kTitleWidth = 80;
constexpr int kCornerRadius = 4;
}  // namespace

QString qtext(const std::string& s) {
    return QString::fromStdString(s);
}

QLabel* formLabel(const QString& text, const char* color, double size, Qt::Alignment align) {
    auto* l = new QLabel(text);
    l->setFont(ui::qtFont(ui::Font::system(size)));
    l->setAlignment(align);
    ui::setTextColor(l, ui::DynamicColor::named(color));
    return l;
}

FittingLabel::FittingLabel(const QString& text, double size, double minimumFactor)
    : QLabel(text), size_(size), minimumFactor_(minimumFactor) {
    setFont(ui::qtFont(ui::Font::system(size_)));
    // Hugs its text: the boxes beside it give way first.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FittingLabel::setText(const QString& text) {
    if (text == this->text()) return;
    QLabel::setText(text);
    fit();
}

// Measures with the label's own font at another size. The width is rounded up so that no fraction
// is cut: 60.2 counts as 61, plus the contents margins and the label margin on both sides.
int FittingLabel::widthAt(double size) const {
    QFont f = font();
    f.setPointSizeF(size);
    const QMargins m = contentsMargins();
    return static_cast<int>(std::ceil(QFontMetricsF(f).horizontalAdvance(text()))) + m.left() +
           m.right() + 2 * margin();
}

// Asks for the width at full size, not at the current font, so a shrunk label can grow back when
// there is room.
QSize FittingLabel::sizeHint() const {
    return {widthAt(size_), QLabel::sizeHint().height()};
}

QSize FittingLabel::minimumSizeHint() const {
    // With size 15 and factor 0.6 the row may squeeze the label to its width at 9 points.
    return {widthAt(size_ * minimumFactor_), QLabel::minimumSizeHint().height()};
}

void FittingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void FittingLabel::fit() {
    double size = size_;
    const double least = size_ * minimumFactor_;
    while (size > least && widthAt(size) > width()) size = std::max(least, size - 0.5);
    // A new font makes the layout measure again, which can lead back here through resizeEvent;
    // stopping when the size is unchanged ends that circle.
    if (font().pointSizeF() == size) return;
    QFont f = font();
    f.setPointSizeF(size);
    setFont(f);
}

// Returns the FittingLabel type because setText is not virtual: through a QLabel pointer the text
// would change without a new fit.
FittingLabel* fittingFormLabel(const QString& text, const char* color, double size,
                               double minimumFactor, Qt::Alignment align) {
    auto* l = new FittingLabel(text, size, minimumFactor);
    l->setAlignment(align);
    ui::setTextColor(l, ui::DynamicColor::named(color));
    return l;
}

InputBox makeInputBox(const char* caption) {
    InputBox b;
    b.box = makeView<BaseView>();
    b.box->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    b.box->setLayerBorderWidth(0.5);
    b.box->setLayerCornerRadius(kCornerRadius);
    b.field = new NoSelectTextField;
    b.field->setOwner(b.box);
    b.field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setTextColor(b.field, ui::DynamicColor::named("c.main"));
    auto row = ui::Row(b.box, {.margins = {1, 0, 0, 0}});
    // A null caption leaves the field alone in the box.
    if (caption) row.add(formLabel(QString::fromUtf8(caption), "c.secondary", 14));
    row.add(b.field, {.stretch = 1});
    return b;
}

// A face with 2 decimals gives price(2); one without gives price(8, {}).
NumberField keypadPriceField(std::string name, const KeypadFace& face,
                             std::function<void(const std::string&)> tell) {
    // A price is a number even before its contract is known (whose decimals it then takes, and a
    // refused key is told why).
    return {std::move(name),
            face.decimals ? NumberRule::price(*face.decimals) : NumberRule::price(8, {}),
            std::move(tell)};
}

// Parts the face lacks leave the keypad as it was. The tick hint is only ever hidden here, so a
// later face does not bring it back.
void showKeypadFace(StopLossPriceKeyboard& keyboard, PriceKeyboardBehavior& behavior,
                    const KeypadFace& face) {
    if (face.hideTick) keyboard.topLabel1()->hide();
    if (face.title) keyboard.topLabel0()->setText(qtext(*face.title));
    if (face.step) keyboard.setMinimumChange(*face.step);
    if (face.decimals) behavior.marketDot = *face.decimals;
}

// Uses only the title and the two hide flags; a step or decimals in the face have no effect on
// this keypad.
void showKeypadFace(NumberKeybaoad& keyboard, const KeypadFace& face) {
    if (face.hideTick) keyboard.topLabel1()->hide();
    if (face.hideHint) keyboard.topLabel2()->hide();
    if (face.title) keyboard.topLabel0()->setText(qtext(*face.title));
}

QPushButton* captionButton(const char* background, const char* textColor, bool lightInBothThemes) {
    auto* b = new QPushButton;
    b->setFlat(true);
    b->setAutoFillBackground(true);
    b->setFont(ui::qtFont(ui::Font::system(17)));
    ui::setBackground(b, ui::DynamicColor::named(background));
    // No appearance given means the text colour follows the theme; light pins it to the light
    // variant.
    ui::setTextColor(b, ui::DynamicColor::named(textColor),
                     lightInBothThemes ? std::optional(ui::Appearance::light) : std::nullopt);
    return b;
}

// Returns the two empty halves for the caller to fill. Beyond the fixed title the room is split 1
// to 2: with 300 left over, and no spacing, the halves get 100 and 200. Each call adds 44 + 1 = 45
// of height to the column.
std::pair<QWidget*, QWidget*> addFormRow(ui::Column& column, const char* title,
                                         const char* lineColor) {
    auto* row = new QWidget;
    auto line = ui::Row(row);
    // The fixed width makes the halves of all rows start at the same place.
    line.add(formLabel(QString::fromUtf8(title), "c.secondary"), {.width = kTitleWidth});
    auto* left = new QWidget;
    auto* right = new QWidget;
    line.add(left, {.stretch = 1});
    line.add(right, {.stretch = 2});
    column.add(row, {.height = kFormRowHeight});
    auto* bottom = new QWidget;
    ui::setBackground(bottom, ui::DynamicColor::named(lineColor));
    column.add(bottom, {.height = 1});
    return {left, right};
}

// Keeps the button's default font, where captionButton sets 17.
QPushButton* formButton(const std::string& title) {
    auto* b = new QPushButton(qtext(title));
    b->setFlat(true);
    b->setAutoFillBackground(true);
    ui::setBackground(b, ui::DynamicColor::named("c.btn.gray"));
    ui::setTextColor(b, ui::DynamicColor::named("c.main"));
    return b;
}

}  // namespace fc::stoploss
