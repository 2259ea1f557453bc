// The common K-line cycles: the custom cycle input's checks, the add grid and the list, as
// models on their own and as screens driven by taps, keys and drags.

#include <QtWidgets/qlineedit.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "chart_settings_fixture.h"
#include "chartsettings/add_kline_cycle_model.h"
#include "chartsettings/add_kline_cycle_vc.h"
#include "chartsettings/cycle_input_model.h"
#include "chartsettings/cycle_input_view.h"
#include "chartsettings/kline_cycle_setting_model.h"
#include "chartsettings/kline_cycle_setting_vc.h"
#include "keyboards/keyboard_view.h"
#include "keyboards/text_fields.h"
#include "platform/user_defaults.h"
#include "shell/theme.h"
#include "store/kline_cycles.h"
#include "support/temp_dir.h"
#include "support/theme_audit.h"
#include "ui/dynamic_color.h"
#include "ui/input_view.h"
#include "ui/named_color.h"
#include "ui/navigation_controller.h"

namespace fc::chartsettings {
namespace {

using Unit = KlineCycleUnit;

std::vector<std::string> titles(const std::vector<KlineCycleModel>& cycles) {
    std::vector<std::string> out;
    for (const auto& c : cycles) out.push_back(c.description());
    return out;
}
std::vector<std::string> titles(const std::vector<CycleRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.cycle.description());
    return out;
}
std::vector<std::string> marked(const std::vector<CycleCell>& cells) {
    std::vector<std::string> out;
    for (const auto& c : cells) {
        if (c.isChecked) out.push_back(c.cycle.description());
    }
    return out;
}
std::size_t indexOf(const std::vector<CycleCell>& cells, const std::string& title) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].cycle.description() == title) return i;
    }
    ADD_FAILURE() << "no cell " << title;
    return cells.size();
}

const std::vector<std::string> kDefaults = {"1分钟", "3分钟", "5分钟", "15分钟", "30分钟",
                                            "1小时", "4小时", "1日",   "1周",    "1月"};

TEST(CycleInputModelTest, ChecksTheNumberAgainstTheUnitsRange) {
    struct Case {
        int unitSteps;  // taps on the unit button from minute
        std::string text;
        std::string outcome;  // "ignored", "accepted", or the refusal's text
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {4, "5", "accepted", "5"},
        {4, "55", "accepted", "55"},
        {4, "3", "周期超出取值范围", "3"},
        {4, "60", "周期超出取值范围", "60"},
        {4, "7", "秒周期请使用5的倍数", "7"},
        {4, "52", "秒周期请使用5的倍数", "52"},
        {0, "1440", "accepted", "1440"},
        {0, "1441", "周期超出取值范围", "1441"},
        {0, "0", "周期超出取值范围", "0"},
        {0, "007", "accepted", "7"},
        {1, "24", "accepted", "24"},
        {1, "25", "周期超出取值范围", "25"},
        {2, "1000", "accepted", "1000"},
        {3, "100", "accepted", "100"},
        {3, "101", "周期超出取值范围", "101"},
        {0, "", "ignored", std::nullopt},
        {0, "1.5", "ignored", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unitSteps) + " " + c.text);
        CycleInputModel model;
        for (int i = 0; i < c.unitSteps; ++i) model.nextUnit();
        auto checked = model.check(c.text);
        EXPECT_EQ(checked.shown, c.shown);
        if (auto* a = std::get_if<CycleInputModel::Accepted>(&checked.outcome)) {
            EXPECT_EQ(c.outcome, "accepted");
            EXPECT_EQ(std::to_string(a->number), *c.shown);
            EXPECT_EQ(a->unit, model.currentUnit());
        } else if (auto* r = std::get_if<CycleInputModel::Refused>(&checked.outcome)) {
            EXPECT_EQ(r->message, c.outcome);
        } else {
            EXPECT_EQ(c.outcome, "ignored");
        }
    }
}

TEST(CycleInputModelTest, UnitsStepInTurnWithTheirHintsAndTheTextStopsAtEightCharacters) {
    CycleInputModel model;
    EXPECT_EQ(CycleInputModel::hint(model.currentUnit()), "取值范围: 1-1440");
    std::vector<std::string> hints;
    for (int i = 0; i < 5; ++i) hints.push_back(CycleInputModel::hint(model.nextUnit()));
    EXPECT_EQ(hints,
              (std::vector<std::string>{"取值范围: 1-24", "取值范围: 1-1000", "取值范围: 1-100",
                                        "取值范围(5的倍数): 5-55", "取值范围: 1-1440"}));
    EXPECT_EQ(CycleInputModel::limited("123456789"), "12345678");
    EXPECT_EQ(CycleInputModel::limited("12345678"), "12345678");
}

class CycleModelsTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    platform::UserDefaults defaults{dir.path() / "prefs.json"};
    Preferences prefs{defaults};
};

TEST_F(CycleModelsTest, TheGridMarksTheCommonCyclesAndKeepsTheirOrder) {
    AddKlineCycleModel fresh(prefs);
    ASSERT_EQ(fresh.cells().size(), 18u);
    EXPECT_EQ(marked(fresh.cells()),
              (std::vector<std::string>{"1分钟", "3分钟", "5分钟", "15分钟", "30分钟", "1小时",
                                        "4小时", "1日", "1周", "1月"}));

    // The list screen's order stays: a marked cycle goes to the end, an unmarked one leaves.
    prefs.setEnabledKlineCycles({{1, Unit::day}, {5, Unit::minute}, {1, Unit::hour}});
    AddKlineCycleModel model(prefs);
    model.toggle(indexOf(model.cells(), "10秒"));
    EXPECT_EQ(titles(prefs.enabledKlineCycles()),
              (std::vector<std::string>{"1日", "5分钟", "1小时", "10秒"}));
    model.toggle(indexOf(model.cells(), "5分钟"));
    EXPECT_EQ(titles(prefs.enabledKlineCycles()),
              (std::vector<std::string>{"1日", "1小时", "10秒"}));

    // Unmarking everything stores an empty list, which reads as the defaults.
    for (auto t : {"1日", "1小时", "10秒"}) model.toggle(indexOf(model.cells(), t));
    EXPECT_EQ(defaults.data(Pref::kEnabledKlineCycles)->size(), 2u);  // "[]"
    EXPECT_EQ(titles(prefs.enabledKlineCycles()), kDefaults);
}

TEST_F(CycleModelsTest, CustomCyclesAreAddedMarkedRefusedTwiceAndDeleted) {
    prefs.setEnabledKlineCycles({{1, Unit::day}, {5, Unit::minute}});
    AddKlineCycleModel model(prefs);
    EXPECT_FALSE(model.add(5, Unit::second));  // a built-in cycle
    EXPECT_FALSE(model.add(1, Unit::day));
    EXPECT_TRUE(model.add(60, Unit::minute));  // judged by number and unit, not by length
    EXPECT_TRUE(model.add(24, Unit::hour));
    EXPECT_FALSE(model.add(24, Unit::hour));
    ASSERT_EQ(model.cells().size(), 20u);
    EXPECT_TRUE(model.cells().back().isChecked);
    EXPECT_TRUE(model.cells().back().isCustomized);
    EXPECT_EQ(titles(prefs.customKlineCycles()), (std::vector<std::string>{"60分钟", "24小时"}));
    EXPECT_EQ(titles(prefs.enabledKlineCycles()),
              (std::vector<std::string>{"1日", "5分钟", "60分钟", "24小时"}));

    // A marked custom cycle leaves both lists; an unmarked one only the custom list.
    model.remove(indexOf(model.cells(), "60分钟"));
    EXPECT_EQ(titles(prefs.enabledKlineCycles()),
              (std::vector<std::string>{"1日", "5分钟", "24小时"}));
    model.toggle(indexOf(model.cells(), "24小时"));
    const auto common = titles(prefs.enabledKlineCycles());
    model.remove(indexOf(model.cells(), "24小时"));
    EXPECT_EQ(titles(prefs.enabledKlineCycles()), common);
    EXPECT_TRUE(prefs.customKlineCycles().empty());
    // A built-in cycle has no delete.
    model.remove(0);
    EXPECT_EQ(model.cells().size(), 18u);
}

TEST_F(CycleModelsTest, TheListDeletesMovesAndStoresInItsOrder) {
    prefs.setEnabledKlineCycles({{1, Unit::minute},
                                 {3, Unit::minute},
                                 {5, Unit::minute},
                                 {15, Unit::minute},
                                 {30, Unit::minute}});
    KlineCycleSettingModel model(prefs);
    model.reload();
    model.toggleMark(1);
    EXPECT_TRUE(model.menuShown());
    model.toggleMark(3);
    model.toggleMark(3);
    model.toggleMark(3);
    model.deleteMarked();
    EXPECT_FALSE(model.menuShown());
    EXPECT_EQ(titles(prefs.enabledKlineCycles()),
              (std::vector<std::string>{"1分钟", "5分钟", "30分钟"}));

    model.moveToTop(0);  // the first row stays
    model.moveToTop(2);
    EXPECT_EQ(titles(model.rows()), (std::vector<std::string>{"30分钟", "1分钟", "5分钟"}));
    model.move(0, 2);
    EXPECT_EQ(titles(prefs.enabledKlineCycles()),
              (std::vector<std::string>{"1分钟", "5分钟", "30分钟"}));

    // Marks go on "取消" and on every reading; an emptied list reads as the defaults.
    model.toggleMark(0);
    model.cancelMarks();
    EXPECT_FALSE(model.menuShown());
    for (std::size_t i = 0; i < 3; ++i) model.toggleMark(i);
    model.deleteMarked();
    EXPECT_TRUE(model.rows().empty());
    model.reload();
    EXPECT_EQ(titles(model.rows()), kDefaults);
}

class CycleScreensTest : public testing::ChartSettingsFixture {
protected:
    Preferences prefs() { return context().prefs(); }
    std::shared_ptr<KlineCycleSettingVC> openList() {
        return std::static_pointer_cast<KlineCycleSettingVC>(open(routes::KlineCycleSetting{}));
    }
    QWidget* row(const std::string& title) {
        return driver().byName(QString::fromStdString("cycleRow:" + title));
    }
    QWidget* child(QWidget* parent, const char* name) {
        return parent->findChild<QWidget*>(QString::fromUtf8(name));
    }
    std::shared_ptr<AddKlineCycleVC> openAdd() {
        auto list = openList();
        driver().tap(driver().byName("cycleAddBar"));
        advance(std::chrono::seconds(1));
        auto top = std::dynamic_pointer_cast<AddKlineCycleVC>(nav->screens().back());
        EXPECT_TRUE(top);
        return top;
    }
    QWidget* cell(const std::string& title) {
        return driver().byName(QString::fromStdString("cycle:" + title));
    }
    void typeKeys(const QString& keys) {
        for (QChar k : keys) driver().tapKey(QString(k));
    }
};

TEST_F(CycleScreensTest, TheListMarksDeletesDragsAndMovesRowsToTheTop) {
    prefs().setEnabledKlineCycles({{1, Unit::minute},
                                   {3, Unit::minute},
                                   {5, Unit::minute},
                                   {15, Unit::minute},
                                   {30, Unit::minute}});
    auto vc = openList();
    ASSERT_TRUE(vc);
    EXPECT_TRUE(isRoute(vc.get(), RouteKind::klineCycleSetting));
    EXPECT_TRUE(shows("常用周期设置"));
    EXPECT_TRUE(shows("添加常用周期"));

    driver().tap(row("3分钟"));
    driver().tap(row("15分钟"));
    advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(vc->model().menuShown());
    saveLightAndDark("kline-cycles-marked");
    // The marked rows' titles read plainly on the marking colour of the light theme.
    const bool wasDark = ui::currentAppearance() == ui::Appearance::dark;
    applyTheme(false);
    processUntilIdle();
    for (const auto& finding : testing::auditTheme(window.widget(), 7.0)) {
        const std::string text = finding.text.toStdString();
        EXPECT_TRUE(text != "3分钟" && text != "15分钟") << testing::describe(finding);
    }
    applyTheme(wasDark);
    processUntilIdle();
    driver().tap(driver().byText("删除"));
    advance(std::chrono::milliseconds(500));
    EXPECT_EQ(titles(prefs().enabledKlineCycles()),
              (std::vector<std::string>{"1分钟", "5分钟", "30分钟"}));
    EXPECT_EQ(row("3分钟"), nullptr);

    // The last row to the top by its button, then dragged back down two rows.
    driver().tap(child(row("30分钟"), "cycleTop"));
    EXPECT_EQ(titles(prefs().enabledKlineCycles()),
              (std::vector<std::string>{"30分钟", "1分钟", "5分钟"}));
    auto* handle = child(row("30分钟"), "cycleDrag");
    driver().drag(handle, handle->rect().center(),
                  handle->rect().center() + QPoint(0, 2 * KlineCycleSettingVC::kRowHeight));
    processUntilIdle();
    EXPECT_EQ(titles(prefs().enabledKlineCycles()),
              (std::vector<std::string>{"1分钟", "5分钟", "30分钟"}));

    // "取消" takes the marks away and stores nothing.
    driver().tap(row("5分钟"));
    advance(std::chrono::milliseconds(500));
    driver().tap(driver().byText("取消"));
    advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(vc->model().menuShown());
    EXPECT_EQ(titles(prefs().enabledKlineCycles()),
              (std::vector<std::string>{"1分钟", "5分钟", "30分钟"}));

    expectReadableInBothThemes([&] {
        nav.reset();
        openList();
        driver().tap(row("1分钟"));
        advance(std::chrono::milliseconds(500));
    });
}

TEST_F(CycleScreensTest, TheAddGridAddsCustomCyclesThroughTheInputBar) {
    prefs().setEnabledKlineCycles({{1, Unit::day}, {5, Unit::minute}});
    auto vc = openAdd();
    ASSERT_TRUE(vc);
    EXPECT_TRUE(shows("添加常用周期"));
    auto* input = vc->cycleInputView();

    // The plus cell brings up the keyboard with the minute range.
    driver().tap(driver().byName("cycleAddCell"));
    advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(ui::shownInputView(input->tfNumber()));
    EXPECT_TRUE(shows("取值范围: 1-1440"));
    EXPECT_LT(input->geometry().bottom(), vc->view()->height() - 100);  // on the keyboard

    // Nine keys leave eight characters; out of range keeps the keyboard up.
    typeKeys("123456789");
    EXPECT_EQ(fieldText(input->tfNumber()), QStringLiteral("12345678"));
    driver().tap(driver().byName("cycleAdd"));
    EXPECT_TRUE(shows("周期超出取值范围"));
    EXPECT_TRUE(input->tfNumber()->hasFocus());

    // Seconds: the hint follows the unit; 7 is no multiple of 5.
    for (int i = 0; i < 4; ++i) driver().tap(driver().byName("cycleUnit"));
    EXPECT_TRUE(shows("取值范围(5的倍数): 5-55"));
    EXPECT_TRUE(shows("秒"));
    setFieldText(input->tfNumber(), QStringLiteral("7"));
    driver().tap(driver().byName("cycleAdd"));
    EXPECT_TRUE(shows("秒周期请使用5的倍数"));
    saveLightAndDark("kline-cycles-add-input");
    // The two buttons are faces that stand out from the page in both themes, not bare words.
    for (bool dark : {false, true}) {
        applyTheme(dark);
        for (const char* name : {"cycleUnit", "cycleAdd"}) {
            QWidget* button = driver().byName(name);
            const QImage shot = window.widget()->grab().toImage();
            const QPoint at =
                button->mapTo(window.widget(), QPoint(button->width() / 5, button->height() / 4));
            const QColor face = shot.pixelColor(at * shot.devicePixelRatio());
            EXPECT_GE(testing::contrastRatio(face, ui::namedQColor("c.bg")), 1.25)
                << name << (dark ? " dark" : " light");
        }
    }
    applyTheme(false);

    // 5 seconds exists already: refused by the grid, the keyboard goes down.
    setFieldText(input->tfNumber(), QStringLiteral("5"));
    driver().tap(driver().byName("cycleAdd"));
    advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(shows("该周期已存在"));
    EXPECT_FALSE(ui::shownInputView(input->tfNumber()));
    EXPECT_EQ(vc->model().cells().size(), 18u);

    // 45 seconds: a new marked cell with a delete badge, in both stored lists.
    driver().tap(driver().byName("cycleAddCell"));
    advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(input->tfNumber()->text().isEmpty());
    typeKeys("45");
    driver().tap(driver().byName("cycleAdd"));
    advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(cell("45秒"));
    EXPECT_TRUE(child(cell("45秒"), "cycleDelete")->isVisible());
    EXPECT_FALSE(child(cell("5秒"), "cycleDelete")->isVisible());
    EXPECT_EQ(titles(prefs().customKlineCycles()), (std::vector<std::string>{"45秒"}));
    EXPECT_EQ(titles(prefs().enabledKlineCycles()),
              (std::vector<std::string>{"1日", "5分钟", "45秒"}));

    // Taps mark and unmark; the badge deletes.
    driver().tap(cell("1周"));
    driver().tap(cell("1日"));
    EXPECT_EQ(titles(prefs().enabledKlineCycles()),
              (std::vector<std::string>{"5分钟", "45秒", "1周"}));
    saveLightAndDark("kline-cycles-add");
    driver().tap(child(cell("45秒"), "cycleDelete"));
    EXPECT_EQ(cell("45秒"), nullptr);
    EXPECT_TRUE(prefs().customKlineCycles().empty());
    EXPECT_EQ(titles(prefs().enabledKlineCycles()), (std::vector<std::string>{"5分钟", "1周"}));

    // Back on the list, the stored list shows, without marks.
    nav->pop(false);
    processUntilIdle();
    auto list = std::dynamic_pointer_cast<KlineCycleSettingVC>(nav->screens().back());
    ASSERT_TRUE(list);
    EXPECT_EQ(titles(list->model().rows()), (std::vector<std::string>{"5分钟", "1周"}));

    expectReadableInBothThemes([&] {
        nav.reset();
        openAdd();
    });
}

// Enter takes the bar's "添加", as the confirming button of a form: a number out of range is
// refused with the keyboard up, a good one is added and the bar goes down with the keyboard. The
// keyboard's close key and Esc put the bar away with the keyboard, and the plus cell brings it
// back with the number; the first tap on the field since it took the focus, by the plus cell or by
// that tap, selects its number, so that what is typed next replaces it. After "添加", Esc goes
// back a page at once.
TEST_F(CycleScreensTest, EnterAddsTheNumberAndATapOnTheFieldSelectsIt) {
    auto vc = openAdd();
    ASSERT_TRUE(vc);
    CycleInputView* input = vc->cycleInputView();
    NoSelectTextField* field = input->tfNumber();
    QWidget* top = window.widget();
    auto tapField = [&] {
        driver().tap(top, field->mapTo(top, field->rect().center()));
        advance(std::chrono::milliseconds(500));
    };
    auto inSight = [&] {
        return input->isVisible() &&
               top->rect().contains(QRect(input->mapTo(top, QPoint(0, 0)), input->size()));
    };
    auto plusCell = [&] {
        driver().tap(driver().byName("cycleAddCell"));
        advance(std::chrono::milliseconds(500));
    };
    auto enter = [&] {
        driver().key(Qt::Key_Return, QStringLiteral("\r"));
        advance(std::chrono::milliseconds(500));
    };
    plusCell();
    typeKeys("2000");
    enter();
    EXPECT_TRUE(shows("周期超出取值范围"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(ui::shownInputView(field));
    EXPECT_TRUE(inSight());
    EXPECT_EQ(field->text(), QStringLiteral("2000"));
    saveLightAndDark("kline-cycles-add-entry-refused");

    tapField();
    EXPECT_EQ(field->selectedText(), QStringLiteral("2000"));
    driver().keys("37");
    EXPECT_EQ(field->text(), QStringLiteral("37"));
    const struct {
        const char* what;
        std::function<void()> close;
    } closers[] = {
        {"the close key",
         [&] {
             KeyboardView* keyboard = KeyboardView::shownFor(field);
             ASSERT_TRUE(keyboard);
             driver().tap(keyboard->closeButton());
         }},
        {"Esc", [&] { driver().key(Qt::Key_Escape); }},
    };
    for (const auto& c : closers) {
        c.close();
        advance(std::chrono::milliseconds(500));
        EXPECT_FALSE(ui::shownInputView(field)) << c.what;
        EXPECT_FALSE(inSight()) << c.what;
        EXPECT_TRUE(nav->screens().back() == vc) << c.what;
        plusCell();
        EXPECT_TRUE(ui::shownInputView(field)) << c.what;
        EXPECT_TRUE(inSight()) << c.what;
        EXPECT_EQ(field->text(), QStringLiteral("37")) << c.what;
        tapField();
        EXPECT_EQ(field->selectedText(), QStringLiteral("37")) << c.what;
    }
    enter();
    EXPECT_TRUE(cell("37分钟"));
    EXPECT_FALSE(ui::shownInputView(field));
    EXPECT_FALSE(inSight());
    EXPECT_TRUE(nav->screens().back() == vc);

    plusCell();
    driver().keys("45");
    EXPECT_EQ(field->text(), QStringLiteral("45"));
    driver().tap(driver().byName("cycleAdd"));
    advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(cell("45分钟"));
    EXPECT_FALSE(ui::shownInputView(field));
    EXPECT_FALSE(inSight());
    driver().key(Qt::Key_Escape);
    advance(std::chrono::seconds(1));
    EXPECT_FALSE(nav->screens().back() == vc);
}

}  // namespace
}  // namespace fc::chartsettings
