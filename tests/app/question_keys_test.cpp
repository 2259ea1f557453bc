// Enter and Esc on every question, form and overlay of the app, pressed on the computer's keyboard
// as a person would: Enter takes the confirming button (or ends a keypad entry, keeping what was
// typed), Esc closes what is shown or else goes back one page, and an overlay goes with its page.
// The census reads the sources: every file under src/ that calls ui::answerKeys or
// ui::answerKeysWith, and every class marked ui::AnswersKeys, answers the keys, and the table holds
// a row for each key on each of them (or names the screen test that presses it), so a question,
// form or overlay added later fails the census until its rows are here.

#include <QtCore/qpointer.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "account/bind_card_vc.h"
#include "account/form_models.h"
#include "account/real_name_auth_vc.h"
#include "charts/circle_menu_view.h"
#include "charts/kline_cycle_view.h"
#include "charts/kline_view.h"
#include "chartscreens/drawing_display_temp_setting_view.h"
#include "chartscreens/kline_cycle_behavior.h"
#include "chartsettings/add_kline_cycle_vc.h"
#include "chartsettings/cycle_input_view.h"
#include "conditions/add_condition_order_vc.h"
#include "conditions/add_price_warning_vc.h"
#include "conditions/edit_price_warning_vc.h"
#include "drawing/analysis_tool_bar.h"
#include "intl/date_text.h"
#include "keyboards/keyboard_view.h"
#include "keyboards/text_fields.h"
#include "login/change_password_model.h"
#include "login/change_password_vc.h"
#include "login/fingerprint_vc.h"
#include "login/login_model.h"
#include "login/login_vc.h"
#include "model/contract_model.h"
#include "model/position.h"
#include "model/stop_loss.h"
#include "model/user_info.h"
#include "quotes/contract_menu.h"
#include "settings/app_log_upload_vc.h"
#include "settings/bill_confirm_vc.h"
#include "shell/base_vc.h"
#include "shell/detail_page.h"
#include "stoploss/modify_stop_loss_vc.h"
#include "stoploss/open_with_stop_loss_vc.h"
#include "stoploss/per_lot_stop_loss_vc.h"
#include "stoploss/stop_loss_vc.h"
#include "store/confirm_statement_model.h"
#include "store/global.h"
#include "store/k_line_local_settings.h"
#include "store/pref.h"
#include "store/price_warning_model.h"
#include "store/settings_tables.h"
#include "store/system_setting.h"
#include "support/screen_fixture.h"
#include "support/source_tree.h"
#include "support/ui_driver.h"
#include "trade/quick_order_behavior.h"
#include "ui/alert_controller.h"
#include "ui/drawer_controller.h"
#include "ui/hud.h"
#include "ui/input_view.h"
#include "ui/navigation_controller.h"
#include "ui/popover.h"
#include "ui/progress_overlay.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

namespace fs = std::filesystem;
using testing::sourceText;
using testing::sourceTree;

// The census keeps keys as plain ints in sets. kEnter stands for both the main Return key and the
// number pad's Enter, which testsIn folds into it, so no set holds Key_Enter.
constexpr int kEnter = Qt::Key_Return, kEscape = Qt::Key_Escape;

// Used for the wording of gaps. Whatever is not kEscape reads as "Enter", which holds because
// censusGaps passes one of the two keys.
const char* keyName(int key) {
    return key == kEscape ? "Esc" : "Enter";
}

// The lines (from 1) of a source's text that answer Enter and Esc: a call of answerKeys or
// answerKeysWith, or a class marked AnswersKeys. What follows // on a line is left out.
std::vector<int> keyAnsweringLines(const std::string& text) {
    // The bracket after the name and the s in answerKeys keep answerKey( from matching.
    // AnswersKeys counts with a plain one-word argument in angle brackets, so a bare mention of
    // the name does not. Matching goes line by line, so a name and its bracket have to stand on
    // the same line.
    static const std::regex answering(R"(\banswerKeys(?:With)?\s*\(|\bAnswersKeys\s*<\s*\w+\s*>)");
    std::istringstream in(text);
    std::vector<int> lines;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Cut before the search, so a call that is commented out or merely talked about does not
        // count. The line number has gone up already, so the reported places match the file.
        if (const auto comment = line.find("//"); comment != std::string::npos) line.erase(comment);
        if (std::regex_search(line, answering)) lines.push_back(number);
    }
    return lines;
}

// Every source under src/ that answers Enter and Esc, by its path under src/ without extension
// (a class's header and code are one), with where it does ("login/login_view.cpp:189").
std::map<std::string, std::string> keyAnsweringSources() {
    const fs::path src = sourceTree() / "src";
    std::map<std::string, std::string> found;
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        const fs::path ext = file.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        // Paths are taken relative to src/ and written with forward slashes, because the rows and
        // kKeysDrivenBy spell their sources that way and are compared as text.
        const fs::path relative = fs::relative(file.path(), src);
        const std::string source = fs::path(relative).replace_extension().generic_string();
        if (source == "ui/key_answers") continue;  // where the answering is made
        for (const int line : keyAnsweringLines(sourceText(file.path()))) {
            // The entry is made inside the loop on purpose: being in the map is what says that a
            // source answers the keys. Looked up before the loop, each header and source file
            // would become one that needs rows.
            std::string& where = found[source];
            where += (where.empty() ? "" : ", ") + relative.generic_string() + ":" +
                     std::to_string(line);
        }
    }
    return found;
}

// The tests of a test source's text by name ("Suite.Name"), each with the keys its body (up to
// the next test) presses.
std::map<std::string, std::set<int>> testsIn(const std::string& text) {
    // The \s* also spans line breaks, so a test whose name is wrapped onto the next line after its
    // suite is still found.
    static const std::regex test(R"(\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    std::map<std::string, std::set<int>> tests;
    std::vector<std::pair<std::string, std::size_t>> starts;
    for (std::sregex_iterator m(text.begin(), text.end(), test), end; m != end; ++m) {
        starts.emplace_back((*m)[1].str() + "." + (*m)[2].str(), std::size_t(m->position()));
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // A body runs from its macro to the next one, and the last body to the end of the text.
        // Helpers written between two tests therefore count for the test above them, and a fixture
        // above the first test counts for none.
        const std::size_t to = i + 1 < starts.size() ? starts[i + 1].second : text.size();
        const std::string body = text.substr(starts[i].second, to - starts[i].second);
        // Made even when the body presses nothing, so that censusGaps can tell a test that does
        // not exist from one that lacks a key. Two tests of the same name in one text share the
        // set.
        std::set<int>& keys = tests[starts[i].first];
        // A plain text search: a key counts when its Qt name is spelled in the body, even in a
        // comment. A test that presses keys through a helper or a constant has to spell the name
        // itself to be counted.
        if (body.find("Key_Escape") != std::string::npos) keys.insert(kEscape);
        if (body.find("Key_Return") != std::string::npos ||
            body.find("Key_Enter") != std::string::npos) {
            keys.insert(kEnter);
        }
    }
    return tests;
}

// Every test under tests/, with the keys it presses.
std::map<std::string, std::set<int>> testsPressingKeys() {
    std::map<std::string, std::set<int>> tests;
    for (const auto& file : fs::recursive_directory_iterator(sourceTree() / "tests")) {
        if (file.path().extension() != ".cpp") continue;
        // merge keeps the entry already there, so when two files hold a test of the same full
        // name, the keys of the file read first stand.
        tests.merge(testsIn(sourceText(file.path())));
    }
    return tests;
}

// What the census compares, kept apart from how it is gathered, so that KeyCensusTest can hand
// censusGaps made-up maps. A source is spelled the same way in found, rowed and drivenBy: its path
// under src/ without extension.
struct KeyCensus {
    std::map<std::string, std::string> found;     // source → where it answers the keys
    std::map<std::string, std::set<int>> rowed;   // source → the keys its rows here press
    std::map<std::string, std::string> drivenBy;  // source → the screen test named for its keys
    std::map<std::string, std::set<int>> tests;   // test → the keys it presses
};

// What the census misses: a key on a source that answers the keys that no row here and no test
// named for it presses, and a row or a named test for a source that answers none.
std::vector<std::string> censusGaps(const KeyCensus& census) {
    // The order is fixed: first the gaps of the found sources in map order with Enter before Esc,
    // then stale rows, then stale named tests. KeyCensusTest picks gaps by index and relies on it.
    std::vector<std::string> gaps;
    for (const auto& [source, where] : census.found) {
        for (const int key : {kEnter, kEscape}) {
            // Each key is settled by itself, and a row comes first. A source may have Enter
            // pressed by a row here and Esc by its named test.
            if (census.rowed.contains(source) && census.rowed.at(source).contains(key)) continue;
            if (const auto named = census.drivenBy.find(source); named != census.drivenBy.end()) {
                const auto test = census.tests.find(named->second);
                // A named test that is missing is reported once for each key that no row covers,
                // so a wrong name on a source without rows gives the same message twice.
                if (test == census.tests.end()) {
                    gaps.push_back(source + ": " + named->second +
                                   ", named for its keys, is not among the tests");
                } else if (!test->second.contains(key)) {
                    gaps.push_back(source + ": " + named->second +
                                   ", named for its keys, presses no " + keyName(key));
                }
                // Reached whether or not the named test presses the key. Without it, a source with
                // a named test would also get the general message below that nothing presses the
                // key.
                continue;
            }
            gaps.push_back(source + " answers Enter and Esc (" + where + ") but nothing presses " +
                           keyName(key) +
                           " on it: add its row to QuestionKeysTest, or name the "
                           "screen test that presses it in kKeysDrivenBy");
        }
    }
    // The other direction: a source that was renamed, removed or stopped answering keys leaves its
    // rows behind. A source whose rows are all taps is in the map too, with an empty set, and is
    // checked as well.
    for (const auto& [source, keys] : census.rowed) {
        if (!census.found.contains(source))
            gaps.push_back("rows for " + source + ", which answers no key");
    }
    // The same check for the named tests, so that an entry of kKeysDrivenBy cannot outlive the
    // source it speaks of.
    for (const auto& [source, test] : census.drivenBy) {
        if (!census.found.contains(source)) {
            gaps.push_back(test + " is named for the keys of " + source + ", which answers none");
        }
    }
    return gaps;
}

// Sources whose keys a screen test of their own presses, each with that test; the rest have
// their rows below.
const std::map<std::string, std::string> kKeysDrivenBy = {
    {"drawing/draw_analysis_view",
     "KlineAnalysisTest.EscClosesThePickerThenTheToolBarAndOnlyThenLeavesThePage"},
};

// Runs the census on small made-up sources, tests and maps: first the two text readers, then
// censusGaps with gaps of each wording but the stale rows, and last with none.
TEST(KeyCensusTest, AQuestionOrFormThatAnswersTheKeysWithoutItsRowsFailsTheCensus) {
    // An overlay marked as answering the keys itself, a form that calls answerKeysWith, and a
    // file that only names them.
    const std::string sheet =
        "// A sheet over the chart.\n"
        "class PriceAlarmSheet : public QWidget,\n"
        "                        public ui::AnswersKeys<PriceAlarmSheet> {\n";
    // The second line names answerKeys( in a comment and the third one calls answerKeysWith, so
    // {3} shows that the comment was dropped and that lines count from 1.
    const std::string form =
        "void AlarmFormVC::viewDidLoad() {\n"
        "    // Enter confirms; ui::answerKeys(view()) would not close it.\n"
        "    ui::answerKeysWith(view(), confirm, cancel);\n"
        "}\n";
    // Neither half may count: answerKey( lacks the s, and answerKeys stands behind the slashes.
    const std::string window = "    if (ui::answerKey(window, key)) return;  // answerKeys\n";
    EXPECT_EQ(keyAnsweringLines(sheet), std::vector<int>{3});
    EXPECT_EQ(keyAnsweringLines(form), std::vector<int>{3});
    EXPECT_TRUE(keyAnsweringLines(window).empty());

    // The first test has its name on a second line, to try the whitespace in the pattern. Each
    // test presses one key, so a body that ran on past the next macro would show up as a second
    // key.
    const std::string tests =
        "TEST_F(AlarmFormTest,\n"
        "       EnterConfirms) {\n"
        "    driver().key(Qt::Key_Return, QStringLiteral(\"\\r\"));\n"
        "}\n"
        "TEST(AlarmFormTest, EscCloses) { driver().key(Qt::Key_Escape); }\n";
    const auto named = testsIn(tests);
    EXPECT_EQ(named,
              (std::map<std::string, std::set<int>>{{"AlarmFormTest.EnterConfirms", {kEnter}},
                                                    {"AlarmFormTest.EscCloses", {kEscape}}}));

    // Both sources have Enter covered and Esc not: the sheet by a row for Enter alone, the form by
    // a named test that presses only Return. That makes two gaps, one in each wording.
    KeyCensus census;
    census.found = {{"charts/price_alarm_sheet", "charts/price_alarm_sheet.h:3"},
                    {"conditions/alarm_form_vc", "conditions/alarm_form_vc.cpp:3"}};
    census.rowed = {{"charts/price_alarm_sheet", {kEnter}}};
    census.drivenBy = {{"conditions/alarm_form_vc", "AlarmFormTest.EnterConfirms"}};
    census.tests = named;
    EXPECT_EQ(censusGaps(census),
              (std::vector<std::string>{
                  "charts/price_alarm_sheet answers Enter and Esc (charts/price_alarm_sheet.h:3) "
                  "but nothing presses Esc on it: add its row to QuestionKeysTest, or name the "
                  "screen test that presses it in kKeysDrivenBy",
                  "conditions/alarm_form_vc: AlarmFormTest.EnterConfirms, named for its keys, "
                  "presses no Esc"}));
    census.drivenBy["conditions/alarm_form_vc"] = "AlarmFormTest.Gone";
    census.drivenBy["charts/gone_view"] = "AlarmFormTest.EscCloses";
    // The four are the sheet's missing Esc, the missing test Gone once for Enter and once for Esc,
    // and the named test of gone_view, which is not among the found sources. Hence index 1 is the
    // first Gone and index 3 is gone_view.
    EXPECT_EQ(censusGaps(census).size(), 4u);
    EXPECT_EQ(censusGaps(census)[1],
              "conditions/alarm_form_vc: AlarmFormTest.Gone, named for its "
              "keys, is not among the tests");
    EXPECT_EQ(
        censusGaps(census)[3],
        "AlarmFormTest.EscCloses is named for the keys of charts/gone_view, which answers none");

    // With both keys pressed on each it passes.
    census.rowed["charts/price_alarm_sheet"].insert(kEscape);
    // Assigning the whole map also drops the entry for gone_view, which would otherwise remain as
    // a gap.
    census.drivenBy = {{"conditions/alarm_form_vc", "AlarmFormTest.EnterConfirms"}};
    census.tests["AlarmFormTest.EnterConfirms"].insert(kEscape);
    EXPECT_TRUE(censusGaps(census).empty());
}

// A page holding a K-line chart of a hundred one-minute bars, as a contract's detail does.
struct ChartPage : BaseVC {
    // Takes the context because push() makes its screens from context() alone. The chart itself is
    // made later, in viewDidLoad, from the prefs kept here.
    explicit ChartPage(AppContext& context) : prefs(context.prefs()) {}
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("白银2706");
        chart = new KLineView(prefs);
        // The parent owns the chart from here on, so the raw pointer is not deleted by the page
        // and is good only as long as the content view lives.
        chart->setParent(contentView());
        // No indicators for whichever group is asked, and set before the settings are loaded.
        chart->indicatorGroup = [](IndicatorGroup) { return std::vector<IndicatorModel>{}; };
        chart->loadIndicatorSettings();
        chart->setGeometry(0, 0, 390, 450);
        std::vector<TimeLineBody> bars;
        const TimePoint start = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-05-13 09:00:00");
        for (int i = 0; i < 100; ++i) {
            TimeLineBody b;
            // Opens run from 3500 to 3506 and closes from 3502 to 3506, inside the fixed low of
            // 3495 and high of 3510, so each bar is well formed. Bar 9, for example, opens at 3502
            // and closes at 3506.
            b.openPrice = 3500 + i % 7;
            b.closePrice = 3502 + i % 5;
            b.highPrice = 3510;
            b.lowPrice = 3495;
            b.volume = 100 + i;
            // One bar a minute without gaps: bar 0 is at 09:00:00 and bar 99 at 10:39:00.
            b.time = formatDate(start + std::chrono::minutes(i), "yyyy-MM-dd HH:mm:ss");
            bars.push_back(b);
        }
        chart->reloadModels(std::move(bars), true);
    }
    Preferences prefs;
    KLineView* chart = nullptr;
};

// The detail a drawing-display panel lies over.
struct Detail : DetailContainer {
    // Returned by reference, so whatever a caller writes lands in copy. The list starts empty and
    // is shared by the panel rows, since the test makes a single Detail.
    std::vector<DrawingDisplaySetting>& drawingDisplayTemp() override { return copy; }
    void showDrawingDisplay() override {}
    std::vector<DrawingDisplaySetting> copy;
};

// Adds to the screen fixture what the rows need: the statement table, the chart's line settings,
// and helpers that press, tap and look into the window. press, tap and most of the openers end
// with advance(1s), so a check sees the window a second after the input.
class QuestionKeysTest : public testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        db.createTables({&ConfirmStatementModel::table()});
        // Held in a global rather than in the fixture, so TearDown has to empty it again, or the
        // next test in the process would start with these settings.
        Global::lineSettings() = std::make_shared<KLineLocalSettings>();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, while the base fixture is still up.
        Global::lineSettings().reset();
        ScreenFixture::TearDown();
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Enter carries the carriage return as its text, Esc carries none. The modifiers let a row
        // tell the number pad's Enter from the main one.
        driver().key(key, key == Qt::Key_Escape ? QString() : QStringLiteral("\r"), modifiers);
        advance(1s);
    }
    void tap(QWidget* widget, QPoint at = QPoint(-1, -1)) {
        // The assertion leaves only this helper. With a missing widget the failure is recorded,
        // nothing is tapped, and the row goes on to its check.
        ASSERT_TRUE(widget);
        driver().tap(widget, at);
        advance(1s);
    }
    bool toastShows(std::string_view text) const {
        const QString wanted = QString::fromUtf8(text.data(), qsizetype(text.size()));
        for (QWidget* child : window.widget()->findChildren<QWidget*>()) {
            auto* o = dynamic_cast<ui::ProgressOverlay*>(child);
            // The whole text has to match, and the overlay has to be visible, so one that is
            // hidden but still holds an earlier message does not count.
            if (o != nullptr && o->isVisible() && o->labelText() == wanted) return true;
        }
        return false;
    }
    // Only the row that confirms the statement logs in. The loop at the end of the test takes the
    // user away again after each row.
    void logIn() {
        auto user = std::make_shared<UserInfo>();
        user->userId = "u1";
        user->token = "t1";
        context().env().setUserInfo(user);
    }
    std::shared_ptr<settings::BillConfirmVC> presentStatement() {
        auto statement = ui::Screen::make<settings::BillConfirmVC>(context(), kDay, std::nullopt);
        nav->present(statement, false);
        advance(1s);
        return statement;
    }
    // S needs a constructor that takes the context and nothing else. Screens with more arguments
    // go through pushed or present in the test below.
    template <class S>
    std::shared_ptr<S> push() {
        auto screen = pushScreen(ui::Screen::make<S>(context()));
        advance(1s);
        return screen;
    }
    // Hands back the page so that a row can compare it with the top of the stack. A wheel that
    // does not open is recorded as a failure without stopping the row.
    std::shared_ptr<ChartPage> chartWithWheel() {
        auto page = push<ChartPage>();
        tap(page->chart, QPoint(50, 100));  // the cycle wheel
        EXPECT_TRUE(page->chart->menuView());
        return page;
    }
    // Searches the whole window rather than asking the chart, so that a wheel left behind by a
    // page that has gone is found too.
    bool wheelShows() const {
        for (QWidget* child : window.widget()->findChildren<QWidget*>()) {
            if (dynamic_cast<CircleMenuView*>(child) != nullptr && child->isVisible()) return true;
        }
        return false;
    }
    // Takes the first cycle input in the window, visible or not. With none it records the failure
    // and returns an empty text, so the caller's comparison with "7" fails as well.
    QString cycleTyped() const {
        for (QWidget* child : window.widget()->findChildren<QWidget*>()) {
            if (auto* input = dynamic_cast<chartsettings::CycleInputView*>(child)) {
                return input->tfNumber()->text();
            }
        }
        ADD_FAILURE() << "no cycle input";
        return {};
    }

    // From now on, the titles of the buttons in the window as they are tapped (by a key or a tap).
    void watchButtons() {
        // Emptied at the start, so taps made while the form was being opened are not counted.
        // Buttons created after this call are not watched.
        tapped.clear();
        for (QAbstractButton* button : window.widget()->findChildren<QAbstractButton*>()) {
            // The mark stays on the button, so calling this again does not connect it twice, which
            // would list one click as two.
            if (button->property("watched").toBool()) continue;
            button->setProperty("watched", true);
            // The button is the context object too, so the connection ends with it. The title is
            // read at the moment of the click, not when the watching starts.
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [this, button] { tapped.push_back(button->text().toStdString()); });
        }
    }
    std::vector<std::string> tapped;

    // The widget of class T that shows in the window, if any.
    template <class T>
    T* shown() const {
        // The cast goes from QWidget to T at run time, so T may be any class of the widget,
        // including one that QObject's own casts do not know. A hidden widget is passed over.
        for (QWidget* child : window.widget()->findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<T*>(child); found != nullptr && child->isVisible())
                return found;
        }
        return nullptr;
    }

    // Used both to present the statement and to look up its confirmation; the two have to name the
    // same day.
    static constexpr const char* kDay = "2026-12-15";
};

// Builds the table first, as closures over the locals below, then takes the census of it, and only
// then runs the rows one by one. A row needs an open that starts from a fresh root page, the keys,
// and a check that also clears away what would outlast the page.
TEST_F(QuestionKeysTest, EveryQuestionFormAndOverlayAnswersEnterAndEscape) {
    // Made anew for each row. The closures hold it by reference, so "back at root" means the root
    // of the row that is running, not the one there when the table was built.
    std::shared_ptr<ui::Screen> root;
    std::vector<std::string> ran;
    // A QPointer turns null when its object is deleted, so a check can tell a popover that is gone
    // from one that still shows without touching freed memory. The menu, panel and tool bar below
    // are held the same way.
    QPointer<ui::Popover> popover;
    std::shared_ptr<ui::DrawerController> drawers;
    std::shared_ptr<ChartPage> chart;
    QPointer<ContractMenu> menu;
    // Declared after chart, so it is destroyed first, as is strip. Their checks also reset them,
    // so that neither is still there when a later row gives chart another page.
    std::unique_ptr<KLineCycleBehavior> cycles;
    std::unique_ptr<QuickOrderBehavior> strip;
    Detail detail;
    QPointer<DrawingDisplayTempSettingView> panel;
    // other marks rows that only tap. They run like the rest but add no key to the census.
    constexpr int enter = Qt::Key_Return, escape = Qt::Key_Escape, other = 0;
    // The three functions run in the order open, keys, check. They hold the test's locals by
    // reference, so a Case must not be kept beyond this test.
    struct Case {
        const char* source;  // the source under src/ that answers the keys
        int key;             // the key the row presses (other: a tap)
        std::string what;
        std::function<void()> open;  // shows the question, form or overlay
        std::function<void()> keys;  // what the person presses
        std::function<void()> check;
    };
    auto presentAlert = [&](std::unique_ptr<ui::AlertController> alert) {
        ui::AlertController::present(std::move(alert), nav->top()->view());
        processUntilIdle();
    };
    // Puts the drawers up as the root in place of the stack the loop has just shown, so the checks
    // of these rows ask drawers and not nav. The next row shows its own stack again.
    auto openDrawer = [&] {
        drawers = ui::Screen::make<ui::DrawerController>(
            ui::Screen::make<BaseVC>(), ui::Screen::make<BaseVC>(), ui::Screen::make<BaseVC>());
        showRoot(drawers);
        drawers->openDrawer(ui::DrawerSide::left, false);
        advance(1s);
    };
    // The popover is a child of the window, not of the page, so showing another page does not
    // delete it.
    auto openPopover = [&] {
        popover = new ui::Popover(window.widget());
        auto* content = new QLabel(QStringLiteral("价格标注"));
        content->resize(120, 40);
        popover->showContent(content, nav->top()->view());
        processUntilIdle();
    };
    auto openMenu = [&] {
        menu = new ContractMenu(window.widget());
        // Each choice is written to ran, so an empty ran proves that the key chose nothing.
        menu->delegate = [&](ContractMenuType type) { ran.emplace_back(rawValue(type)); };
        menu->show(window.widget(), false, 200);
        processUntilIdle();
    };
    auto openCycleBar = [&] {
        chart = push<ChartPage>();
        cycles = std::make_unique<KLineCycleBehavior>(chart, context().prefs(), std::nullopt);
        cycles->activate(std::nullopt);
        advance(1s);
    };
    auto openStrip = [&] {
        chart = push<ChartPage>();
        auto contract = std::make_shared<ContractModel>();
        contract->contractCode = "ag2706";
        strip = std::make_unique<QuickOrderBehavior>(*chart, contract);
        strip->activate();
        advance(1s);
    };
    auto openPanel = [&] {
        // The panel is a child of the top page's view, unlike the popover and the menu, which hang
        // on the window.
        panel = new DrawingDisplayTempSettingView(nav->top()->view(), detail);
        panel->show();
        processUntilIdle();
    };
    // Leaves the keypad open with a 7 typed and not yet confirmed, which is the state the three
    // ways of ending the entry start from.
    auto openCycleKeypad = [&] {
        push<chartsettings::AddKlineCycleVC>();
        tap(driver().byName("cycleAddCell"));
        driver().tapKey("7");
    };
    std::shared_ptr<LoginVC> login;
    // The owner login's account list, dropped down under its bar.
    auto openAccountList = [&] {
        // The tables come before the switch saved in them, and the switch before the login screen
        // is made. The assertions name the step that failed, but leave only this opener.
        db.createTables(settingsTables());
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::fingerprint, 1,
                                         {"关", "开"}),
            db));
        login = push<LoginVC>();
        ASSERT_TRUE(login->currentFingerprintVC());
        tap(login->currentFingerprintVC()->topView());
        ASSERT_TRUE(login->currentFingerprintVC()->showAllAccounts());
    };
    auto accountListOpen = [&](bool open) {
        auto fingerprint = login->currentFingerprintVC();
        ASSERT_TRUE(fingerprint);
        EXPECT_EQ(fingerprint->showAllAccounts(), open);
        EXPECT_EQ(fingerprint->tableView()->isVisible(), open);
        // The key must not have reached the page: the login screen is still on top. The switch is
        // then turned back to 0, because the rows share one database and a later row opens the
        // plain login again.
        EXPECT_EQ(nav->top(), login.get());
        (void)SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::fingerprint, 0,
                                         {"关", "开"}),
            db);
    };
    // Opens the keypad a second time through the same cell and reads its field, since the typed 7
    // can no longer be seen once the keypad has gone.
    auto keptTheSeven = [&] {
        EXPECT_EQ(ui::shownInputView(window.widget()), nullptr);
        tap(driver().byName("cycleAddCell"));
        EXPECT_EQ(cycleTyped(), "7");
    };
    std::vector<Case> cases = {
        {"settings/bill_confirm_vc", enter, "statement, Enter confirms",
         [&] { logIn(), presentStatement(); }, [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_FALSE(nav->presentedScreen());
             // Closing the sheet is not enough; the confirmation has to be stored under the day
             // that was presented.
             EXPECT_TRUE(ConfirmStatementModel::find(kDay, db));
         }},
        {"settings/bill_confirm_vc", escape, "statement, Esc cancels", [&] { presentStatement(); },
         [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(nav->presentedScreen());
             // Same day and same database as the row above, but with nobody logged in: after Esc
             // no confirmation may be found.
             EXPECT_FALSE(ConfirmStatementModel::find(kDay, db));
         }},
        {"ui/alert_controller", enter, "alert, the number pad's Enter confirms",
         [&] {
             // The callback writes to ran, and the whole list is compared, so an action that ran
             // twice for one key would fail as well.
             presentAlert(ui::AlertController::confirm("撤单", "确定撤单吗？", "撤单", true,
                                                       [&] { ran.push_back("撤单"); }));
         },
         [&] { press(Qt::Key_Enter, Qt::KeypadModifier); },
         [&] { EXPECT_EQ(ran, std::vector<std::string>{"撤单"}); }},
        {"ui/alert_controller", enter, "the sign-out sheet, Enter signs out",
         [&] {
             // The titles, styles and actions are parallel lists: the first entry signs out, the
             // second is the cancel with an empty action. Enter has to pick the first.
             presentAlert(ui::AlertController::alert(
                 QStringLiteral("退出登录"), std::nullopt, ui::AlertStyle::actionSheet,
                 {QStringLiteral("退出登录"), QStringLiteral("取消")},
                 {ui::AlertActionStyle::defaultStyle, ui::AlertActionStyle::cancel},
                 {[&] { ran.push_back("退出登录"); }, {}}));
         },
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_EQ(ran, std::vector<std::string>{"退出登录"});
             EXPECT_FALSE(shown<ui::AlertController>());
         }},
        {"ui/alert_controller", escape, "a notice (安全提醒), Esc closes it by its 确定",
         [&] {
             presentAlert(ui::AlertController::confirm("安全提醒", "你的账号已修改成功", "确定",
                                                       false, [&] { ran.push_back("确定"); }));
         },
         [&] { press(Qt::Key_Escape); },
         [&] {
             // Esc on this notice runs the action of its 确定 as well as closing it, so code waiting
             // on that callback still goes on.
             EXPECT_EQ(ran, std::vector<std::string>{"确定"});
             EXPECT_FALSE(shown<ui::AlertController>());
             EXPECT_EQ(nav->top(), root.get());
         }},
        {"login/login_view", enter, "login, Enter submits (no broker chosen yet)",
         [&] { push<LoginVC>(); }, [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(LoginModel::kChooseBroker)); }},
        {"login/change_password_vc", enter, "change password, Enter in the last field submits",
         [&] {
             push<ChangePasswordVC>();
             // Only the last field is filled. Submitting is therefore turned down with the message
             // asking for the old password, and that message is the proof that Enter submitted.
             driver().type(driver().byName("tfPassword2"), "abc12345");
         },
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(ChangePasswordModel::kEnterOld)); }},
        {"login/change_password_vc", escape, "change password, Esc goes back",
         [&] { push<ChangePasswordVC>(); }, [&] { press(Qt::Key_Escape); },
         [&] { EXPECT_EQ(nav->top(), root.get()); }},
        {"account/bind_card_vc", enter, "bank card, Enter saves", [&] { push<BindCardVC>(); },
         [&] { press(Qt::Key_Return); }, [&] { EXPECT_TRUE(toastShows("请输入银行卡号")); }},
        {"account/real_name_auth_vc", enter, "real-name form, Enter saves",
         [&] { push<RealNameAuthVC>(); }, [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(RealNameAuthModel::kMissingIdentity)); }},
        {"login/fingerprint_vc", escape,
         "owner login's account list, Esc closes it and stays on the login screen", openAccountList,
         [&] { press(Qt::Key_Escape); }, [&] { accountListOpen(false); }},
        {"login/fingerprint_vc", enter, "owner login's account list, Enter leaves it open",
         openAccountList, [&] { press(Qt::Key_Return); }, [&] { accountListOpen(true); }},
        {"keyboards/keyboard_view", enter, "custom cycle keypad, Enter adds the 7 and puts it away",
         openCycleKeypad, [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_EQ(ui::shownInputView(window.widget()), nullptr);
             // The new cell is looked up by its name, made of the typed number and the unit: 7
             // gives "cycle:7分钟".
             EXPECT_NE(driver().byName(QString::fromUtf8("cycle:7分钟")), nullptr);
         }},
        {"keyboards/keyboard_view", escape, "custom cycle keypad, Esc keeps the 7", openCycleKeypad,
         [&] { press(Qt::Key_Escape); }, keptTheSeven},
        {"keyboards/keyboard_view", other, "custom cycle keypad, the hide key keeps the 7",
         openCycleKeypad, [&] { tap(driver().byName("keyboard.close")); }, keptTheSeven},
        {"charts/kline_view", escape, "indicator wheel, Esc closes it and stays on the contract",
         [&] { chart = chartWithWheel(); }, [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(wheelShows());
             EXPECT_EQ(nav->top(), chart.get());
             // A second Esc in the same row: the first may close only the wheel, and the second,
             // with nothing open, goes back one page.
             press(Qt::Key_Escape);  // then leaves the contract
             EXPECT_EQ(nav->top(), root.get());
         }},
        {"charts/kline_view", enter, "indicator wheel, Enter chooses nothing",
         [&] { chart = chartWithWheel(); }, [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(wheelShows());
             EXPECT_EQ(nav->top(), chart.get());
         }},
        {"charts/kline_view", other, "indicator wheel goes with its page",
         [&] { chart = chartWithWheel(); }, [&] { tap(chart->navView()->btnLeft()); },
         [&] {
             EXPECT_EQ(nav->top(), root.get());
             // chart still holds the page here, so this shows that the wheel goes when the page is
             // left, not only when the page object is destroyed.
             EXPECT_FALSE(wheelShows());
         }},
        {"ui/drawer_controller", escape, "drawer, Esc closes it", openDrawer,
         [&] { press(Qt::Key_Escape); },
         [&] { EXPECT_EQ(drawers->openSide(), ui::DrawerSide::none); }},
        {"ui/drawer_controller", enter, "drawer, Enter leaves it open", openDrawer,
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_EQ(drawers->openSide(), ui::DrawerSide::left); }},
        {"ui/popover", escape, "popover, Esc closes it", openPopover,
         [&] { press(Qt::Key_Escape); }, [&] { EXPECT_TRUE(!popover || popover->isDismissed()); }},
        {"ui/popover", enter, "popover, Enter leaves it", openPopover,
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(popover && !popover->isDismissed());
             // Put away by hand, since it belongs to the window and would otherwise still lie over
             // the page of the next row.
             if (popover) popover->dismiss();
         }},
        {"quotes/contract_menu", escape, "row menu, Esc closes it", openMenu,
         [&] { press(Qt::Key_Escape); },
         [&] {
             // Passes for a menu that was deleted as well as for one merely hidden.
             EXPECT_FALSE(menu && menu->isVisible());
             EXPECT_TRUE(ran.empty());
         }},
        {"quotes/contract_menu", enter, "row menu, Enter chooses nothing", openMenu,
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(menu && menu->isVisible());
             EXPECT_TRUE(ran.empty());
             // Enter left it open on the window, so the row removes it before the next one starts.
             delete menu.data();
         }},
        {"chartscreens/kline_cycle_behavior", escape,
         "cycle bar, Esc closes it and stays on the contract", openCycleBar,
         [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(cycles->isActive());
             EXPECT_EQ(nav->top(), chart.get());
             // Let go while its chart page is still there, before the loop shows another stack.
             cycles.reset();
         }},
        {"chartscreens/kline_cycle_behavior", enter, "cycle bar, Enter chooses nothing",
         openCycleBar, [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(cycles->isActive());
             EXPECT_EQ(nav->top(), chart.get());
             cycles.reset();
         }},
        {"trade/quick_order_behavior", escape, "quick-order strip, Esc closes it", openStrip,
         [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(strip->isActive());
             EXPECT_EQ(nav->top(), chart.get());
             strip.reset();
         }},
        {"trade/quick_order_behavior", enter, "quick-order strip, Enter places nothing", openStrip,
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(strip->isActive());
             EXPECT_EQ(nav->top(), chart.get());
             strip.reset();
         }},
        {"chartscreens/drawing_display_temp_setting_view", escape,
         "drawing-display panel, Esc closes it", openPanel, [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(panel && panel->isVisible());
             EXPECT_EQ(nav->top(), root.get());
         }},
        {"chartscreens/drawing_display_temp_setting_view", enter,
         "drawing-display panel, Enter leaves it", openPanel, [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(panel && panel->isVisible());
             // The panel was left open by Enter, so the row deletes it itself.
             delete panel.data();
         }},
    };

    // A form's two rows: Enter taps its confirming button (titled `confirm`) as a tap would, Esc
    // closes it by its 取消 or, without one, goes back one page.
    auto formRows = [&](const char* source, const std::string& what, std::function<void()> open,
                        std::string confirm) {
        cases.push_back({source, enter, what + ", Enter taps " + confirm, open,
                         [&] {
                             // Started after the form is open and just before the key, so the list
                             // holds what Enter alone tapped. The check wants exactly one title,
                             // which also fails if a second button was tapped.
                             watchButtons();
                             press(Qt::Key_Return);
                         },
                         [&, confirm] { EXPECT_EQ(tapped, std::vector<std::string>{confirm}); }});
        cases.push_back({source, escape, what + ", Esc closes it", open,
                         [&] { press(Qt::Key_Escape); },
                         [&] {
                             // Forms are either presented over the page or pushed onto the stack.
                             // Checking for no presented screen and for root on top covers both
                             // with the same row.
                             EXPECT_FALSE(nav->presentedScreen());
                             EXPECT_EQ(nav->top(), root.get());
                         }});
    };
    // For the forms shown over the page, which Esc has to dismiss; pushed below is for those that
    // are pages of the stack.
    auto present = [&](std::shared_ptr<ui::Screen> form) {
        nav->present(std::move(form), false);
        advance(1s);
    };
    auto pushed = [&](std::shared_ptr<ui::Screen> form) {
        pushScreen(std::move(form));
        advance(1s);
    };
    // Made-up data for the forms, all on contract rb2702: a bought position of 2 lots, a stop
    // order on 1 of them at 3500, and a warning above 3600. The closures refer to these locals, so
    // they have to stay in place until the rows have run.
    RspPosition position;
    position.contractCode = "rb2702";
    position.contractId = "2702";
    position.contractName = "螺纹钢2702";
    position.direction = Direction::buy;
    position.volume = 2;
    RspStopLoss order;
    order.contractCode = "rb2702";
    order.contractId = "2702";
    order.direction = Direction::buy;
    order.volume = 1;
    order.triggerLossPrice = "3500";
    auto rebar = std::make_shared<ContractModel>();
    rebar->contractCode = "rb2702";
    auto warning = std::make_shared<PriceWarningModel>();
    warning->contractCode = "rb2702";
    warning->contractName = "螺纹钢2702";
    warning->maxPrice = 3600;
    // The last argument is the exact title of the button Enter must tap. Changing that title in
    // the form means changing it here.
    formRows(
        "stoploss/stop_loss_vc", "stop-loss form",
        [&] { pushed(ui::Screen::make<stoploss::StopLossVC>(context(), position, nullptr)); },
        "添加止损单");
    formRows(
        "stoploss/per_lot_stop_loss_vc", "per-lot stop-loss form",
        [&] { pushed(ui::Screen::make<stoploss::PerLotStopLossVC>(context(), position, nullptr)); },
        "添加止盈止损单");
    formRows(
        "stoploss/modify_stop_loss_vc", "stop-loss change",
        [&] {
            stoploss::ModifyStopLossInputs inputs;
            // Only the order is given; the other inputs keep their defaults.
            inputs.order = order;
            pushed(ui::Screen::make<stoploss::ModifyStopLossVC>(context(), inputs, nullptr));
        },
        "修改止损单");
    formRows(
        "stoploss/open_with_stop_loss_vc", "order with stops",
        [&] { present(ui::Screen::make<stoploss::OpenWithStopLossVC>(context(), rebar, "3500")); },
        "下单(买开仓)");
    formRows(
        "conditions/add_condition_order_vc", "condition order",
        [&] {
            present(ui::Screen::make<conditions::AddConditionOrderVC>(context(), std::nullopt,
                                                                      nullptr));
        },
        "添加");
    formRows(
        "conditions/add_price_warning_vc", "new price warning",
        [&] { pushed(ui::Screen::make<conditions::AddPriceWarningVC>(context())); }, "确定");
    formRows(
        "conditions/edit_price_warning_vc", "price warning change",
        [&] { present(ui::Screen::make<conditions::EditPriceWarningVC>(context(), warning)); },
        "确定");
    formRows(
        "settings/app_log_upload_vc", "log upload",
        [&] {
            settings::LogUploadServices services;
            // An empty list of dates given by the test, so the form does not depend on which logs
            // the machine holds.
            services.logDates = [] { return std::vector<std::string>{}; };
            pushed(ui::Screen::make<settings::AppLogUploadVC>(context(), services));
        },
        "确认上传");
    auto goesBack = [&] { EXPECT_EQ(nav->top(), root.get()); };
    // Esc on the login screen itself, with the fingerprint switch off again; the account list rows
    // above leave it that way.
    cases.push_back({"login/login_view", escape, "login, Esc goes back", [&] { push<LoginVC>(); },
                     [&] { press(Qt::Key_Escape); }, goesBack});
    cases.push_back({"account/bind_card_vc", escape, "bank card, Esc goes back",
                     [&] { push<BindCardVC>(); }, [&] { press(Qt::Key_Escape); }, goesBack});
    cases.push_back({"account/real_name_auth_vc", escape, "real-name form, Esc goes back",
                     [&] { push<RealNameAuthVC>(); }, [&] { press(Qt::Key_Escape); }, goesBack});
    // The line tool bar's kind picker, opened from its first cell.
    DrawLineAnalysisDelegate lineOwner;
    QPointer<DrawLineAnalysisButtonsView> toolBar;
    auto openKinds = [&] {
        QWidget* page = nav->top()->view();
        // Takes the address of lineOwner, which is declared before it in the test and so stays
        // valid for all the rows.
        toolBar = new DrawLineAnalysisButtonsView(nullptr, &lineOwner, page);
        const int h = toolBar->preferredHeight();
        // Laid along the bottom edge over the full width, at its own preferred height: its top is
        // the page's height less h.
        toolBar->setGeometry(0, page->height() - h, page->width(), h);
        toolBar->show();
        processUntilIdle();
        tap(toolBar->cell(0));
        EXPECT_TRUE(toolBar->popover());
    };
    cases.push_back({"drawing/analysis_tool_bar", escape, "line tool bar's picker, Esc closes it",
                     openKinds, [&] { press(Qt::Key_Escape); },
                     [&] {
                         // Only the picker may close. The bar stays up and the page stays on top,
                         // so the bar is deleted here.
                         EXPECT_FALSE(toolBar->popover());
                         EXPECT_EQ(nav->top(), root.get());
                         delete toolBar.data();
                     }});
    cases.push_back({"drawing/analysis_tool_bar", enter, "line tool bar's picker, Enter leaves it",
                     openKinds, [&] { press(Qt::Key_Return); },
                     [&] {
                         EXPECT_TRUE(toolBar->popover());
                         delete toolBar.data();
                     }});

    // The census: both keys on every source that answers them.
    KeyCensus census{.found = keyAnsweringSources(),
                     .rowed = {},
                     .drivenBy = kKeysDrivenBy,
                     .tests = testsPressingKeys()};
    // These two show that both patterns of the scan still find something, one source for each way
    // of answering the keys.
    ASSERT_TRUE(census.found.contains("ui/alert_controller"));       // marked
    ASSERT_TRUE(census.found.contains("settings/bill_confirm_vc"));  // answerKeysWith
    // Finds this very test by its full name in the text of this file, so renaming the test means
    // changing the string too. A name that is not found yields an empty set, which fails here.
    ASSERT_EQ(census.tests["QuestionKeysTest.EveryQuestionFormAndOverlayAnswersEnterAndEscape"],
              (std::set<int>{kEnter, kEscape}));  // and reads the tests
    for (const Case& c : cases) {
        // Filled after the last push_back, so the appended form rows count as well. The entry is
        // made for tap rows too, but they add no key to it.
        std::set<int>& keys = census.rowed[c.source];
        if (c.key != other) keys.insert(c.key);
    }
    // Not fatal: all the gaps are listed at once, and the rows still run.
    for (const std::string& gap : censusGaps(census)) ADD_FAILURE() << gap;
    std::string found;
    for (const auto& [source, where] : census.found) found += source + " ";
    // Leaves the names of the found sources in the test report, so that one can see what the
    // census covered.
    RecordProperty("census", found);

    // The rows share one window, one database and one fixture, so a row may leave nothing behind
    // that changes a later one. ran is emptied before open, because opening may already write to
    // it.
    for (const Case& c : cases) {
        // Puts the row's description on each failure, including those from the shared openers and
        // checks, which would otherwise not say which row they belong to.
        SCOPED_TRACE(c.what);
        root = ui::Screen::make<BaseVC>();
        showStack(root);
        ran.clear();
        c.open();
        c.keys();
        c.check();
        // A message still showing could satisfy the next row's toastShows, and a user left logged
        // in would change the statement rows. The second that follows lets both take effect before
        // the next root is shown.
        ui::HUD::hideAll();
        context().env().setUserInfo(nullptr);
        advance(1s);
    }
}

}  // namespace
}  // namespace fc
