#pragma once

// What the condition-order dialog and its stop-loss row are built from: bordered input boxes
// whose border shows which field is being edited, and a watcher that hears fields begin and end
// editing (take and lose the focus).

#include <QtCore/qobject.h>
#include <QtWidgets/qlabel.h>

#include <functional>
#include <string>
#include <vector>

#include "conditions/condition_keypads.h"
#include "keyboards/text_fields.h"
#include "shell/base_view.h"

class QLineEdit;

namespace fc {
class KeypadKeyboard;
class PriceKeyboardBehavior;
}  // namespace fc

namespace fc::conditions {

QString orderQString(std::string_view s);

// A label in the system font of `size` and the named colour.
QLabel* orderFormLabel(const QString& text, const char* color, double size = 15,
                       Qt::Alignment align = Qt::AlignCenter);

// A box with a 1 pt "c.tf.border" border and corners of 2, holding a field in "c.main" whose
// owner it is, with an optional caption in "c.secondary" at its left.
struct OrderInputBox {
    BaseView* box = nullptr;
    NoSelectTextField* field = nullptr;
};
OrderInputBox makeOrderInputBox(const char* caption, Qt::Alignment fieldAlignment,
                                double captionInset = 2);

// Shows `face` on a price keypad: its title and step, its tick hint (`tick`) hidden when the face
// says so, and the decimals on the behaviour that writes into the field.
void showKeypadFace(KeypadKeyboard& keyboard, QLabel* tick, PriceKeyboardBehavior& behavior,
                    const KeypadFace& face);

// The border of the field's box while it is edited ("c.bd.editing") and after ("c.tf.border").
void showOrderFieldEditing(NoSelectTextField* field, bool editing);

// Calls `began` when a watched field takes the focus and `ended` when it loses it. Its owner may
// outlive the fields (a screen held past its widgets): it leaves the fields still there as it goes.
class OrderFieldWatcher : public QObject {
public:
    OrderFieldWatcher() = default;
    ~OrderFieldWatcher() override;
    std::function<void(NoSelectTextField*)> began;
    std::function<void(NoSelectTextField*)> ended;
    void watch(NoSelectTextField* field);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<NoSelectTextField>> fields_;
};

}  // namespace fc::conditions
