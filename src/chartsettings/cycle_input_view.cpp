/*
 * Joins a number field, its keyboard and two buttons into a bar that emits checked cycles. Text
 * changes come back through textFieldDidChangeText, which limits the length, while the add button
 * and Enter both end in addAction, where the model decides between ignoring, refusing and
 * emitting. The flag added_ links these paths: it tells beginInput whether the number left in the
 * field may be cleared. The event filter keeps two further flags so that the first tap after a
 * focus change can select the whole text.
 */
#include "chartsettings/cycle_input_view.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>

#include <utility>

#include "chartsettings/setting_views.h"
#include "keyboards/number_keyboard.h"
#include "keyboards/text_fields.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/input_view.h"
#include "ui/layout_builder.h"
#include "ui/text_metrics.h"

namespace fc::chartsettings {
namespace {

constexpr int kSideMargin = 15;
// Used doubled, so the gap between the box and the buttons and the one between the two buttons are
// 10 each.
constexpr int kCentreGap = 5;
constexpr int kBoxHeight = 30;
constexpr int kCornerSize = 8;

// The unit and add buttons: dark grey titles on a light grey face in both themes, a face that
// stands out from the white page of the light theme as from the dark one.
TapCell* makeBarButton(const QString& title, QLabel** label) {
    auto* button = new TapCell;
    ui::setBackground(button, ui::DynamicColor::named("c.bg.switch0"), ui::Appearance::light);
    button->setLayerCornerRadius(2);
    auto* text = makeLabel(title, 15, "c.main");
    ui::setTextColor(text, ui::DynamicColor(QColor(0x55, 0x55, 0x55)));
    ui::Column(button).add(text, {.stretch = 1});
    // Only the unit button asks for its label, because its title changes later; the add button
    // passes null.
    if (label) *label = text;
    return button;
}

}  // namespace

CycleInputView::CycleInputView(Toasts toasts, double safeBottom, QWidget* parent)
    : QWidget(parent), toasts_(toasts) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg"));

    // The framed number box: its title at the left, the number right-aligned over all of it.
    auto* box = new BaseView;
    box->setTheme_borderColor(ui::DynamicColor::named("c.cell.light"));
    box->setLayerBorderWidth(1);
    auto* title = makeLabel(QStringLiteral("自定义周期"), 15, "c.secondary",
                            Qt::AlignLeft | Qt::AlignVCenter);
    title->setParent(box);
    tfNumber_ = new NoSelectTextField;
    tfNumber_->setParent(box);
    tfNumber_->setPadding({0, 5, 0, 5});
    tfNumber_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tfNumber_->setFrame(false);
    ui::setBackground(tfNumber_, ui::DynamicColor(QColor(Qt::transparent)));
    ui::setTextColor(tfNumber_, ui::DynamicColor::named("c.main"));
    auto boxRow = ui::Row(box);
    boxRow.add(tfNumber_, {.stretch = 1});
    title->move(2, 0);
    // The title is not part of the row layout and is placed by hand. The field became a child of
    // the box after it and would otherwise lie on top.
    title->raise();
    title->setFixedHeight(kBoxHeight);
    title->adjustSize();
    title->setFixedHeight(kBoxHeight);

    auto* keyboard = NumberKeybaoad::create(safeBottom);
    keyboard->setMinimumChange(Decimal::fromInt(1));
    // The rule given here is that of the starting unit; showRange replaces it whenever the unit
    // changes. The toast callback captures its own copy of toasts, not the view.
    numberKeys_ = bindKeypad<NumberKeyboardBehavior>(
        tfNumber_, keyboard,
        {"cycle", CycleInputModel::rule(model_.currentUnit()),
         [toasts](const std::string& message) {
             toasts.toast(message, ui::ToastPosition::center, 2.0);
         }});
    numberKeys_.behavior->setDelegate(this);
    // Qt asks the filter installed last first, so this one sees the field's events ahead of
    // filters installed on it earlier.
    tfNumber_->installEventFilter(this);

    auto* unit = makeBarButton(qtext(std::string(text(model_.currentUnit()))), &unitTitle_);
    auto* corner = new ImageView("i.corner", {kCornerSize, kCornerSize}, "c.secondary", unit);
    corner->setFixedSize(kCornerSize, kCornerSize);
    unit->setObjectName(QStringLiteral("cycleUnit"));
    auto* add = makeBarButton(QStringLiteral("添加"), nullptr);
    add->setObjectName(QStringLiteral("cycleAdd"));
    // The corner mark sits 2 points inside the unit button's bottom-right corner.
    struct CornerFollower : QObject {
        QWidget* corner;
        explicit CornerFollower(QWidget* c) : corner(c) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                auto* w = static_cast<QWidget*>(watched);
                // For a button 60 wide and 30 high the mark goes to (50, 20). Following Resize
                // keeps it in the corner when the layout changes the button's size.
                corner->move(w->width() - kCornerSize - 2, w->height() - kCornerSize - 2);
            }
            // The button must still handle its own resize, so the event is passed on.
            return false;
        }
    };
    auto* follower = new CornerFollower(corner);
    follower->setParent(unit);
    unit->installEventFilter(follower);

    auto row = ui::Row(this, {.margins = {kSideMargin, 0, kSideMargin, 0}, .spacing = 0});
    row.add(box, {.height = kBoxHeight, .stretch = 1});
    row.addSpacing(kCentreGap * 2);
    auto buttons = row.row({.spacing = kCentreGap * 2}, 1);
    buttons.add(unit, {.height = kBoxHeight, .stretch = 1});
    buttons.add(add, {.height = kBoxHeight, .stretch = 1});

    QObject::connect(unit, &QPushButton::clicked, [this] { changeUnitAction(); });
    QObject::connect(add, &QPushButton::clicked, [this] { addAction(); });
}

CycleInputView::~CycleInputView() = default;

void CycleInputView::showRange(KlineCycleUnit unit) {
    // For a unit without a range the keyboard keeps its present title and rule.
    if (!numberKeys_ || !CycleInputModel::rangeOf(unit)) return;
    numberKeys_.keyboard->topLabel0()->setText(qtext(CycleInputModel::hint(unit)));
    numberKeys_.behavior->setNumberRule(CycleInputModel::rule(unit));
}

void CycleInputView::beginInput() {
    // This focus reason is not a mouse one, so the event filter leaves the first tap free to
    // select the text.
    tfNumber_->setFocus(Qt::OtherFocusReason);
    // A number put away unadded (the close key, Esc) comes back; one added starts afresh.
    if (added_) setFieldText(tfNumber_, std::nullopt);
    added_ = false;
    showRange(model_.currentUnit());
}

void CycleInputView::changeUnitAction() {
    // nextUnit already makes the new unit current, so a later addAction checks against it: 90 fits
    // minutes but is refused after one step to hours, whose range is 1-24.
    const KlineCycleUnit unit = model_.nextUnit();
    unitTitle_->setText(qtext(std::string(text(unit))));
    showRange(unit);
}

void CycleInputView::addAction() {
    const std::string typed = fieldText(tfNumber_).value_or(QString()).toStdString();
    auto checked = model_.check(typed);
    // Done before the outcome is looked at, so a refused number is also shown normalised: "060"
    // with seconds becomes "60" and stays in the field.
    if (checked.shown) setFieldText(tfNumber_, qtext(*checked.shown));
    if (auto* refused = std::get_if<CycleInputModel::Refused>(&checked.outcome)) {
        toasts_.toast(refused->message, ui::ToastPosition::center, 2.0);
        return;
    }
    auto* accepted = std::get_if<CycleInputModel::Accepted>(&checked.outcome);
    // Empty text or text that is no whole number ends here without a toast, and the keyboard
    // stays.
    if (!accepted) return;
    addCycle.emit(accepted->number, accepted->unit);
    // Set after the field was rewritten above, because textFieldDidChangeText clears this flag.
    // The next beginInput then empties the field.
    added_ = true;
    ui::resignFirstResponder(tfNumber_);
}

bool CycleInputView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tfNumber_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            // A tap that gives the focus selects the text (the field's own rule); any other way
            // in leaves the first tap to do so.
            tappedSinceFocus_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::FocusOut:
            // Both flags end with the focus, so a tap still held at that moment cannot swallow
            // events of a later one.
            tappedSinceFocus_ = false;
            swallowingTap_ = false;
            break;
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            // The exchange stands last on purpose of short-circuiting: a press with another
            // button, or without focus, does not use up the first tap. Later presses find the flag
            // true and reach the field as usual.
            if (press->button() != Qt::LeftButton || !tfNumber_->hasFocus() ||
                std::exchange(tappedSinceFocus_, true))
                break;
            tfNumber_->selectAll();
            tfNumber_->caretPlaced.emit();
            swallowingTap_ = true;
            // The field does not get this press, so the selection and the caretPlaced signal are
            // made here in its place.
            return true;
        }
        case QEvent::KeyPress: {
            // Enter takes "添加", the bar's confirming button: a number it refuses stays in the
            // field with the bar and its keyboard in view. Esc, like the keyboard's close key,
            // puts them away.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                addAction();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // Moves and the release belong to the swallowed press; a move that reached the line
            // edit with the button held could replace the full selection by a dragged one.
            if (!swallowingTap_) break;
            if (event->type() == QEvent::MouseButtonRelease) swallowingTap_ = false;
            return true;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void CycleInputView::textFieldDidChangeText(QLineEdit* textField,
                                            const std::optional<QString>& text) {
    // Any edit makes the number count as not added, so it survives closing the keyboard.
    added_ = false;
    if (!textField || !text) return;
    const std::string limited = CycleInputModel::limited(text->toStdString());
    // limited only cuts at the end, so equal UTF-8 sizes mean unchanged text. The field is
    // rewritten only after a real cut, such as "123456789" to "12345678", and a repeated call then
    // changes nothing.
    if (limited.size() != static_cast<std::size_t>(text->toUtf8().size())) {
        setFieldText(tfNumber_, qtext(limited));
    }
}

}  // namespace fc::chartsettings
