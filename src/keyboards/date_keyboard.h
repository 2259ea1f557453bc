#pragma once

#include <QtCore/qdatetime.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>

#include <memory>

#include "base/app_clock.h"
#include "base/signal.h"
#include "keyboards/keyboard_view.h"
#include "keyboards/wheel_view.h"

class QLineEdit;

namespace fc {

class TimeServer;

// The day of `t` in the market's zone.
QDate marketDay(TimePoint t);
// A day as "yyyy-MM-dd".
QString dayText(QDate day);
// The day a text names in the form "yyyy-MM-dd" as a whole; an invalid date otherwise.
QDate dayFromText(const QString& text);

// The keyboard of a date field: under the bar "请选择日期" and the window of the last 30 days
// (`lblPrompt`), a wheel date picker of the days from 2001-01-01 up to today by the server's
// clock in the market's zone. Its colours are fixed (the same in both themes). A day the user
// turns to goes to the delegate at once (`keyboardViewSelectDate`, midnight of that day in the
// market's zone).
class DateKeyboard : public KeyboardView {
public:
    static constexpr double heightRatio = 0.55;  // of the screen's width, without the inset

    // The latest day offered is today by `clock`.
    static DateKeyboard* create(double safeBottom, const TimeServer& clock);
    const TimeServer& clock() const { return clock_; }

    QLabel* titleLabel() const { return title_; }
    QLabel* lblPrompt() const { return prompt_; }
    WheelDatePicker* datePicker() const { return picker_; }
    QAbstractButton* dateCloseButton() const { return close_; }

    // The picker's day changed under the user's finger.
    void dateChangeAction();
    // The title 8 from the left, the prompt right after it (cut first when space runs out).
    void layoutTitles() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit DateKeyboard(const TimeServer& clock);

    const TimeServer& clock_;
    QLabel* title_ = nullptr;
    QLabel* prompt_ = nullptr;
    QWidget* content_ = nullptr;
    WheelDatePicker* picker_ = nullptr;
    QAbstractButton* close_ = nullptr;
    Connection changed_;
};

// Binds a date field to a DateKeyboard. Each time the field takes the focus it reads the server's
// today: the picker's maximum becomes today, the prompt shows "（" + 29 days ago + "至" + today +
// "）", and the picker shows the field's day, or, when the field holds none (empty or not
// "yyyy-MM-dd"), the field takes the picker's day (today for a fresh keyboard). A turned day is
// written into the field as "yyyy-MM-dd" at once; the close button ends editing.
class DateKeyboardBehavior : public KeyboardBehavior {
public:
    static std::shared_ptr<DateKeyboardBehavior> make(QLineEdit* textField, DateKeyboard* keyboard);
    DateKeyboardBehavior() = default;

    // Before the field starts editing; always lets it.
    bool textFieldShouldBeginEditing();

    void keyboardViewSelectDate(KeyboardView& keyboard, TimePoint date) override;

private:
    // The keyboard, kept by its type as it was bound.
    QPointer<DateKeyboard> dateKeyboard_;
};

}  // namespace fc
