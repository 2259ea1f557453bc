// The market-depth page: the fields grid, the deal tape and the order book, fed by quote batches
// of the hub, and the contract switch.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_events.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "quotes/handicap_vc.h"
#include "shell/utils.h"
#include "store/settings_tables.h"
#include "store/system_setting.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/dynamic_color.h"
#include "ui/window.h"

namespace fc {
namespace {

using fc::testing::processUntilIdle;
using ::testing::ElementsAre;

// A quote with two decimals and gaps on purpose. The best ask has 3 lots but no price, the third
// bid has neither price nor lots, and the upper limit is zero, so the tests can see how each gap
// is drawn. The change agrees with the prices: 3512.346 - 3500 = 12.346, which is 0.3527% of 3500.
RspQuote book(const std::string& cd) {
    RspQuote q;
    q.cd = cd;
    q.py = 2;
    q.pslp = 3500;
    q.lp = 3512.346;
    q.cvl = 12.346;
    q.crt = 0.3527;
    q.ap1 = 0;
    q.as1 = 3;
    q.bp1 = 3512.3;
    q.bs1 = 5;
    q.bs2 = 7;
    q.bs3 = 0;
    q.bp2 = 3512.2;
    q.ap2 = 3512.5;
    q.as2 = 4;
    q.op = 3490;
    q.ts = 12345;
    q.tr = 8800;
    q.hp = 3520;
    q.lop = 3480;
    q.pclp = 3499;
    q.lup = 0;
    q.ldp = 3200;
    return q;
}

// Makes the i-th deal of a day, with a last price that cycles through 100, 101 and 99 for i = 1,
// 2, 3. Because `ts` grows by exactly i from one deal to the next, the lots worked out from the
// volume rise equal `ls`: deal 4 has ts 10, deal 3 has 6, and the rise is 4.
RspQuote deal(const std::string& cd, int i, std::int64_t rt, std::int64_t rf) {
    RspQuote q;
    q.cd = cd;
    q.py = 0;
    q.pslp = 100;
    q.lp = 100 + (i % 3) - 1;
    q.ls = i;
    q.ts = std::int64_t{i} * (i + 1) / 2;  // the day's volume after deals of 1, 2, … i lots
    // The seconds are padded to two digits and wrap at 60, so deal 150 reads 09:30:30. The tape
    // shows neither the date nor the milliseconds.
    q.time =
        "2025-01-02 09:30:" + std::string(i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + ".123";
    // The order in MK is rf first and rt last, the reverse of this function's parameters.
    q.mk = MK{rf, 0, rt};
    return q;
}

TEST(HandicapContent, FieldsGridTextsAndColours) {
    auto cells = handicapFields(book("rb2505"));
    // The price is rounded to the quote's two decimals, so 3512.346 reads 3512.35. It is above the
    // 3500 of `pslp`, hence the rising colour.
    EXPECT_EQ(cells[4], (HandicapFieldCell{"最新", "3512.35", "c.rise"}));
    EXPECT_EQ(cells[5], (HandicapFieldCell{"涨跌", "12.35/0.35%", "c.rise"}));
    EXPECT_EQ(cells[0], (HandicapFieldCell{"卖价", "0.00", "c.fall"}));  // no ask
    EXPECT_EQ(cells[7], (HandicapFieldCell{"成交量", "12345", "c.main"}));
    // A zero upper limit turns into dashes in the main colour, whereas the zero ask above is still
    // formatted as a number.
    EXPECT_EQ(cells[13], (HandicapFieldCell{"涨停", "--", "c.main"}));
    EXPECT_EQ(cells[14], (HandicapFieldCell{"跌停", "3200.00", "c.fall"}));
    EXPECT_EQ(cells[19], (HandicapFieldCell{"", "", "c.main"}));

    RspQuote flat = book("x");
    // With the price equal to `pslp`, both the price and the change must come out flat although
    // `cvl` and `crt` are negative. The colour therefore follows the price comparison and not the
    // sign of the change.
    flat.lp = flat.pslp;
    flat.cvl = -5;
    flat.crt = -0.14;
    // With no decimals the change reads -5, while the percentage keeps its two.
    flat.py = 0;
    auto f = handicapFields(flat);
    EXPECT_EQ(f[4].color, "c.flat");
    EXPECT_EQ(f[5], (HandicapFieldCell{"涨跌", "-5/-0.14%", "c.flat"}));

    auto reset = handicapFieldPlaceholders();
    EXPECT_EQ(reset[14].value, "--");
    EXPECT_EQ(reset[15].value, "");
}

TEST(HandicapContent, AQuoteIsADealOnlyWhenTheVolumeRoseAndByAsManyLots) {
    struct Case {
        // `before` is the day's volume known before the quote, and `lots` is the expected size of
        // the deal, or nothing when the quote is no deal.
        std::optional<std::int64_t> before;
        std::int64_t ts, ls;
        std::optional<std::int64_t> lots;
    };
    for (const auto& c : {
             Case{100, 103, 7, 3},             // the rise, whatever the quote says it last dealt
             Case{100, 100, 7, std::nullopt},  // the same quote pushed again
             Case{100, 100, 0, std::nullopt},  // nothing dealt
             Case{std::nullopt, 103, 7, std::nullopt},  // nothing to compare with yet
             Case{5000, 12, 12, std::nullopt},          // a new trading day starts from nought
         }) {
        RspQuote q = deal("rb", 1, 2, 2);
        q.ts = c.ts;
        q.ls = c.ls;
        auto d = dealOf(q, c.before);
        // Whether there is a deal is asserted first, since the checks below read both optionals.
        ASSERT_EQ(d.has_value(), c.lots.has_value()) << c.ts;
        if (d) {
            // The returned deal carries the rise in place of the quote's own `ls`: from 100 to 103
            // is 3 lots, not 7. Volume and time stay as the quote gave them.
            EXPECT_EQ(d->ls, *c.lots);
            EXPECT_EQ(d->ts, c.ts);
            EXPECT_EQ(d->time, q.time);
        }
    }
}

TEST(HandicapContent, LevelsAccumulateFromTheBestLevelOutwards) {
    // The asks run from the farthest level down to the best and the bids from the best outwards,
    // so the two best prices meet in the middle. With n levels a side, the best bid is at index n.
    EXPECT_THAT(handicapLevelTitles(5),
                ElementsAre("卖5", "卖4", "卖3", "卖2", "卖1", "买1", "买2", "买3", "买4", "买5"));
    EXPECT_EQ(handicapLevelTitles(10).size(), 20u);
    EXPECT_EQ(handicapLevelTitles(10).front(), "卖10");
    auto q = book("rb2505");
    struct Case {
        const char* title;
        HandicapLevelRow want;
    };
    // The third figure is the level's own lots and the fourth the sum from the best level to it:
    // the second bid has 5 + 7 = 12. A level without a price shows a dash but its lots still
    // count, so the asks give 3 and then 3 + 4 = 7. Levels beyond the filled ones repeat the last
    // sum.
    for (const auto& c : {Case{"买1", {"买1", "3512.30", "5", "5", "c.rise"}},
                          Case{"买2", {"买2", "3512.20", "7", "12", "c.rise"}},
                          Case{"买3", {"买3", "-", "0", "12", "c.rise"}},
                          Case{"卖1", {"卖1", "-", "3", "3", "c.fall"}},
                          Case{"卖2", {"卖2", "3512.50", "4", "7", "c.fall"}},
                          Case{"卖10", {"卖10", "-", "0", "7", "c.fall"}}})
        EXPECT_EQ(handicapLevel(c.title, &q), c.want) << c.title;
    // Without a quote the figures are dashes, yet the title still decides the side and with it the
    // colour.
    EXPECT_EQ(handicapLevel("买1", nullptr), (HandicapLevelRow{"买1", "--", "--", "--", "c.rise"}));
}

// A quote that only tells the day's volume so far.
RspQuote volume(const std::string& cd, std::int64_t ts) {
    RspQuote q;
    q.cd = cd;
    q.ts = ts;
    return q;
}

TEST(HandicapContent, DealTapeShowsTheNewestDealsOldestFirst) {
    // The queue is made for 100 quotes and gets 150, so the tape is read after it has run over.
    // Twelve rows must then be deals 139 to 150.
    Queue<RspQuote> queue(100);
    for (int i = 1; i <= 150; ++i) queue.enqueue(deal("rb", i, i % 11, i % 3));
    auto rows = handicapDeals(&queue, 12);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.back().volume, "150");
    EXPECT_EQ(rows.front().volume, "139");
    EXPECT_EQ(rows.back().time, "09:30:30");
    EXPECT_EQ(rows.back().type, "空平");  // rt 150 % 11 = 7
    EXPECT_EQ(handicapDeals(nullptr, 12).size(), 0u);

    struct Case {
        std::int64_t rt, rf;
        const char *type, *color;
    };
    // Types are looked up by `rt`, and both 0 and 10 fall outside the named ones. The colour
    // depends on `rf` alone: 0 is the main colour, 1 falling and 2 rising, even where the type has
    // no name.
    for (const auto& c : {Case{0, 0, "--", "c.main"}, Case{10, 2, "--", "c.rise"},
                          Case{1, 1, "换手", "c.fall"}, Case{9, 2, "双平", "c.rise"}}) {
        Queue<RspQuote> one(100);
        one.enqueue(deal("rb", 1, c.rt, c.rf));
        auto r = handicapDeals(&one, 12);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].type, c.type);
        EXPECT_EQ(r[0].volumeColor, c.color);
    }
    EXPECT_EQ(handicapDealRowCount(280, 18), 10u);
    // However tall the area, the tape stops at 100 rows, the size given to the queue above.
    EXPECT_EQ(handicapDealRowCount(100000, 18), 100u);
}

// Runs the page on a database with the reference and settings tables, the latter being needed by
// the stored level count.
class HandicapTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        // The current contract has to be set before the page is made, since the page takes its
        // contract from the navigation state.
        ShellEnv::navigation().setCurrentContract(rb);
        showScreen();
    }
    void TearDown() override {
        screen.reset();
        ScreenFixture::TearDown();
    }
    // Replaces the page with a fresh one for whatever contract is current, so a test can call it
    // again after the theme has changed.
    void showScreen() { screen = showRoot(ui::Screen::make<HandicapVC>(context())); }
    // `series` tells the main series from the plain contract of the same code. The product name is
    // the same for each code, and the title of a main series is built from it.
    static std::shared_ptr<ContractCellModel> row(const std::string& code, const std::string& name,
                                                  bool series) {
        ContractModel c;
        c.contractCode = code;
        c.contractName = name;
        c.productName = "螺纹钢";
        return std::make_shared<ContractCellModel>(std::make_shared<const ContractModel>(c),
                                                   series);
    }

    std::shared_ptr<ContractCellModel> rb = row("rb2505", "螺纹钢2505", false);
    std::shared_ptr<HandicapVC> screen;
};

TEST_F(HandicapTest, BatchesFeedEveryPageAndASwitchStartsTheNewContractClean) {
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"rb2505"});
    EXPECT_EQ(screen->fields()->cells()[4].value, "--");
    // Volume quotes come first to give each code something to compare with. Deal 1 then rises from
    // 0 to 1, and the single hc2505 deal from 36 to 45, which is 9 lots.
    std::vector<RspQuote> batch{volume("rb2505", 0), volume("hc2505", 36)};
    for (int i = 1; i <= 5; ++i) batch.push_back(deal("rb2505", i, 2, 2));
    batch.push_back(deal("hc2505", 9, 2, 2));  // another code's deal is queued under its code
    RspQuote last = book("rb2505");
    last.mk = MK{1, 0, 8};
    last.ls = 42;
    // Deals 1 to 5 add up to 15, so a volume of 57 makes this quote a deal of 42 lots.
    last.ts = 15 + 42;
    last.time = "2025-01-02 09:31:00.500";
    batch.push_back(last);
    hub->dispatchRealtimeQuotes(batch);
    processUntilIdle();
    EXPECT_EQ(screen->fields()->cells()[4].value, "3512.35");
    EXPECT_EQ(screen->levels()->rows()[5].title, "买1");
    EXPECT_EQ(screen->levels()->rows()[6].cumulative, "12");
    // The book shows each level's own price and volume, and the volume summed from the best
    // level out, each in its own column.
    using Level = std::array<QString, 4>;
    const auto levels = screen->levels()->rowTexts();
    ASSERT_EQ(levels.size(), 10u);
    EXPECT_EQ(levels[3], (Level{"卖2", "3512.50", "4", "7"}));
    EXPECT_EQ(levels[4], (Level{"卖1", "-", "3", "3"}));
    EXPECT_EQ(levels[5], (Level{"买1", "3512.30", "5", "5"}));
    EXPECT_EQ(levels[6], (Level{"买2", "3512.20", "7", "12"}));
    screen->switchSection(1);  // the tape's rows are made when it first shows
    processUntilIdle();
    auto tape = screen->deals()->rowTexts();
    ASSERT_GT(tape.size(), 6u);
    EXPECT_EQ(tape[0][2], "1");
    EXPECT_EQ(tape[5], (std::array<QString, 4>{"09:31:00", "3512.35", "42", "多平"}));
    // The tape keeps its spare rows and leaves them blank, so emptiness is checked by the time
    // column and not by the row count.
    EXPECT_TRUE(tape[6][0].isEmpty());
    // The opening volume quote is not queued as a deal, hence one entry and not two.
    EXPECT_EQ(quoteCache.handicaps.at("hc2505").count(), 1u);

    screen->switchSection(2);
    fc::testing::savePicture("quotes-depth-levels", window.widget());
    screen->switchSection(1);
    fc::testing::savePicture("quotes-depth-deals", window.widget());
    screen->switchSection(0);
    fc::testing::savePicture("quotes-depth-fields", window.widget());

    // The main series of the same code is another contract.
    auto series = row("rb2505", "螺纹钢2505", true);
    // Cached before the switch, so that the grid can fill without waiting for the hub.
    quoteCache.quotes["rb2505"] = book("rb2505");
    screen->changeContract(series);
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"rb2505"});
    EXPECT_EQ(quoteCache.handicaps.at("rb2505").count(), 0u);
    for (const auto& r : screen->deals()->rowTexts()) EXPECT_TRUE(r[0].isEmpty());
    EXPECT_EQ(screen->fields()->cells()[4].value, "3512.35");  // the cached quote at once
    EXPECT_NE(fc::testing::Driver(window.widget()).byText("详细报价\n螺纹钢主连"), nullptr);

    // The test has cached no quote for this code, so the grid and the book go back to dashes,
    // while the tape fills from the deals queued when the code was not on the page.
    screen->changeContract(row("hc2505", "热卷2505", false));
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"hc2505"});
    EXPECT_EQ(screen->fields()->cells()[4].value, "--");
    EXPECT_EQ(screen->levels()->rows()[0].price, "--");
    EXPECT_EQ(screen->deals()->rowTexts()[0][2], "9");  // its own queued deal

    // Coming back to the page drops every queue, and no stale deal stays on the tape.
    screen->prepareToShow();
    EXPECT_TRUE(quoteCache.handicaps.empty());
    for (const auto& r : screen->deals()->rowTexts()) EXPECT_TRUE(r[0].isEmpty());
    // The current contract changed elsewhere to the main series of the same code: the page
    // follows, since the flag differs.
    ShellEnv::navigation().setCurrentContract(row("rb2505", "螺纹钢2505", true));
    screen->prepareToShow();
    EXPECT_TRUE(screen->model()->isMainSeriel);
}

// Each of the three pages, with a quote and a deal on them.
TEST_F(HandicapTest, TextsAreReadableInBothThemes) {
    for (int section = 0; section < 3; ++section) {
        SCOPED_TRACE(section);
        showScreen();
        const auto fill = [&] {
            // Two quotes are needed for one deal: the first only sets the volume to 1, and the
            // book's 12345 then counts as a deal of 12344 lots.
            hub->dispatchRealtimeQuotes({deal("rb2505", 1, 2, 2), book("rb2505")});
            screen->switchSection(section);
            processUntilIdle();
        };
        fill();
        expectReadableInBothThemes([&] {
            showScreen();
            fill();
        });
    }
}

TEST_F(HandicapTest, TappedSectionTitleShowsItsPageAndCodeKeepsTheHeaderInStep) {
    fc::testing::Driver driver(window.widget());
    driver.tap(driver.byText("成交明细"));
    EXPECT_EQ(screen->currentSection(), 1);
    EXPECT_TRUE(screen->deals()->isVisible());
    EXPECT_FALSE(screen->fields()->isVisible());
    // Switching by code must move the highlight as a tap does: the new title gets the section
    // background and the one tapped before loses it.
    screen->switchSection(2);
    const auto& titles = screen->sectionButtons();
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(ui::background(titles[2]), ui::DynamicColor::named("c.section.light"));
    EXPECT_EQ(ui::background(titles[1]), std::nullopt);
}

TEST_F(HandicapTest, LevelCountFollowsTheStoredSettingWhenShown) {
    EXPECT_EQ(screen->levels()->rows().size(), 10u);
    ASSERT_TRUE(
        SystemSetting::save(SystemSetting::switchSetting(SettingGroup::quote,
                                                         SettingTitle::multiLevels, 0, {"10", "5"}),
                            db));
    // The stored level count is read again when the page is about to show, which turns 5 levels a
    // side into 10, that is 20 rows.
    screen->prepareToShow();
    EXPECT_EQ(screen->levels()->rows().size(), 20u);
    hub->dispatchRealtimeQuotes({book("rb2505")});
    // Ten ask rows come first, so index 10 is the best bid with its 5 lots.
    EXPECT_EQ(screen->levels()->rows()[10].cumulative, "5");
    screen->switchSection(2);
    fc::testing::savePicture("quotes-depth-10-levels", window.widget());
}

TEST_F(HandicapTest, VerticalSwipesSlideThroughTheGroupAndAnnounceTheSwitchWithAnAccount) {
    auto series = row("rb2505", "螺纹钢2505", true);
    auto hc = row("hc2505", "热卷2505", false);
    // The page stands on `rb`, the middle row. The series shares its code, so finding the place by
    // code alone would start from the wrong row.
    ShellEnv::navigation().setGroupContracts(std::vector{series, rb, hc});
    int announced = 0;
    auto observer = context().events().switchContract.connect([&] { ++announced; });
    fc::testing::Driver driver(window.widget());
    QWidget* pad = screen->containerView();
    const QPoint middle = pad->rect().center();
    // The clock is not moved here, so the slide is still under way when the helper returns.
    auto swipe = [&](int dy) {
        driver.swipe(pad, middle, middle + QPoint(0, dy));
        processUntilIdle();
    };

    quoteCache.quotes["hc2505"] = book("hc2505");
    swipe(-150);  // up: the next row
    EXPECT_EQ(screen->model(), hc);
    EXPECT_EQ(ShellEnv::navigation().currentContract(), hc);
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"hc2505"});
    EXPECT_EQ(screen->fields()->cells()[4].value, "3512.35");
    EXPECT_EQ(announced, 0);  // no account chosen
    // The old content leaves upwards as a picture while the new one follows from below.
    ASSERT_NE(driver.byName("contractSnapshot"), nullptr);
    // The content rests just below the row of section titles. A greater y means that it is still
    // on its way up.
    const int home = screen->sectionButtons()[0]->parentWidget()->geometry().bottom() + 1;
    fc::testing::advance(std::chrono::milliseconds(100));
    EXPECT_GT(screen->containerView()->y(), home);
    fc::testing::advance(std::chrono::milliseconds(300));
    EXPECT_EQ(screen->containerView()->y(), home);
    EXPECT_EQ(driver.byName("contractSnapshot"), nullptr);

    auto account = std::make_shared<AccountModel>();
    account->username = "demo";
    // From here on each change of contract is announced, so the count goes up by one with every
    // swipe that finds a neighbour.
    Env::setAccount(account);
    auto swipeAndSettle = [&](int dy) {
        swipe(dy);
        fc::testing::advance(std::chrono::milliseconds(300));
    };
    swipeAndSettle(-150);  // past the last: the first, the main series of the same code
    EXPECT_EQ(screen->model(), series);
    EXPECT_EQ(announced, 1);
    swipeAndSettle(150);  // down: before the first, the last
    EXPECT_EQ(screen->model(), hc);
    EXPECT_EQ(announced, 2);

    ShellEnv::navigation().setGroupContracts(std::vector<std::shared_ptr<ContractCellModel>>{});
    swipeAndSettle(150);  // no group: nothing changes
    EXPECT_EQ(screen->model(), hc);
    EXPECT_EQ(announced, 2);
}

TEST(NeighbourContract, MatchesCodeAndSeriesFlagAndStartsOverWhenTheRowIsNotListed) {
    auto make = [](const std::string& code, bool series) {
        ContractModel c;
        c.contractCode = code;
        return std::make_shared<ContractCellModel>(std::make_shared<const ContractModel>(c),
                                                   series);
    };
    // `a` and `b` differ only in the series flag, so the step from one to the other works only if
    // both code and flag are compared.
    auto a = make("a1", true), b = make("a1", false), c = make("c1", false);
    NavigationState navigation;
    navigation.setGroupContracts(std::vector{a, b, c});
    EXPECT_EQ(neighbourContract(navigation, *make("a1", false), true), c);
    EXPECT_EQ(neighbourContract(navigation, *make("a1", true), true), b);
    EXPECT_EQ(neighbourContract(navigation, *make("a1", true), false), c);
    // A contract that is not in the group leads to the first row, even when stepping backwards. An
    // empty group gives null, as the next check shows.
    EXPECT_EQ(neighbourContract(navigation, *make("zz", false), false), a);
    EXPECT_EQ(neighbourContract(NavigationState{}, *a, true), nullptr);
}

}  // namespace
}  // namespace fc
