/*
 * Builds the input form of a warning: two price limits and two rise limits, each with its own
 * keypad, and a remark. Changed text goes to the form model through `textChanged`, and `render()`
 * brings the model's text back where it differs. Focus drives the editing: `eventFilter()` turns
 * focus events on the limit fields into `beganEditing()` and `endedEditing()`, which set up the
 * keypad, the borders and the model. The per-field arrays share one index, the value of
 * `WarningField`, and halving it gives the group.
 */
#include "conditions/price_warning_view.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qplaintextedit.h>

#include <array>

#include "keyboards/fluctuation_keyboard.h"
#include "keyboards/price_keyboard_behavior.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "keyboards/text_fields.h"
#include "keyboards/text_view_behavior.h"
#include "shell/base_view.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/input_view.h"
#include "ui/layout_builder.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"

namespace fc::conditions {
namespace {

constexpr int kWarningLabelInset = 4;
constexpr int kWarningClearButtonSize = 30;
constexpr int kWarningFrameRadius = 2;

QString warningText(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* warningTitleLabel(std::string_view text) {
    auto* label = new QLabel(warningText(text));
    label->setFont(ui::qtFont(ui::Font::system(15)));
    ui::setTextColor(label, ui::DynamicColor::named("c.secondary"));
    // The title lies over the input, so clicks have to fall through it to the field below.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

BaseView* warningFrame() {
    auto* f = new BaseView;
    f->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    f->setLayerBorderWidth(1);
    f->setLayerCornerRadius(kWarningFrameRadius);
    return f;
}

// A box whose title sits at its left over an input filling it.
class WarningTitledBox : public BaseView {
public:
    WarningTitledBox(QLabel* title, QWidget* input) : title_(title), input_(input) {
        input->setParent(this);
        title->setParent(this);
        // The input fills the box inside its border, so the title has to be on top to stay
        // visible.
        title->raise();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        BaseView::resizeEvent(event);
        // Inside the border, which the box draws under its children.
        input_->setGeometry(rect().adjusted(1, 1, -1, -1));
        title_->setGeometry(kWarningLabelInset, 0, width() - kWarningLabelInset, height());
    }

private:
    QLabel* title_;
    QWidget* input_;
};

// Two input rows over each other with a divider on the border between them; the divider hides
// while one of the rows is being edited.
class WarningInputGroup : public QWidget {
public:
    WarningInputGroup() {
        divider = new QWidget(this);
        ui::setBackground(divider, ui::DynamicColor::named("c.tf.border"));
    }
    QWidget* divider;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        divider->setGeometry(0, height() / 2, width(), 1);
    }
};

// Hears the keypads: without a contract their keys do nothing; a key that leaves text shows the
// field's clear button.
struct WarningKeyOwner : PriceKeyboardBehaviorDelegate {
    const PriceWarningFormModel* model = nullptr;
    // The form's fields, whose keypads this owner hears.
    std::array<QPointer<NoSelectTextField>, 4> fields;
    bool shouldHandleKey(const KeyModel&) override { return model && model->keysEnabled(); }
    void textFieldDidChangeText(QLineEdit* field, const std::optional<QString>& text) override {
        if (!text || text->isEmpty()) return;
        for (const auto& f : fields) {
            // These pointers turn null when their fields are deleted, so an owner still held by a
            // keypad behaviour after that touches nothing that is gone.
            if (f && f == field) f->setRightClearButtonHidden(false);
        }
    }
};

}  // namespace

// The form's parts by index: 0 and 1 make up the first group, 2 and 3 the second. The widgets
// belong to their Qt parents and are only pointed to, while the behaviours and the key owner are
// shared pointers and live at least as long as this struct.
struct PriceWarningView::Views {
    std::array<NoSelectTextField*, 4> fields{};
    std::array<BaseView*, 4> boxes{};
    std::array<WarningInputGroup*, 2> groups{};
    std::array<std::shared_ptr<PriceKeyboardBehavior>, 4> behaviors;
    std::array<KeypadKeyboard*, 4> keyboards{};
    QPlainTextEdit* remark = nullptr;
    TextViewBehavior* remarkBehavior = nullptr;
    std::shared_ptr<WarningKeyOwner> owner = std::make_shared<WarningKeyOwner>();
};

PriceWarningView::PriceWarningView(PriceWarningFormModel& model, const DataCache& quotes,
                                   QWidget* parent)
    : QWidget(parent), model_(model), quotes_(quotes), views_(std::make_unique<Views>()) {
    auto& v = *views_;
    v.owner->model = &model_;
    const double safeBottom = ui::safeAreaInsets().bottom;

    // One framed group of two rows: its fields are `first` and the one after it.
    auto makeGroup = [&](WarningField first, std::string_view top, std::string_view bottom) {
        auto* outer = warningFrame();
        auto* group = new WarningInputGroup;
        // Needs `first` to be even and its lower limit to follow it: 0 and 1 go to group 0, 2 and
        // 3 to group 1.
        v.groups[static_cast<std::size_t>(first) / 2] = group;
        auto rows = ui::Column(group);
        for (int i = 0; i < 2; ++i) {
            const auto index = static_cast<std::size_t>(first) + static_cast<std::size_t>(i);
            auto* field = new NoSelectTextField;
            field->setAlignment(Qt::AlignCenter);
            ui::setTextColor(field, ui::DynamicColor::named("c.main"));
            field->setRightClearButton("i.tf.clear",
                                       QSize(kWarningClearButtonSize, kWarningClearButtonSize));
            field->setObjectName(warningText(i == 0 ? top : bottom));
            auto* box = new WarningTitledBox(warningTitleLabel(i == 0 ? top : bottom), field);
            box->setTheme_borderColor(ui::DynamicColor::named("c.light"));
            box->setLayerCornerRadius(kWarningFrameRadius);
            field->setOwner(box);
            field->installEventFilter(this);
            v.fields[index] = field;
            v.owner->fields[index] = field;
            v.boxes[index] = box;
            rows.add(box, {.height = kRowHeight});
        }
        // The rows were added after the divider and would otherwise lie over it.
        group->divider->raise();
        ui::Column(outer, {.margins = {1, 1, 1, 1}}).add(group, {.stretch = 1});
        return outer;
    };
    auto* prices = makeGroup(WarningField::upperPrice, kUpperPriceTitle, kLowerPriceTitle);
    auto* rises = makeGroup(WarningField::upperRise, kUpperRiseTitle, kLowerRiseTitle);

    // The keypads: the contract's tick on the prices, hundredths on the rises.
    for (auto f : {WarningField::upperPrice, WarningField::lowerPrice}) {
        const auto i = static_cast<std::size_t>(f);
        auto* keyboard = StopLossPriceKeyboard::create(safeBottom);
        keyboard->topLabel1()->hide();
        v.keyboards[i] = keyboard;
        // The rule of 8 decimals serves until a contract is known; `beganEditing()` then sets one
        // with the contract's own decimals. `tell` is looked at when a message comes, so it can be
        // set after construction.
        v.behaviors[i] = StopLossPriceKeyboardBehavior::create(
            v.fields[i], keyboard,
            {f == WarningField::upperPrice ? "upperPrice" : "lowerPrice", NumberRule::price(8, {}),
             [this](const std::string& message) {
                 if (tell) tell(message);
             }});
    }
    for (auto f : {WarningField::upperRise, WarningField::lowerRise}) {
        const auto i = static_cast<std::size_t>(f);
        auto* keyboard = FluctuationKeyboard::create(safeBottom);
        v.keyboards[i] = keyboard;
        v.behaviors[i] = FluctuationKeyboardBehavior::create(
            v.fields[i], keyboard,
            {f == WarningField::upperRise ? "upperRise" : "lowerRise",
             NumberRule::signedPercentage(), [this](const std::string& message) {
                 if (tell) tell(message);
             }});
        // Rises have a fixed 2 decimals whatever the contract, so `beganEditing()` leaves this
        // value alone.
        v.behaviors[i]->marketDot = 2;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        v.behaviors[i]->setDelegate(v.owner);
        const auto f = static_cast<WarningField>(i);
        // Unlike `textEdited`, `textChanged` also fires for text set in code, so what a keypad
        // puts into the field reaches the model too.
        QObject::connect(v.fields[i], &QLineEdit::textChanged, this,
                         [this, f](const QString& t) { model_.setText(f, t.toStdString()); });
    }

    // The remark.
    auto* remarkFrame = warningFrame();
    v.remark = new QPlainTextEdit;
    v.remark->setObjectName(QStringLiteral("remark"));
    v.remark->setFrameShape(QFrame::NoFrame);
    v.remark->setFont(ui::qtFont(ui::Font::system(16)));
    ui::setTextColor(v.remark, ui::DynamicColor::named("c.main"));
    ui::setBackground(v.remark, ui::DynamicColor(QColor(Qt::transparent)));
    v.remark->viewport()->setAutoFillBackground(false);
    v.remark->installEventFilter(this);
    auto* placeholder = warningTitleLabel(kRemarkTitle);
    ui::Column(remarkFrame, {.margins = {1, 1, 1, 1}})
        .add(new WarningTitledBox(placeholder, v.remark), {.stretch = 1});
    v.remarkBehavior = new TextViewBehavior(v.remark, placeholder, nullptr, kRemarkMaxLength);
    v.remarkBehavior->setParent(this);
    QObject::connect(v.remark, &QPlainTextEdit::textChanged, this,
                     [this] { model_.setRemark(views_->remark->toPlainText().toStdString()); });
    // The remark starts locked and takes input only after a call with true.
    setRemarkEditable(false);

    auto column = ui::Column(this, {.spacing = kSpacing});
    column.add(prices, {.height = 2 * kRowHeight});
    column.add(rises, {.height = 2 * kRowHeight});
    column.add(remarkFrame, {.height = 3 * kRowHeight / 2});
    column.addStretch();
    // Comes last, as it needs every field and the remark's behaviour in place.
    render();
}

PriceWarningView::~PriceWarningView() = default;

NoSelectTextField* PriceWarningView::field(WarningField f) const {
    return views_->fields[static_cast<std::size_t>(f)];
}

QPlainTextEdit* PriceWarningView::remarkView() const {
    return views_->remark;
}

// A text edit that is merely read-only can still take the focus and have its text selected, so the
// interaction flags and the focus policy are switched as well.
void PriceWarningView::setRemarkEditable(bool editable) {
    auto* remark = views_->remark;
    remark->setReadOnly(!editable);
    remark->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    remark->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

// Only the input that has the focus is touched. For a limit field, losing it sends a FocusOut
// through `eventFilter()`, and that ends the edit in the model; the remark has no such step.
void PriceWarningView::endEditing() {
    for (auto* f : views_->fields) {
        if (f->hasFocus()) ui::resignFirstResponder(f);
    }
    if (views_->remark->hasFocus()) views_->remark->clearFocus();
}

// Writes only where the text differs: setting equal text again could move the cursor, and the
// comparison ends the round trip from field to model and back.
void PriceWarningView::render() {
    auto& v = *views_;
    for (std::size_t i = 0; i < 4; ++i) {
        const QString text = QString::fromStdString(model_.text(static_cast<WarningField>(i)));
        if (v.fields[i]->text() != text) setFieldText(v.fields[i], text);
    }
    const QString remark = QString::fromStdString(model_.remark());
    if (v.remark->toPlainText() != remark) v.remarkBehavior->setText(remark);
}

// The model goes first, since it may change the field's text as the edit begins; `render()` then
// shows that text, and only after it can the cursor go to the end.
void PriceWarningView::beganEditing(WarningField f) {
    auto& v = *views_;
    const auto i = static_cast<std::size_t>(f);
    auto* field = v.fields[i];
    field->setRightClearButtonHidden(false);
    model_.beginEditing(f, quotes_);
    render();
    // The keypad's header and step for the contract as it is now.
    auto* keyboard = v.keyboards[i];
    keyboard->topLabel0()->setText(QString::fromStdString(model_.keyboardTitle(f)));
    if (const auto step = model_.keyboardStep(f)) keyboard->setMinimumChange(*step);
    if (isPriceField(f)) {
        v.behaviors[i]->marketDot = model_.marketDot();
        // Without known decimals the rule set before stays in force.
        if (const auto decimals = model_.marketDot()) {
            v.behaviors[i]->setNumberRule(NumberRule::price(*decimals));
        }
    }
    v.boxes[i]->setLayerBorderWidth(1);
    // For field 3, 3 / 2 = 1 picks the second group.
    v.groups[i / 2]->divider->hide();
    moveCursorToEnd(field);
}

// When the focus goes from one field to another, Qt sends the FocusOut first, so the divider shown
// here is hidden again by `beganEditing()` if both share a group. The form is rendered again
// because the model may have rewritten the text at the end of the edit.
void PriceWarningView::endedEditing(WarningField f) {
    auto& v = *views_;
    const auto i = static_cast<std::size_t>(f);
    v.boxes[i]->setLayerBorderWidth(0);
    v.groups[i / 2]->divider->show();
    model_.endEditing(f);
    render();
}

bool PriceWarningView::eventFilter(QObject* watched, QEvent* event) {
    auto& v = *views_;
    if (watched == v.remark && event->type() == QEvent::KeyPress) {
        // Return closes the keyboard and adds no line.
        const auto key = static_cast<QKeyEvent*>(event)->key();
        // Only the key is looked at, so Return with Shift or another modifier ends the edit too;
        // returning true keeps the key from the text.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            v.remark->clearFocus();
            return true;
        }
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (watched != v.fields[i]) continue;
        if (event->type() == QEvent::FocusIn) beganEditing(static_cast<WarningField>(i));
        if (event->type() == QEvent::FocusOut) endedEditing(static_cast<WarningField>(i));
    }
    // Not consumed, as the field still has to handle its focus event itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace fc::conditions
