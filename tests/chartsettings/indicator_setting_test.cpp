// The indicator settings: the parameters editor (checks, save, reset, the keyboard's range line,
// a failed write) and the common indicators (a group keeps one, a failed write changes nothing),
// driven on their screens against the test's database.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chart_settings_fixture.h"
#include "chartsettings/add_kline_cycle_vc.h"
#include "chartsettings/common_indicator_vc.h"
#include "chartsettings/cycle_input_view.h"
#include "chartsettings/indicator_params_vc.h"
#include "keyboards/text_fields.h"
#include "store/chart_setting_events.h"
#include "store/indicator_model.h"
#include "store/settings_tables.h"
#include "support/number_typing.h"
#include "ui/input_view.h"

namespace fc::chartsettings {
namespace {

class IndicatorScreensTest : public testing::ChartSettingsFixture {
protected:
    void SetUp() override {
        ChartSettingsFixture::SetUp();
        db.createTables(settingsTables());
        connections.push_back(
            context().chartSettingEvents().indicatorParams.connect([this] { ++paramsPosts; }));
        connections.push_back(context().chartSettingEvents().indicatorAvailable.connect(
            [this] { ++availablePosts; }));
    }

    // Every later write of the indicator table fails.
    void breakWrites() {
        for (const char* when : {"INSERT", "UPDATE"}) {
            ASSERT_TRUE(
                db.execute(std::string("CREATE TRIGGER fail_") + when + " BEFORE " + when +
                           R"( ON "indicators" BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
        }
    }
    IndicatorModel stored(IndicatorType type) {
        for (auto& m : IndicatorModel::loadGroup(std::nullopt, db)) {
            if (m.type == type) return m;
        }
        return {};
    }
    std::vector<std::int64_t> storedValues(IndicatorType type) {
        std::vector<std::int64_t> out;
        for (const auto& p : stored(type).params) out.push_back(p.value);
        return out;
    }
    NoSelectTextField* field(const std::string& label) {
        return dynamic_cast<NoSelectTextField*>(
            driver().byName(QString::fromStdString("param:" + label)));
    }
    void select(const char* indicator) {
        driver().tap(driver().byName(QStringLiteral("indicator:") + QString::fromUtf8(indicator)));
        processUntilIdle();
    }
    // Types `value` into the row (as its text) and taps "保存参数".
    void saveWith(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [label, value] : values) {
            setFieldText(field(label), QString::fromStdString(value));
        }
        driver().tap(driver().byText("保存参数"));
        processUntilIdle();
    }
    void clearToasts() {
        context().toasts().hideAll();
        advance(std::chrono::seconds(3));
    }

    int paramsPosts = 0;
    int availablePosts = 0;
    std::vector<Connection> connections;
};

TEST_F(IndicatorScreensTest, ParametersAreCheckedAgainstTheirRangesAndSaved) {
    auto vc = std::static_pointer_cast<IndicatorParamsVC>(open(routes::IndicatorParams{}));
    ASSERT_TRUE(vc);
    EXPECT_TRUE(shows("指标参数修改"));
    ASSERT_EQ(vc->model().indicators().size(), 15u);
    EXPECT_EQ(driver().byName("indicator:CJL"), nullptr);
    EXPECT_EQ(driver().byName("indicator:OBV"), nullptr);
    ASSERT_TRUE(field("参数N8"));  // MA is shown first
    saveLightAndDark("indicator-params");

    struct Case {
        const char* indicator;
        std::string label;
        std::string value;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"BOLL", "参数N", "4", false},       {"BOLL", "参数N", "5", true},
        {"SAR", "参数STEP", "21", false},    {"SAR", "参数STEP", "20", true},
        {"MA", "参数N1", "10000001", false}, {"MA", "参数N1", "10000000", true},
        {"MA", "参数N6", "0", true},         {"MA", "参数N2", "", false},
        {"MA", "参数N2", "1x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.indicator) + " " + c.label + " " + c.value);
        clearToasts();
        select(c.indicator);
        const int posts = paramsPosts;
        saveWith({{c.label, c.value}});
        if (c.accepted) {
            EXPECT_TRUE(shows("参数已保存"));
            EXPECT_EQ(paramsPosts, posts + 1);
            const auto type = *indicatorTypeFromRawValue(c.indicator);
            bool found = false;
            for (const auto& p : stored(type).params) {
                if (p.name == c.label) found = p.value == std::stoll(c.value);
            }
            EXPECT_TRUE(found);
        } else {
            EXPECT_TRUE(shows(QString::fromStdString(c.label + ": 无效的参数")));
            EXPECT_FALSE(shows("参数已保存"));
            EXPECT_EQ(paramsPosts, posts);
        }
    }

    // Two invalid rows: only the first is named; the rows before it took their numbers in
    // memory, which the pane shows after a switch away and back.
    clearToasts();
    select("MACD");
    saveWith({{"参数SHORT", "11"}, {"参数LONG", "0"}, {"参数M", "0"}});
    EXPECT_TRUE(shows("参数LONG: 无效的参数"));
    EXPECT_FALSE(shows("参数M: 无效的参数"));
    EXPECT_EQ(storedValues(IndicatorType::MACD), (std::vector<std::int64_t>{12, 26, 9}));
    select("KDJ");
    select("MACD");
    EXPECT_EQ(fieldText(field("参数SHORT")), QStringLiteral("11"));
    EXPECT_EQ(fieldText(field("参数LONG")), QStringLiteral("26"));

    // Tapping the selected row keeps an edit; another row drops it.
    setFieldText(field("参数M"), QStringLiteral("8"));
    select("MACD");
    EXPECT_EQ(fieldText(field("参数M")), QStringLiteral("8"));

    // The keyboard's top line tells the row's range (the refusal above has gone).
    clearToasts();
    driver().tap(field("参数M"));
    advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(shows("有效范围: 大于等于1"));
    select("SAR");
    driver().tap(field("参数N"));
    advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(shows("有效范围: 1 - 100"));
    saveLightAndDark("indicator-params-keyboard");
    ui::resignFirstResponder(field("参数N"));
    advance(std::chrono::milliseconds(500));

    // "恢复默认" stores the built-in values at once, silently.
    clearToasts();
    select("BOLL");
    const int posts = paramsPosts;
    driver().tap(driver().byText("恢复默认"));
    processUntilIdle();
    EXPECT_EQ(storedValues(IndicatorType::BOLL), (std::vector<std::int64_t>{26, 26, 2}));
    EXPECT_EQ(fieldText(field("参数N")), QStringLiteral("26"));
    EXPECT_FALSE(shows("参数已保存"));
    EXPECT_EQ(paramsPosts, posts);

    expectReadableInBothThemes([&] {
        nav.reset();
        open(routes::IndicatorParams{});
    });
}

// The pane scrolls over its rows and both buttons with ten points to spare under "恢复默认":
// 44-point rows and buttons, ten points apart, ten above the first row and twenty above the
// buttons.
TEST_F(IndicatorScreensTest, ThePaneHoldsEveryRowAndBothButtonsWithRoomBelow) {
    auto vc = std::static_pointer_cast<IndicatorParamsVC>(open(routes::IndicatorParams{}));
    ASSERT_TRUE(vc);
    for (const auto& [indicator, rows] : {std::pair{"MA", 8}, {"BOLL", 3}, {"MACD", 3}}) {
        SCOPED_TRACE(indicator);
        select(indicator);
        auto* title = driver().byText("恢复默认");
        ASSERT_TRUE(title);
        QWidget* pane = title->parentWidget()->parentWidget();  // the button's, in the pane
        EXPECT_EQ(pane->minimumSizeHint().height(), 54 * rows + 128);
    }
}

TEST_F(IndicatorScreensTest, AFailedWriteOfTheParametersIsReportedAndAnnouncesNothing) {
    open(routes::IndicatorParams{});
    breakWrites();
    saveWith({{"参数N1", "7"}});
    EXPECT_TRUE(shows("参数保存失败"));
    EXPECT_FALSE(shows("参数已保存"));
    EXPECT_EQ(paramsPosts, 0);
    EXPECT_EQ(storedValues(IndicatorType::MA).front(), 5);

    clearToasts();
    driver().tap(driver().byText("恢复默认"));
    processUntilIdle();
    EXPECT_TRUE(shows("参数保存失败"));
}

std::vector<bool> chipStates(CommonIndicatorVC& vc, std::size_t group) {
    std::vector<bool> out;
    for (const auto& m : vc.model().groups()[group].indicators) out.push_back(m.enable);
    return out;
}

TEST_F(IndicatorScreensTest, EachGroupKeepsOneCommonIndicatorAndEveryTapIsStored) {
    auto vc = std::static_pointer_cast<CommonIndicatorVC>(open(routes::CommonIndicator{}));
    ASSERT_TRUE(vc);
    for (auto text : {"常用指标设置", "趋势指标", "摆动指标", "量仓指标", "MA", "OBV"}) {
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    }
    EXPECT_EQ(chipStates(*vc, 2), (std::vector<bool>{true, true}));  // all on at first
    // Chip lines: trend 2, wave 3, volume 1.
    const int chipHeight = driver().byName("chip:MA")->height();
    EXPECT_GT(driver().byName("chip:DMA")->y(), 2 * chipHeight);
    EXPECT_EQ(driver().byName("chip:OBV")->y(), 0);

    auto tap = [&](const char* chip) {
        driver().tap(driver().byName(QStringLiteral("chip:") + QString::fromUtf8(chip)));
        processUntilIdle();
    };
    tap("OBV");
    EXPECT_FALSE(stored(IndicatorType::OBV).enable);
    tap("CJL");  // the group's last: refused
    EXPECT_TRUE(shows("至少选中一个指标"));
    EXPECT_TRUE(stored(IndicatorType::CJL).enable);
    EXPECT_EQ(chipStates(*vc, 2), (std::vector<bool>{true, false}));
    tap("OBV");
    tap("CJL");
    EXPECT_EQ(chipStates(*vc, 2), (std::vector<bool>{false, true}));
    EXPECT_FALSE(stored(IndicatorType::CJL).enable);

    // The wave group down to one does not touch the trend group's rule.
    for (auto c : {"MACD", "KDJ", "RSI", "WR", "BIAS", "CCI", "PSY", "CR"}) tap(c);
    EXPECT_EQ(chipStates(*vc, 1),
              (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
    tap("MA");
    EXPECT_FALSE(stored(IndicatorType::MA).enable);
    saveLightAndDark("common-indicators");

    // A failed write leaves the chip as it was and says so.
    breakWrites();
    tap("BBI");
    EXPECT_TRUE(shows("指标设置保存失败"));
    EXPECT_TRUE(vc->model().groups()[0].indicators[5].enable);

    // Leaving posts, changed or not.
    EXPECT_EQ(availablePosts, 0);
    nav->pop(false);
    processUntilIdle();
    EXPECT_EQ(availablePosts, 1);

    expectReadableInBothThemes([&] {
        nav.reset();
        open(routes::CommonIndicator{});
    });
}

// The number fields of the chart settings keep only what a trader means, driven with the same
// typings: an indicator's parameter and the custom cycle are whole numbers of eight digits at most,
// and a refused key is told with the range the field takes (the row's name and range, the unit's
// range, which the cycle's keypad shows as its title as well).
TEST_F(IndicatorScreensTest, TypedNumbersKeepOnlyWhatATraderMeans) {
    struct Field {
        const char* name;
        std::function<NoSelectTextField*()> open;
        const char* told;
        int inTitle;  // the keypad's title shows the message too
        // Brings the field back into view after its keypad went down.
        std::function<void()> reopen;
    };
    const Field census[] = {
        {"MA parameter",
         [&] {
             open(routes::IndicatorParams{});
             return field("参数N1");
         },
         "参数N1 有效范围: 大于等于0",
         0,
         {}},
        {"custom cycle",
         [&] {
             open(routes::KlineCycleSetting{});
             driver().tap(driver().byName("cycleAddBar"));
             advance(std::chrono::seconds(1));
             auto add = std::dynamic_pointer_cast<AddKlineCycleVC>(nav->screens().back());
             return add ? add->cycleInputView()->tfNumber() : nullptr;
         },
         "取值范围: 1-1440", 1,
         // The bar goes down with the keyboard; the plus cell brings it up with its field.
         [&] {
             driver().tap(driver().byName("cycleAddCell"));
             advance(std::chrono::seconds(1));
         }},
    };
    for (const Field& f : census) {
        NoSelectTextField* input = f.open();
        ASSERT_NE(input, nullptr) << f.name;
        for (const auto& t : fc::testing::kNumberTypings) {
            clearToasts();
            fc::testing::typeNumber(
                driver(), input, t, [&] { advance(std::chrono::milliseconds(500)); },
                fc::testing::kShownNumber, f.reopen);
            const auto kept = fc::testing::keptByWholeField(t, 8);
            EXPECT_EQ(input->text().toStdString(), kept.text) << f.name << ": " << t.name;
            EXPECT_EQ(driver().shownTexts().count(QString::fromUtf8(f.told)),
                      f.inTitle + (kept.told ? 1 : 0))
                << f.name << ": " << t.name;
        }
    }
}

}  // namespace
}  // namespace fc::chartsettings
