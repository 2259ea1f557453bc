// The quote settings: the titles of the quote list's two switchable columns (toggles, the
// column's last entry, the quote list's header on return) and what the chart pages' quote
// header shows (the stored bytes, the highlight).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_settings_fixture.h"
#include "chartsettings/kline_quote_content_setting_vc.h"
#include "chartsettings/quote_title_setting_model.h"
#include "chartsettings/quote_title_setting_vc.h"
#include "platform/user_defaults.h"
#include "quotes/drawer_center_section_view.h"
#include "quotes/drawer_center_vc.h"
#include "support/temp_dir.h"
#include "ui/navigation_controller.h"

namespace fc::chartsettings {
namespace {

// A column as "涨幅+ 涨跌+ 成交量+ 持仓量-" (in use marked +).
std::string describe(const std::vector<QuoteTitleSetting>& list) {
    // The separating space goes in only once something has been written, so an empty column gives
    // an empty text. One comparison with the result then covers both the order of the entries and
    // their marks.
    std::string out;
    for (const auto& e : list) {
        if (!out.empty()) out += " ";
        out += std::string(QuoteTitleSettingModel::entryTitle(e.type)) + (e.inUse ? "+" : "-");
    }
    return out;
}

// Every case starts from an empty preferences file, replays its taps on the model and compares
// both columns, the header title and the stored lists. An entry switched off moves to the front of
// the unused ones, and an entry switched on goes behind the last one in use, so the first entry
// can always serve as the header.
TEST(QuoteTitleSettingModelTest, TogglesKeepTheInUseEntriesInFrontAndOneAtLeast) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::size_t>> taps;  // column, position
        std::string column1;
        std::string column2;
        std::string header1;
        bool refused;
    };
    // A position counts in the column as the tap before left it. In "off then on", tapping 1 takes
    // out 涨跌 and leaves "涨幅+ 成交量+ 涨跌- 持仓量-"; position 3 is then 持仓量, which moves up behind 成交量. In
    // the last case position 0 is 成交量, then 持仓量, then 涨跌, and the third tap is refused.
    const std::vector<Case> cases = {
        {"built in",
         {},
         "涨幅+ 涨跌+ 成交量+ 持仓量-",
         "成交量+ 持仓量+ 涨跌+ 涨幅-",
         "涨幅",
         false},
        {"off in column 1",
         {{0, 0}},
         "涨跌+ 成交量+ 涨幅- 持仓量-",
         "成交量+ 持仓量+ 涨跌+ 涨幅-",
         "涨跌",
         false},
        {"on in column 1",
         {{0, 3}},
         "涨幅+ 涨跌+ 成交量+ 持仓量+",
         "成交量+ 持仓量+ 涨跌+ 涨幅-",
         "涨幅",
         false},
        {"off then on",
         {{0, 1}, {0, 3}},
         "涨幅+ 成交量+ 持仓量+ 涨跌-",
         "成交量+ 持仓量+ 涨跌+ 涨幅-",
         "涨幅",
         false},
        {"column 2 down to one, then its last",
         {{1, 0}, {1, 0}, {1, 0}},
         "涨幅+ 涨跌+ 成交量+ 持仓量-",
         "涨跌+ 持仓量- 成交量- 涨幅-",
         "涨幅",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory of its own for each case keeps stored toggles from reaching the next one,
        // which counts on the built-in lists. It is declared first, so it outlives the objects
        // that use the file in it.
        testing::TempDir dir;
        platform::UserDefaults defaults(dir.path() / "prefs.json");
        Preferences prefs(defaults);
        QuoteTitleSettingModel model(prefs);
        bool refused = false;
        for (auto [column, position] : c.taps) {
            // toggle() gives back a text only when it refuses; an empty result means that the tap
            // was carried out.
            if (auto r = model.toggle(column, position)) {
                EXPECT_EQ(*r, "每列至少保留一个抬头");
                refused = true;
            }
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(describe(model.entries(0)), c.column1);
        EXPECT_EQ(describe(model.entries(1)), c.column2);
        EXPECT_EQ(model.headerTitle(0), c.header1);
        // What the screen shows is what is stored.
        EXPECT_EQ(describe(prefs.quoteTitleSettings1()), c.column1);
        // The stored lists are compared after a refused tap too, so a refusal must leave the
        // preferences as they were.
        EXPECT_EQ(describe(prefs.quoteTitleSettings2()), c.column2);
    }
}

class QuoteScreensTest : public testing::ChartSettingsFixture {
protected:
    // Both columns offer the same titles, so the widget name carries the column as well, as in
    // "title1:涨幅". Columns count from 1 here, but from 0 in the model's toggle() and entries().
    QWidget* chip(int column, const char* text) {
        return driver().byName(QStringLiteral("title%1:").arg(column) + QString::fromUtf8(text));
    }
    // A missing or different widget gives a null QString, which makes the comparison in the test
    // fail instead of crashing it.
    QString header(int cell) {
        auto* label = dynamic_cast<QLabel*>(driver().byName(QStringLiteral("header%1").arg(cell)));
        return label ? label->text() : QString();
    }
};

TEST_F(QuoteScreensTest, QuoteTitlesToggleAndTheQuoteListShowsThemOnReturn) {
    auto home = ui::Screen::make<DrawerCenterVC>(context());
    // The quote list goes on the stack first, so that the pop further down has this very screen to
    // return to.
    showStack(home);
    processUntilIdle();
    auto vc = open(routes::QuoteTitleSetting{});
    ASSERT_TRUE(vc);
    EXPECT_TRUE(shows("报价抬头设置"));
    EXPECT_EQ(header(1), "名称");
    EXPECT_EQ(header(2), "最新");
    EXPECT_EQ(header(3), "涨幅");
    EXPECT_EQ(header(4), "成交量");
    // Column 1 stands under header cell 3, column 2 under cell 4.
    EXPECT_NEAR(chip(1, "涨幅")->mapTo(vc->view(), QPoint()).x(),
                driver().byName("header3")->mapTo(vc->view(), QPoint()).x(), 1);
    // Both corners are mapped into the screen's view before they are compared, because the chip
    // and the header cell may have different parents. One pixel of difference is allowed.
    EXPECT_NEAR(chip(2, "成交量")->mapTo(vc->view(), QPoint()).x(),
                driver().byName("header4")->mapTo(vc->view(), QPoint()).x(), 1);

    // With 涨幅 out of use, 涨跌 becomes the first entry of column 1 and header cell 3 takes its title
    // at once.
    driver().tap(chip(1, "涨幅"));
    processUntilIdle();
    EXPECT_EQ(header(3), "涨跌");
    EXPECT_EQ(describe(context().prefs().quoteTitleSettings1()), "涨跌+ 成交量+ 涨幅- 持仓量-");
    // In column 2 涨幅 is the one unused entry, so this tap switches it on at the end and leaves 成交量
    // in front.
    driver().tap(chip(2, "涨幅"));
    processUntilIdle();
    EXPECT_EQ(describe(context().prefs().quoteTitleSettings2()), "成交量+ 持仓量+ 涨跌+ 涨幅+");
    saveLightAndDark("quote-titles");

    // The column's last entry in use stays.
    driver().tap(chip(1, "涨跌"));
    // Column 1 has 涨跌 and 成交量 in use here. The tap before leaves 成交量 alone, so this one is refused
    // with the message and the header keeps 成交量.
    driver().tap(chip(1, "成交量"));
    processUntilIdle();
    EXPECT_TRUE(shows("每列至少保留一个抬头"));
    EXPECT_EQ(header(3), "成交量");

    // Back on the quote list, the switchable columns show the new first titles.
    nav->pop(false);
    processUntilIdle();
    // The buttons count from 0, so 2 and 3 are the columns that the settings screen shows as
    // header cells 3 and 4.
    EXPECT_EQ(home->sectionView()->btns()[2]->text(), "成交量");
    EXPECT_EQ(home->sectionView()->btns()[3]->text(), "成交量");

    expectReadableInBothThemes([&] {
        nav.reset();
        open(routes::QuoteTitleSetting{});
    });
}

// Follows the choice from the default, with nothing stored, through a tap to the bytes in the
// preferences and back into a newly opened screen.
TEST_F(QuoteScreensTest, TheChartQuoteContentIsStoredAtOnceInItsJsonForm) {
    auto vc = std::static_pointer_cast<KlineQuoteContentSettingVC>(
        open(routes::KlineQuoteContentSetting{}));
    ASSERT_TRUE(vc);
    EXPECT_TRUE(shows("图表页面报价内容"));
    for (auto t : {"卖盘、买盘、持仓量（成交额）", "最高、最低、成交量",
                   "最高、最低、持仓量（成交额）", "隐藏报价内容"}) {
        EXPECT_TRUE(shows(QString::fromUtf8(t))) << t;
    }
    EXPECT_EQ(vc->model().selected(), KlineQuoteContentType::askBidPosiiton);
    auto& defaults = context().defaults();
    // The default row is highlighted without being written: opening the screen leaves the key
    // absent.
    EXPECT_FALSE(defaults.data(Pref::kKlineQuoteContentType));

    // The highlighted row stores nothing.
    driver().tap(driver().byName("content:卖盘、买盘、持仓量（成交额）"));
    EXPECT_FALSE(defaults.data(Pref::kKlineQuoteContentType));

    driver().tap(driver().byName("content:隐藏报价内容"));
    processUntilIdle();
    auto bytes = defaults.data(Pref::kKlineQuoteContentType);
    ASSERT_TRUE(bytes);
    // The bytes are compared whole because the stored form is fixed: an object whose single key
    // names the choice, with an empty object as its value.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), R"({"hidden":{}})");
    EXPECT_EQ(context().prefs().klineQuoteContentType(), KlineQuoteContentType::hidden);
    saveLightAndDark("kline-quote-content");

    // A new screen highlights what is stored.
    nav.reset();
    // The stack was dropped first, so this is a new screen with a model of its own, and its
    // selection has to come from the preferences.
    auto again = std::static_pointer_cast<KlineQuoteContentSettingVC>(
        open(routes::KlineQuoteContentSetting{}));
    EXPECT_EQ(again->model().selected(), KlineQuoteContentType::hidden);

    expectReadableInBothThemes([&] {
        nav.reset();
        open(routes::KlineQuoteContentSetting{});
    });
}

}  // namespace
}  // namespace fc::chartsettings
