/*
 * Offers a wheel of days for a text field and keeps the two in step. Focus on the field reaches
 * DateFieldWatcher, which has DateKeyboardBehavior refresh the picker's latest day, the prompt and
 * the shown day from the clock. In the other direction a turned wheel runs dateChangeAction, and
 * the day travels through the delegate as a time point to be written back as text. Days cross
 * between text, QDate and TimePoint as "yyyy-MM-dd", so the conversions must agree on that form.
 * The clock is held by reference and must outlive the keyboard.
 */
#include "keyboards/date_keyboard.h"

#include <QtCore/qpointer.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qlineedit.h>

#include <algorithm>

#include "intl/date_text.h"
#include "net/time_server.h"
#include "ui/dynamic_color.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

// The date keyboard's fixed colours: the same in both themes.
const QColor kDateBarColor(0xBA, 0xBF, 0xC0);
const QColor kDateTitleColor(0x41, 0x41, 0x41);
const QColor kDateCloseColor(0x20, 0x20, 0x20);
const QColor kDatePickerBackground(0xF6, 0xF6, 0xF6);
const QColor kDatePickerText(0x20, 0x20, 0x20);
constexpr int kDateTitleLeft = 8;
constexpr int kDateCloseImageSize = 24;

// The close cross of the date keyboard's bar, drawn in the bar's own dark colour.
class DateCloseButton : public QAbstractButton {
public:
    explicit DateCloseButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("keyboard.close"));
        // A tap on the cross must not pull the focus away from the field being edited.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QSize size(kDateCloseImageSize, kDateCloseImageSize);
        painter.drawPixmap(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
            ui::templatePixmap("i.kb.close", size, kDateCloseColor, devicePixelRatioF()));
    }
};

// Runs the behaviour's preparation whenever its field takes the focus.
class DateFieldWatcher : public QObject {
public:
    // The field is the parent, so the watcher dies with it. The behaviour is held weakly, so the
    // watcher neither prolongs its life nor acts once it is gone.
    DateFieldWatcher(QLineEdit* field, std::weak_ptr<DateKeyboardBehavior> behavior)
        : QObject(field), behavior_(std::move(behavior)) {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto b = behavior_.lock()) b->textFieldShouldBeginEditing();
        }
        // The event is only observed; returning true would keep it from the field.
        return false;
    }

private:
    std::weak_ptr<DateKeyboardBehavior> behavior_;
};

}  // namespace

// Goes through text because formatDate does the zone work; the result is a plain calendar day that
// carries no time or zone.
QDate marketDay(TimePoint t) {
    return dayFromText(QString::fromStdString(formatDate(t, "yyyy-MM-dd")));
}

QString dayText(QDate day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The text has to pass both parsers, and a failure in either gives an invalid QDate: 2024-02-30
// names no day and is refused.
QDate dayFromText(const QString& text) {
    const std::string s = text.toStdString();
    if (!dateFromString("yyyy-MM-dd", s)) return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

DateKeyboard::DateKeyboard(const TimeServer& clock) : clock_(clock) {
    ui::setBackground(this, ui::DynamicColor(kDateBarColor));
    ui::setBackground(topView(), ui::DynamicColor(kDateBarColor));
    // Hidden but kept, because resizeEvent takes its geometry for the cross that replaces it.
    closeButton()->hide();
    close_ = new DateCloseButton(topView());
    QObject::connect(close_, &QAbstractButton::clicked, this, [this] { closeAction(); });

    const QFont font = ui::qtFont(ui::Font::system(15));
    title_ = makeTitleLabel(QStringLiteral("请选择日期"));
    prompt_ = new QLabel(titleContainer());
    prompt_->setObjectName(QStringLiteral("dateKeyboard.prompt"));
    for (QLabel* label : {title_, prompt_}) {
        label->setFont(font);
        ui::setTextColor(label, ui::DynamicColor(kDateTitleColor));
    }

    content_ = new QWidget(keyContainer());
    ui::setBackground(content_, ui::DynamicColor(kDatePickerBackground));
    picker_ = new WheelDatePicker(content_);
    ui::setTextColor(picker_, ui::DynamicColor(kDatePickerText));
    for (WheelView* wheel : {picker_->yearWheel(), picker_->monthWheel(), picker_->dayWheel()})
        ui::setTextColor(wheel, ui::DynamicColor(kDatePickerText));
    picker_->setMinimumDate(QDate(2001, 1, 1));
    const QDate today = marketDay(clock_.now());
    picker_->setMaximumDate(today);
    picker_->setDate(today);
    // Connected last, so setting the opening day above does not reach dateChangeAction.
    changed_ = ui::connectWhileAlive(this, picker_->dateChanged, [this] { dateChangeAction(); });
}

DateKeyboard* DateKeyboard::create(double safeBottom, const TimeServer& clock) {
    auto* keyboard = new DateKeyboard(clock);
    keyboard->setKeyAreaHeight(screenWidth() * heightRatio - keyboardTopBarHeight, safeBottom);
    return keyboard;
}

// The picker's day becomes a time point by way of its text. Without a delegate, or when the text
// does not parse, the turn is dropped.
void DateKeyboard::dateChangeAction() {
    auto d = delegate();
    if (!d) return;
    const auto date = dateFromString("yyyy-MM-dd", dayText(picker_->date()).toStdString());
    if (date) d->keyboardViewSelectDate(*this, *date);
}

// The title 8 from the left; the prompt right after it, cut first when the bar is too narrow.
void DateKeyboard::layoutTitles() {
    if (title_ == nullptr || prompt_ == nullptr) return;
    const int h = titleContainer()->height();
    const QSize t = title_->sizeHint();
    // With a container 200 wide, a title of 75 and a prompt of 180, the title keeps 75, the prompt
    // starts at 83 and is cut to 117. At 60 wide the title is cut to 52 and the prompt gets 0.
    const int titleWidth =
        std::min(t.width(), std::max(titleContainer()->width() - kDateTitleLeft, 0));
    title_->setGeometry(kDateTitleLeft, (h - t.height()) / 2, titleWidth, t.height());
    const QSize p = prompt_->sizeHint();
    const int left = kDateTitleLeft + titleWidth;
    prompt_->setGeometry(left, (h - p.height()) / 2,
                         std::max(std::min(p.width(), titleContainer()->width() - left), 0),
                         p.height());
}

void DateKeyboard::resizeEvent(QResizeEvent* event) {
    // The base class goes first, since the geometry read below belongs to its parts.
    KeyboardView::resizeEvent(event);
    close_->setGeometry(closeButton()->geometry());
    content_->setGeometry(keyContainer()->rect());
    picker_->setGeometry(content_->rect());
    layoutTitles();
}

std::shared_ptr<DateKeyboardBehavior> DateKeyboardBehavior::make(QLineEdit* textField,
                                                                 DateKeyboard* keyboard) {
    auto behavior = KeyboardBehavior::make<DateKeyboardBehavior>(textField, keyboard);
    behavior->dateKeyboard_ = keyboard;
    // The field owns the watcher, so no pointer is kept. Calling make twice for one field leaves
    // two watchers on it.
    if (textField != nullptr) new DateFieldWatcher(textField, behavior);
    return behavior;
}

bool DateKeyboardBehavior::textFieldShouldBeginEditing() {
    DateKeyboard* keyboard = dateKeyboard_.data();
    QLineEdit* field = textField();
    if (keyboard == nullptr || field == nullptr) return true;
    const TimePoint now = keyboard->clock().now();
    const QDate today = marketDay(now);
    if (!today.isValid()) return true;
    // Both ends count, so 29 days back makes a window of 30: from 2024-05-30 it starts at
    // 2024-05-01. The start goes into the prompt alone; the picker's minimum is left as it was.
    const QDate start = today.addDays(-29);
    WheelDatePicker* picker = keyboard->datePicker();
    // Moved before the day is set, so a keyboard built before midnight can still show a field that
    // names the new today.
    picker->setMaximumDate(today);
    keyboard->lblPrompt()->setText(QStringLiteral("（") + dayText(start) + QStringLiteral("至") +
                                   dayText(today) + QStringLiteral("）"));
    // The new prompt may have another width, and changing its text does not resize the keyboard.
    keyboard->layoutTitles();
    if (const QDate shown = dayFromText(field->text()); shown.isValid()) {
        picker->setDate(shown);
    } else {
        // The field is filled on focus alone, before the user has turned a wheel.
        field->setText(dayText(picker->date()));
    }
    return true;
}

void DateKeyboardBehavior::keyboardViewSelectDate(KeyboardView&, TimePoint date) {
    if (QLineEdit* field = textField())
        field->setText(QString::fromStdString(formatDate(date, "yyyy-MM-dd")));
}

}  // namespace fc
