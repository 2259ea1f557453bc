// The date keyboard, the account picker and the log-day list, each bound to a field of a screen
// and worked as a person would.

#include <QtCore/qstringlistmodel.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "intl/date_text.h"
#include "keyboard_fixture.h"
#include "keyboards/date_keyboard.h"
#include "keyboards/exchange_log_date_picker_keyboard.h"
#include "keyboards/picker_view_keyboard.h"
#include "model/user_info.h"
#include "net/time_server.h"
#include "platform/clock.h"
#include "ui/appearance.h"
#include "ui/safe_area.h"

namespace fc::testing {
namespace {

// The cast is unchecked, so this may be used only on a wheel whose model is a QStringListModel.
QStringList wheelRows(WheelView* wheel) {
    return static_cast<QStringListModel*>(wheel->model())->stringList();
}

// Turns `wheel` by `rows` rows (up: later rows) and lets it come to rest.
void turn(Driver driver, WheelView* wheel, int rows) {
    // Starts in the band and moves one row height per row. For 1 the finger goes up and a later
    // row comes in; for -1 it goes down.
    const QPoint middle = wheel->centreBand().center();
    driver.drag(wheel->viewport(), middle, middle - QPoint(0, rows * wheel->rowHeight()));
    // The wheel settles after the finger lifts, so a result read earlier could belong to a row
    // still in motion.
    advance(std::chrono::milliseconds(300));
}

class DateKeyboardTest : public KeyboardFixture {
protected:
    // The server's clock reads `serverTime` ("yyyy-MM-dd HH:mm:ss:SSS" in the market's zone).
    static void setServerTime(const std::string& serverTime) {
        // The time server is shared by the whole process, so a time set in one test stays for the
        // next. A test that depends on the day sets its own first. A failed assertion here leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(TimeServer::shared().update(serverTime));
    }
    // Binding again replaces the behavior held by the fixture, so a test can bind a new keyboard
    // to the same field in a loop.
    DateKeyboard* bind(QLineEdit* field) {
        auto* keyboard = DateKeyboard::create(ui::safeAreaInsets().bottom, TimeServer::shared());
        behavior = DateKeyboardBehavior::make(field, keyboard);
        return keyboard;
    }
    // Held by the fixture, so the binding lasts after bind() has returned.
    std::shared_ptr<DateKeyboardBehavior> behavior;
};

TEST_F(DateKeyboardTest, TodayAndThePromptComeFromTheServerClockInTheMarketsZone) {
    // A day ahead of the device; and 01:30 in Shanghai, still the day before on a UTC device.
    const TimePoint ahead = platform::WallClock::now() + std::chrono::hours(24);
    struct Case {
        std::string serverTime;
        std::string today;
        std::string prompt;
    };
    // The prompt covers thirty days with today included, so it begins 29 days back: 2024-05-31
    // gives 2024-05-02. 2024-03-01 gives 2024-02-01, because February has 29 days that year.
    const std::vector<Case> cases = {
        {formatDate(ahead, "yyyy-MM-dd HH:mm:ss:SSS"), formatDate(ahead, "yyyy-MM-dd"),
         "（" + formatDate(ahead - std::chrono::hours(24 * 29), "yyyy-MM-dd") + "至" +
             formatDate(ahead, "yyyy-MM-dd") + "）"},
        {"2024-05-31 01:30:00:000", "2024-05-31", "（2024-05-02至2024-05-31）"},
        {"2024-03-01 00:10:00:000", "2024-03-01", "（2024-02-01至2024-03-01）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverTime);
        setServerTime(c.serverTime);
        auto* field = screen->field(0);
        // Emptied on each pass, or the day written by the pass before would be kept instead of
        // today.
        field->setText({});
        DateKeyboard* keyboard = bind(field);
        beginEditing(field);
        EXPECT_EQ(field->text().toStdString(), c.today);  // the empty field takes today
        EXPECT_EQ(keyboard->lblPrompt()->text().toStdString(), c.prompt);
        const QDate today = QDate::fromString(QString::fromStdString(c.today), "yyyy-MM-dd");
        // The limit comes from the server's day. With 2024-03-01, the day wheel ends at 1日.
        EXPECT_EQ(keyboard->datePicker()->maximumDate(), today);
        // Nothing past today is on the wheels.
        EXPECT_EQ(wheelRows(keyboard->datePicker()->dayWheel()).last(),
                  QString::number(today.day()) + "日");
        // Tries to go one row past today; the wheel has no such row, so the field keeps its day.
        turn(driver(), keyboard->datePicker()->dayWheel(), 1);
        EXPECT_EQ(field->text().toStdString(), c.today);
        // The next pass binds another keyboard to this field, so the present one is given time to
        // leave first.
        field->clearFocus();
        advance(std::chrono::milliseconds(400));
    }
}

TEST_F(DateKeyboardTest, TheFieldFollowsTheWheelsAtOnceAndTheCloseButtonKeepsIt) {
    setServerTime("2024-05-31 10:00:00:000");
    auto* field = screen->field(0);
    struct Case {
        const char* text;
        const char* shown;  // the field's text once it is focused
    };
    // Text in the form yyyy-MM-dd is kept; slashes or an empty field give today. 2000-01-01 is
    // kept too, although it lies long before the thirty days named in the prompt: the prompt does
    // not limit the wheels.
    for (const Case& c : {Case{"2024-02-29", "2024-02-29"}, Case{"2024/05/01", "2024-05-31"},
                          Case{"", "2024-05-31"}, Case{"2000-01-01", "2000-01-01"}}) {
        SCOPED_TRACE(c.text);
        field->setText(c.text);
        DateKeyboard* keyboard = bind(field);
        beginEditing(field);
        EXPECT_EQ(field->text(), c.shown);
        field->clearFocus();
        advance(std::chrono::milliseconds(400));
        (void)keyboard;
    }

    field->setText("2024-02-29");
    DateKeyboard* keyboard = bind(field);
    beginEditing(field);
    EXPECT_EQ(keyboard->datePicker()->date(), QDate(2024, 2, 29));
    // One row back from the 29th gives the 28th. The field changes as soon as the wheel rests,
    // with no confirming tap.
    turn(driver(), keyboard->datePicker()->dayWheel(), -1);
    EXPECT_EQ(field->text(), "2024-02-28");
    // Only the month moves on; the 28th exists in March, so the day stays as it was.
    turn(driver(), keyboard->datePicker()->monthWheel(), 1);
    EXPECT_EQ(field->text(), "2024-03-28");
    // Writing the field from the wheels must not end editing: the keyboard is still the one on
    // show.
    EXPECT_EQ(ui::shownInputView(field), keyboard);
    ui::applyAppearance(ui::Appearance::light);
    processUntilIdle();
    savePicture("keyboards-date-light");
    expectReadable();
    ui::applyAppearance(ui::Appearance::dark);
    processUntilIdle();
    savePicture("keyboards-date-dark");
    expectReadable();
    ui::applyAppearance(ui::Appearance::light);

    // Closing ends editing and hides the keyboard. There is nothing to undo or confirm, since the
    // field was written while the wheels turned.
    driver().tap(keyboard->dateCloseButton());
    advance(std::chrono::milliseconds(400));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(field->text(), "2024-03-28");
}

// --- the account picker ---

struct ChoiceLog : PickerViewKeyboardBehaviorDelegate {
    std::vector<std::string> chosen;
    // A row holds either an account or a day. An account is logged by its user name, a day by the
    // first of its two texts, and whatever has neither as "?", so that an odd row still counts as
    // a report.
    void didSelectItem(PickerViewKeyboardBehavior&, const PickerRow& item) override {
        const auto* day = std::get_if<std::shared_ptr<ExchangeLogDateModel>>(&item);
        if (const auto* account = std::get_if<AccountModel>(&item)) {
            // The tests that tap accounts compare these names, so the names they pass in should
            // differ.
            chosen.push_back(account->username);
        } else if (day && *day && (*day)->components) {
            // Reached only when the row holds a day, the pointer is set and a date is present. The
            // checks run in that order, so nothing empty is dereferenced.
            chosen.push_back((*day)->texts(TimeServer::shared().now()).first);
        } else {
            chosen.push_back("?");
        }
    }
};

class PickerKeyboardTest : public KeyboardFixture {
protected:
    // Fills the list, reloads the wheel, binds it to the first field and opens it. The row without
    // a date comes last, so with three names it has index 3.
    PickerViewKeyboard* bindAccounts(const std::vector<std::string>& names) {
        auto* keyboard = PickerViewKeyboard::createAccountPicker(ui::safeAreaInsets().bottom);
        for (const auto& name : names) {
            AccountModel account;
            account.username = name;
            account.company = "宏源期货";
            keyboard->ds.push_back(account);
        }
        // A row of another kind (a day without a date) is still a row.
        keyboard->ds.push_back(std::make_shared<ExchangeLogDateModel>(std::nullopt, std::nullopt));
        // The list is a plain public vector that announces no changes, so the wheel has to be
        // reloaded once the rows are in.
        keyboard->reloadAllComponents();
        behavior = KeyboardBehavior::make<PickerViewKeyboardBehavior>(screen->field(0), keyboard);
        behavior->delegate = log;
        beginEditing(screen->field(0));
        return keyboard;
    }
    // Shared with the behavior as its delegate and made anew for each test, so reports do not
    // carry over.
    std::shared_ptr<ChoiceLog> log = std::make_shared<ChoiceLog>();
    std::shared_ptr<PickerViewKeyboardBehavior> behavior;
};

TEST_F(PickerKeyboardTest, TheCentreBandTapChoosesTheCentredRowAndOtherTapsOnlyTurnTheWheel) {
    PickerViewKeyboard* keyboard = bindAccounts({"88001", "88002", "88003"});
    WheelView* wheel = keyboard->picker();
    const QRect band = wheel->centreBand();
    // The tap 44 points further down relies on this height to land on the next row; with another
    // height the steps below would mean something else.
    ASSERT_EQ(band.height(), 44);

    driver().tap(wheel->viewport(), band.center());  // never turned: reports the first row
    EXPECT_EQ(log->chosen, (std::vector<std::string>{"88001"}));

    // The row below the band turns in and is reported once it rests, not by the tap itself.
    driver().tap(wheel->viewport(), band.center() + QPoint(0, 44));
    EXPECT_EQ(log->chosen.size(), 1u);
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(log->chosen, (std::vector<std::string>{"88001", "88002"}));
    // The row is already centred and reported, yet a tap in the band reports it again.
    driver().tap(wheel->viewport(), band.center());
    EXPECT_EQ(log->chosen.back(), "88002");

    // From index 1 two rows on to index 3. The row passed on the way, 88003, is not reported: only
    // the one at rest is.
    turn(driver(), wheel, 2);  // to the row that is no account: reported all the same
    EXPECT_EQ(log->chosen, (std::vector<std::string>{"88001", "88002", "88002", "?"}));
    // The row view for something other than an account shows an empty account label.
    EXPECT_EQ(keyboard->rowViews()[3]->accountLabel()->text(), "");
    turn(driver(), wheel, -2);
    EXPECT_EQ(log->chosen.back(), "88002");
    // The row views turn with the wheel: the chosen one fills the band.
    EXPECT_EQ(keyboard->rowViews()[1]->geometry(), band);
    EXPECT_EQ(keyboard->rowViews()[0]->companyLabel()->text(), "宏源期货");
    EXPECT_TRUE(screen->field(0)->text().isEmpty());  // the owner writes the field, not this

    ui::applyAppearance(ui::Appearance::light);
    processUntilIdle();
    savePicture("keyboards-account-picker-light");
    expectReadable();
    ui::applyAppearance(ui::Appearance::dark);
    processUntilIdle();
    savePicture("keyboards-account-picker-dark");
    expectReadable();
    ui::applyAppearance(ui::Appearance::light);

    driver().tap(keyboard->closeButton());
    advance(std::chrono::milliseconds(400));
    EXPECT_FALSE(screen->field(0)->hasFocus());
}

// With no rows there is no centred one, so neither a tap in the band nor a turn may reach the
// delegate.
TEST_F(PickerKeyboardTest, AnEmptyListReportsNothing) {
    auto* keyboard = PickerViewKeyboard::createAccountPicker(ui::safeAreaInsets().bottom);
    keyboard->reloadAllComponents();
    behavior = KeyboardBehavior::make<PickerViewKeyboardBehavior>(screen->field(0), keyboard);
    behavior->delegate = log;
    beginEditing(screen->field(0));
    WheelView* wheel = keyboard->picker();
    driver().tap(wheel->viewport(), wheel->centreBand().center());
    turn(driver(), wheel, 1);
    EXPECT_TRUE(log->chosen.empty());
}

// --- the log-day list ---

TEST_F(PickerKeyboardTest, LogDaysReadTodayOrTheirWeekdayAndReportEveryTap) {
    // Tuesday 2024-12-31, 00:30 in Shanghai (Monday on a UTC device).
    ASSERT_TRUE(TimeServer::shared().update("2024-12-31 00:30:00:000"));
    auto* keyboard = ExchangeLogDatePickerKeyboardView::create(ui::safeAreaInsets().bottom,
                                                               TimeServer::shared());
    // The second day is only 31 minutes before the server's time, yet it must read as Monday:
    // today is decided by the calendar day, not by the hours passed. The last number goes with the
    // weekday, 2 for that Monday and 4 for the Wednesday.
    for (DateComponents day :
         {DateComponents{2024, 12, 31, 0, 0, 5, 3}, DateComponents{2024, 12, 30, 23, 59, 0, 2},
          DateComponents{2024, 12, 25, 8, 0, 0, 4}}) {
        keyboard->ds.push_back(std::make_shared<ExchangeLogDateModel>(day, std::nullopt));
    }
    keyboard->reloadData();
    // The same behavior and delegate that serve the wheel serve this list, although here a tap on
    // a row chooses it directly.
    behavior = KeyboardBehavior::make<PickerViewKeyboardBehavior>(screen->field(0), keyboard);
    behavior->delegate = log;
    beginEditing(screen->field(0));

    std::vector<std::pair<QString, QString>> rows;
    for (auto* cell : keyboard->cells())
        rows.emplace_back(cell->lblL()->text(), cell->lblR()->text());
    // On the left the date, on the right 今天 for the server's day and the weekday for the others,
    // in the order the days were added.
    EXPECT_EQ(rows, (std::vector<std::pair<QString, QString>>{
                        {"12月31日", "今天"}, {"12月30日", "星期一"}, {"12月25日", "星期三"}}));
    EXPECT_EQ(keyboard->cells()[1]->geometry().height(), 50);

    // Two taps on one row give two reports, so the owner must accept the same day again.
    driver().tap(keyboard->cells()[2]);
    driver().tap(keyboard->cells()[2]);
    EXPECT_EQ(log->chosen, (std::vector<std::string>{"12月25日", "12月25日"}));
    ui::applyAppearance(ui::Appearance::light);
    processUntilIdle();
    savePicture("keyboards-log-days-light");
    expectReadable();
    ui::applyAppearance(ui::Appearance::dark);
    processUntilIdle();
    savePicture("keyboards-log-days-dark");
    expectReadable();
    ui::applyAppearance(ui::Appearance::light);

    // Without days there is nothing to choose.
    keyboard->ds.clear();
    // Clearing the vector alone does not touch the table; the reload removes the rows and their
    // cells.
    keyboard->reloadData();
    EXPECT_EQ(keyboard->tableView()->model()->rowCount(), 0);
    EXPECT_TRUE(keyboard->cells().empty());
}

}  // namespace
}  // namespace fc::testing
