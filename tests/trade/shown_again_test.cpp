// The contract detail's pages shown again after a gap — another tab or screen over them while the
// market moved, the market link lost, the market closed for its midday break or for the day —
// against the demo broker in this process, each compared by the shown-again audit with the same
// page of a detail opened fresh at that moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "charts/kline_view.h"
#include "charts/price_line_view.h"
#include "detail_session.h"
#include "support/outage_audit.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

class ShownAgainTest : public testing::DetailSessionFixture {
protected:
    // What the K-line of `detail` holds in view: how many bars its width holds (its zoom), and
    // the times of the bars at its left edge and at its right end.
    struct BarsInView {
        double wide = 0;
        std::string first, last;
    };
    static BarsInView barsInView(DetailsTabBarController& detail) {
        auto* vc = dynamic_cast<KlineVC*>(page(detail, DetailTab::kLine).get());
        if (!vc || !vc->kLineView() || vc->kLineView()->notEmptyModels().empty()) return {};
        KLineView& view = *vc->kLineView();
        const auto& bars = view.notEmptyModels();
        auto& chart = view.mainChart();
        const auto at = [&](double x) {
            const double i = std::clamp(std::trunc(x), 0.0, static_cast<double>(bars.size() - 1));
            return bars[static_cast<std::size_t>(i)].time.value_or("");
        };
        return {chart.xAxis().axisRange() / chart.viewPortHandler().scaleX(),
                at(chart.lowestVisibleX()), at(chart.highestVisibleX())};
    }
    // The K-line of a detail opened fresh now.
    BarsInView freshBarsInView() {
        auto fresh = ui::Screen::make<DetailsTabBarController>(cell(), DetailTab::kLine, *context);
        pushScreen(fresh);
        demo->publishQuotes();
        settle(*fresh, DetailTab::kLine);
        const BarsInView shown = barsInView(*fresh);
        nav->pop(false);
        processUntilIdle();
        return shown;
    }
};

const DetailTab kTabs[] = {DetailTab::marketDepth, DetailTab::timeLine, DetailTab::kLine,
                           DetailTab::trade};

// The neighbour that hides a tab: the next one, or the first for the last.
DetailTab other(DetailTab tab) {
    return tab == DetailTab::trade ? DetailTab::marketDepth
                                   : static_cast<DetailTab>(static_cast<int>(tab) + 1);
}

// Each page behind another tab, or under another screen, while the market moves minutes on:
// shown again, it shows what a fresh page shows.
TEST_F(ShownAgainTest, APageShownAgainAfterTheMarketMovedIsAsAFreshOne) {
    auto detail = openDetail(DetailTab::marketDepth);
    for (const DetailTab tab : kTabs) {
        for (int section = 0; section < (tab == DetailTab::marketDepth ? 3 : 1); ++section) {
            SCOPED_TRACE(std::string(DetailsTabBarController::tabTitle(tab)) + " " +
                         std::to_string(section));
            showTab(*detail, tab);
            if (tab == DetailTab::marketDepth) showSection(*detail, section);
            showTab(*detail, other(tab));
            marketRuns(150s);
            marketRunsToSecond(15);
            showTab(*detail, tab);
            expectAsFresh(*detail, tab, "behind another tab", "moved");
        }
    }
    // Under another screen.
    pushScreen(ui::Screen::make<ui::Screen>());
    marketRuns(70s);
    marketRunsToSecond(15);
    nav->pop(false);
    settle(*detail, DetailTab::trade);
    expectAsFresh(*detail, DetailTab::trade, "under another screen", "covered");
}

// The K-line in view while the clock opens a bar, then behind another tab while the market moves
// minutes on: shown again with the bars it asks for, it holds as many bars in view as a fresh
// page, up to the same newest bar; zoomed in by the user first, it keeps their count of bars.
TEST_F(ShownAgainTest, AKLineShownAgainHoldsTheBarsInViewOfAFreshOneOrTheUsersZoom) {
    auto detail = openDetail(DetailTab::kLine);
    for (const bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed by the user" : "as it opened");
        marketRuns(60s);
        marketRunsToSecond(15);
        std::optional<double> chosen;
        if (zoomed) {
            KLineView& view = *dynamic_cast<KlineVC&>(*page(*detail, DetailTab::kLine)).kLineView();
            driver().wheel(&view.mainWidget(), QPoint(100, 80), 2, Qt::ControlModifier);
            processUntilIdle();
            chosen = barsInView(*detail).wide;
            ASSERT_LT(*chosen, 120);
        }
        showTab(*detail, DetailTab::trade);
        marketRuns(150s);
        marketRunsToSecond(15);
        showTab(*detail, DetailTab::kLine);
        const BarsInView again = barsInView(*detail);
        const BarsInView fresh = freshBarsInView();
        ASSERT_FALSE(fresh.last.empty());
        EXPECT_EQ(again.last, fresh.last);
        if (chosen) {
            EXPECT_NEAR(again.wide, *chosen, 1e-6);
        } else {
            EXPECT_NEAR(again.wide, fresh.wide, 1e-6);
            EXPECT_EQ(again.first, fresh.first);
        }
    }
}

// The trade tab's lists of orders and deals (the position's opening order and its deal, and an
// order resting far below the market) behind another tab while the market moves: shown again,
// each is as a fresh list.
TEST_F(ShownAgainTest, TheTradeTabsListsShownAgainAreAsFreshLists) {
    auto detail = openDetail(DetailTab::trade);
    ASSERT_TRUE(quoteCache.quote(kRebar));
    const auto resting =
        placeOpenOrder(*rebar, Direction::buy,
                       std::to_string(static_cast<int>(quoteCache.quote(kRebar)->lp) - 200), 1, 0,
                       0, 0, answers, services());
    ASSERT_TRUE(resting);
    ASSERT_TRUE(testing::waitUntil([&] { return answers->count(*resting) == 1; }));
    marketRuns(2s);
    for (const int list : {1, 2, 3}) {
        SCOPED_TRACE(list);
        tradeList = list;
        showList(*detail, list);
        showTab(*detail, other(DetailTab::trade));
        marketRuns(150s);
        marketRunsToSecond(15);
        showTab(*detail, DetailTab::trade);
        expectAsFresh(*detail, DetailTab::trade,
                      "list " + std::to_string(list) + " behind another tab", "lists");
    }
}

// Each page behind another tab while the market moves, then the market link and the history
// server lost: shown again in the outage, every figure it shows is the market's, in the outage
// look where it may be old, as a fresh page shows once the link is back with the market where it
// was; a second after the link comes back and the market moves on, it is as a fresh page.
TEST_F(ShownAgainTest, APageShownAgainDuringAnOutageShowsOnlyWhatTheMarketSent) {
    auto detail = openDetail(DetailTab::marketDepth);
    for (const DetailTab tab : kTabs) {
        SCOPED_TRACE(DetailsTabBarController::tabTitle(tab));
        showTab(*detail, tab);
        showTab(*detail, other(tab));
        marketRuns(150s);
        ASSERT_NO_FATAL_FAILURE(loseMarket(true));
        marketRuns(60s);
        marketRunsToSecond(15);
        showTab(*detail, tab);
        expectAsFresh(*detail, tab, "in an outage", "outage",
                      {.lost = {testing::Link::market},
                       .beforeFresh = [&] { ASSERT_NO_FATAL_FAILURE(loseMarket(false)); }});
        // The fresh page went; the one shown again takes the next quotes.
        settle(*detail, tab);
        marketRuns(1s);
        settle(*detail, tab);
        expectAsFresh(*detail, tab, "a second after the outage", "after-outage");
    }
}

// The market closes while a page is behind another tab: its midday break, then the end of the
// day session. Shown again, the page shows the market's last quote and minutes, as a fresh page.
TEST_F(ShownAgainTest, APageShownAgainWhileTheMarketIsClosedShowsItsLastQuote) {
    auto detail = openDetail(DetailTab::marketDepth);
    const struct {
        const char* close;
        const char* closed;
        const char* shot;
    } closes[] = {{"2026-12-15 11:30:00", "2026-12-15 12:10:20", "midday"},
                  {"2026-12-15 15:00:00", "2026-12-15 15:40:20", "evening"}};
    for (const auto& close : closes) {
        for (const DetailTab tab : kTabs) {
            SCOPED_TRACE(std::string(DetailsTabBarController::tabTitle(tab)) + " " + close.closed);
            showTab(*detail, tab);
            showTab(*detail, other(tab));
            if (tab == kTabs[0]) {
                // The session's last minute is heard on another tab, then the market is closed.
                ASSERT_NO_FATAL_FAILURE(marketRunsTo(close.close, 70s));
                ASSERT_NO_FATAL_FAILURE(marketRunsTo(close.closed));
            } else {
                marketRuns(60s);
            }
            marketRunsToSecond(15);
            showTab(*detail, tab);
            expectAsFresh(*detail, tab, std::string("with the market closed at ") + close.closed,
                          close.shot);
        }
    }
    // The link lost and back while the market is closed: no quote follows the link back, and
    // each page is as a fresh one all the same.
    for (const DetailTab tab : kTabs) {
        SCOPED_TRACE(std::string(DetailsTabBarController::tabTitle(tab)) + " link back");
        showTab(*detail, tab);
        ASSERT_NO_FATAL_FAILURE(loseMarket(true));
        marketRuns(5s);
        ASSERT_NO_FATAL_FAILURE(loseMarket(false, false));
        settle(*detail, tab);
        expectAsFresh(*detail, tab, "with the market closed, its link back", "closed-link-back");
    }
}

// A settlement with lots held marks them to its price, from which the next day's profit counts:
// the charts kept in view show the position line there at once, with no profit yet, as the trade
// tab does, whichever tab showed last.
TEST_F(ShownAgainTest, AfterTheSettlementThePositionLineStandsAtTheSettlementPrice) {
    auto detail = openDetail(DetailTab::timeLine);
    // The title of the position's line on the page in view.
    const auto positionLabel = [&] {
        for (auto* w : window.widget()->findChildren<QWidget*>()) {
            const auto* line = dynamic_cast<const PriceLineView*>(w);
            if (line && line->isVisible() && line->look().title.starts_with("多2手"))
                return QString::fromStdString(line->look().title);
        }
        return QString();
    };
    EXPECT_FALSE(positionLabel().isEmpty());
    ASSERT_NO_FATAL_FAILURE(marketRunsTo("2026-12-15 15:00:00", 70s));
    ASSERT_NO_FATAL_FAILURE(marketRunsTo("2026-12-15 15:40:20"));
    const QString settled = QString::fromUtf8("多2手, 0.00");
    EXPECT_TRUE(untilWithClock([&] { return positionLabel() == settled; }, 40))
        << positionLabel().toStdString();
    const auto lots = provider->positions();
    ASSERT_EQ(lots.size(), 1u);
    EXPECT_NEAR(std::stod(lots[0]->tradePrice), quoteCache.quote(kRebar)->lp, 1e-6);
    showTab(*detail, DetailTab::kLine);
    EXPECT_EQ(positionLabel(), settled);
}

}  // namespace
}  // namespace fc
