#pragma once

// The pieces the stop-loss forms are built from: rows of a title and two halves, bordered input
// boxes with a caption, caption buttons and labels in the forms' colours.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include <functional>
#include <string>
#include <utility>

#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/text_fields.h"
#include "shell/base_view.h"
#include "stoploss/stop_loss_keypads.h"
#include "ui/appearance.h"
#include "ui/layout_builder.h"

namespace fc {
class NumberKeybaoad;
class StopLossPriceKeyboard;
}  // namespace fc

namespace fc::stoploss {

inline constexpr int kFormRowHeight = 44;
inline constexpr int kFormBoxInset = 5;
inline constexpr int kFormButtonHeight = 45;
inline constexpr int kFormButtonInset = 28;

QString qtext(const std::string& s);

QLabel* formLabel(const QString& text, const char* color, double size = 15,
                  Qt::Alignment align = Qt::AlignCenter);

// A label of the form whose font shrinks, down to `minimumFactor` of its size, so that its text
// fits the room its row leaves it; the row gives it that room before its neighbours.
class FittingLabel : public QLabel {
public:
    FittingLabel(const QString& text, double size, double minimumFactor);
    // Shows `text` at the largest size that fits.
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int widthAt(double size) const;
    void fit();

    double size_;
    double minimumFactor_;
};
FittingLabel* fittingFormLabel(const QString& text, const char* color, double size,
                               double minimumFactor, Qt::Alignment align);

// A bordered box ("c.tf.border") holding a right-aligned field, with its caption at the left.
struct InputBox {
    BaseView* box = nullptr;
    NoSelectTextField* field = nullptr;
};
InputBox makeInputBox(const char* caption);

// The price field `name` of a keypad showing `face`: the price takes no more decimals than the
// face's (a price is a number even before its contract is known), and `tell` shows the rule's
// message when a key is refused.
NumberField keypadPriceField(std::string name, const KeypadFace& face,
                             std::function<void(const std::string&)> tell = nullptr);
// Shows `face` on a price keypad (its title, step and tick hint) and gives its decimals to the
// behaviour that writes stepped prices into the field.
void showKeypadFace(StopLossPriceKeyboard& keyboard, PriceKeyboardBehavior& behavior,
                    const KeypadFace& face);
// Shows `face` on a lots or points keypad: its title and its two hints.
void showKeypadFace(NumberKeybaoad& keyboard, const KeypadFace& face);

// A caption button of the form: title font 17 on `background`, in `textColor` (resolved in the
// light theme when the background is light in both, as the stop-loss orange is).
QPushButton* captionButton(const char* background, const char* textColor,
                           bool lightInBothThemes = false);

// A form row under `column`: the title at the left, then the left and right halves; a line in
// `lineColor` under it.
std::pair<QWidget*, QWidget*> addFormRow(ui::Column& column, const char* title,
                                         const char* lineColor);

// A plain button of the form ("c.btn.gray", title "c.main").
QPushButton* formButton(const std::string& title);

}  // namespace fc::stoploss
