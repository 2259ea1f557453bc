/*
 * Makes the labelled input boxes of the order form and reports focus changes of their fields. A
 * field knows its box as its owner, which lets showOrderFieldEditing() find the border to recolour
 * from the field alone. OrderFieldWatcher filters the events of the fields given to watch() and
 * passes their focus changes to its two callbacks, without ever consuming an event.
 */
#include "conditions/condition_form_views.h"

#include <QtCore/qcoreevent.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlineedit.h>

#include <algorithm>

#include "intl/number_text.h"
#include "keyboards/keypad_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/font.h"
#include "ui/text_metrics.h"

namespace fc::conditions {

QString orderQString(std::string_view s) {
    // The size is passed on because a string_view need not end in a null.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* orderFormLabel(const QString& text, const char* color, double size, Qt::Alignment align) {
    auto* l = new QLabel(text);
    l->setFont(ui::qtFont(ui::Font::system(size)));
    l->setAlignment(align);
    ui::setTextColor(l, ui::DynamicColor::named(color));
    return l;
}

OrderInputBox makeOrderInputBox(const char* caption, Qt::Alignment fieldAlignment,
                                double captionInset) {
    OrderInputBox b;
    b.box = makeView<BaseView>();
    b.box->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    b.box->setLayerBorderWidth(1);
    b.box->setLayerCornerRadius(2);
    b.field = new NoSelectTextField;
    b.field->setOwner(b.box);
    b.field->setAlignment(fieldAlignment | Qt::AlignVCenter);
    b.field->setFont(ui::qtFont(ui::Font::system(15)));
    ui::setTextColor(b.field, ui::DynamicColor::named("c.main"));
    const int inset = static_cast<int>(captionInset);
    auto* row = new QHBoxLayout(b.box);
    row->setContentsMargins(inset, 1, 1, 1);
    row->setSpacing(0);
    row->addWidget(b.field, 1);
    if (caption) {
        // The caption lies over the field's left end and lets taps through to it: a tap anywhere
        // in the box begins editing, and the field's text keeps clear of the caption.
        QLabel* label = orderFormLabel(QString::fromUtf8(caption), "c.secondary", 15,
                                       Qt::AlignLeft | Qt::AlignVCenter);
        label->setParent(b.box);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Measured once, when the box is made. With an inset of 2 and a caption 70 wide, the label
        // covers x 2 to 71, the field starts at x 2 as well, and 70 more left padding moves its
        // text past the caption.
        const int width = label->sizeHint().width();
        ui::followContainer(label, b.box, [inset, width](QSize box) {
            return QRect(inset, 0, width, box.height());
        });
        label->raise();
        ui::EdgeInsets padding = b.field->padding();
        padding.left += width;
        b.field->setPadding(padding);
    }
    return b;
}

void showOrderFieldEditing(NoSelectTextField* field, bool editing) {
    // A field without an owner has no border to colour and is left alone.
    if (BaseView* box = field->owner()) {
        box->setTheme_borderColor(
            ui::DynamicColor::named(editing ? "c.bd.editing" : "c.tf.border"));
    }
}

void showKeypadFace(KeypadKeyboard& keyboard, QLabel* tick, PriceKeyboardBehavior& behavior,
                    const KeypadFace& face) {
    // Each part the face leaves unset keeps what the keypad already shows.
    if (face.step) keyboard.setMinimumChange(makeDecimalNumber(*face.step));
    if (face.title) keyboard.topLabel0()->setText(orderQString(*face.title));
    if (face.hideTick && tick) tick->hide();
    if (face.decimals) {
        behavior.marketDot = *face.decimals;
        // A price takes no more decimals than its contract's; a refusal says so.
        behavior.setNumberRule(NumberRule::price(*face.decimals));
    }
}

OrderFieldWatcher::~OrderFieldWatcher() {
    for (const auto& field : fields_) {
        if (field) field->removeEventFilter(this);
    }
}

void OrderFieldWatcher::watch(NoSelectTextField* field) {
    // A field watched twice is listed twice but still reported once per event, as Qt keeps a
    // filter object once per target and any_of() only asks whether there is a match.
    fields_.emplace_back(field);
    field->installEventFilter(this);
}

bool OrderFieldWatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut) return false;
    // A focused field being deleted loses the focus in QWidget's destructor, when it is a text
    // field no more: it is none of ours then.
    auto* field = dynamic_cast<NoSelectTextField*>(watched);
    const auto watchedHere = [field](const QPointer<NoSelectTextField>& f) { return f == field; };
    // The null test has to come first: the entry of a deleted field is null too and would match a
    // null field.
    if (field == nullptr || !std::ranges::any_of(fields_, watchedHere)) return false;
    if (type == QEvent::FocusIn && began) began(field);
    if (type == QEvent::FocusOut && ended) ended(field);
    return false;
}

}  // namespace fc::conditions
