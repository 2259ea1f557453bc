#pragma once

// The contract detail of rebar against the demo broker in this process, for the tests that walk
// its pages through the market's moves: a logged-in user with a long position, the market link
// and the history server through relays the test can lose, both clocks moved together a second
// at a time, and the shown-again audit of each tab against a detail opened fresh.

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "chartscreens/chartscreens_feature.h"
#include "chartscreens/kline_vc.h"
#include "chartscreens/timeline_model.h"
#include "chartscreens/timeline_vc.h"
#include "detail/detail_feature.h"
#include "detail/details_tab_bar_controller.h"
#include "intl/date_text.h"
#include "model/commodity_model.h"
#include "net/time_server.h"
#include "open_order_session.h"
#include "quotes/handicap_vc.h"
#include "shell/navigation_state.h"
#include "shell/utils.h"
#include "store/account_info_manager.h"
#include "store/global.h"
#include "store/position_details_provider.h"
#include "trade/trade_feature.h"
#include "trade/trade_vc.h"
#include "tradelines/tradelines_feature.h"

namespace fc::testing {

using namespace std::chrono_literals;

class DetailSessionFixture : public OpenOrderSessionFixture {
protected:
    static constexpr const char* kRebar = "rb2702";
    static constexpr const char* kDateTime = "yyyy-MM-dd HH:mm:ss";

    using OpenOrderSessionFixture::OpenOrderSessionFixture;

    void SetUp() override {
        OpenOrderSessionFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(logInAndTrade());
        // The broker's market clock, 20 s after its start.
        demo->advance(std::chrono::seconds(20));
        TimeServer::shared().update(formatDate(demo.engine().now(), kDateTime) + ":000");
        Global::loadLineSettings();
        ASSERT_TRUE(loadTradingCalendar());
        const TradeChannel channel{hub.get(), &trade};
        provider = PositionDetailsProvider::create(channel);
        account = AccountInfoManager::create(channel, ScreenFixture::context().defaults(), db);
        makeContext(provider.get(), account.get());
        registerTradeFeature(*context);
        registerDetailFeature(*context);
        registerChartScreensFeature(*context);
        registerTradeLinesFeature(*context);
        ASSERT_NO_FATAL_FAILURE(storeRebar());
        // The market link and the history server through relays the test can lose.
        marketPath = std::make_unique<LinkProxy>(demo.transport().port());
        historyPath = std::make_unique<LinkProxy>(demo.transport().port());
        auto routed = std::make_shared<AccountModel>(*Env::account());
        routed->config->quote.websocket = marketPath->wsBase();
        routed->config->quote.restful = "http://127.0.0.1:" + std::to_string(historyPath->port());
        Env::setAccount(routed);
        // A long position of rebar: the trade tab's row and the charts' position lines.
        auto bought =
            placeOpenOrder(*rebar, Direction::buy, "市价", 2, 0, 0, 0, answers, services());
        ASSERT_TRUE(bought);
        ASSERT_TRUE(waitUntil([&] { return answers->count(*bought) == 1; }));
    }
    void TearDown() override {
        closeScreens();
        market.disconnect(true);
        OpenOrderSessionFixture::TearDown();
    }

    void storeRebar() {
        auto contract = contractOf(kRebar);
        ASSERT_TRUE(contract);
        rebar = contract;
        CommodityModel commodity;
        commodity.productId = contract->productId;
        commodity.exchangeId = contract->exchangeId;
        commodity.precisions = contract->precisions;
        commodity.tickSize = contract->tickSize;
        ASSERT_TRUE(db.transaction([&](db::Connection& conn) -> Result<void> {
            if (auto r = CommodityModel::replaceRows(conn, {commodity}); !r) return r;
            return ContractModel::replaceRows(conn, {*contract});
        }));
    }

    std::shared_ptr<ContractCellModel> cell() const {
        return std::make_shared<ContractCellModel>(rebar, false);
    }
    static std::shared_ptr<ui::Screen> page(DetailsTabBarController& detail, DetailTab tab) {
        return detail.screens().at(static_cast<std::size_t>(tab));
    }

    // The detail of rebar on `tab`, each of its pages shown once and settled.
    std::shared_ptr<DetailsTabBarController> openDetail(DetailTab tab) {
        auto detail =
            ui::Screen::make<DetailsTabBarController>(cell(), DetailTab::marketDepth, *context);
        pushScreen(detail);
        EXPECT_TRUE(waitUntil([&] { return market.isConnected(); }));
        for (const DetailTab each : {DetailTab::marketDepth, DetailTab::timeLine, DetailTab::kLine,
                                     DetailTab::trade, tab}) {
            showTab(*detail, each);
            marketRuns(2s);
        }
        return detail;
    }
    void showTab(DetailsTabBarController& detail, DetailTab tab) {
        if (detail.selectedIndex() != static_cast<int>(tab))
            driver().tap(detail.tabButton(static_cast<int>(tab)));
        settle(detail, tab);
    }
    // The page on `tab` has what it asked for, and the timers that follow have run.
    void settle(DetailsTabBarController& detail, DetailTab tab) {
        advance(300ms, 50ms);
        auto shown = page(detail, tab);
        // (The K-line shows its bars a quarter of a second after they come, on the app's clock.)
        EXPECT_TRUE(untilWithClock([&] {
            if (auto* timeline = dynamic_cast<TimelineVC*>(shown.get()))
                return !timeline->data().waitingForAnswers();
            if (auto* kline = dynamic_cast<KlineVC*>(shown.get()))
                return !kline->bars().inFlight() && !kline->bars().refreshing();
            return true;
        }));
        advance(700ms, 50ms);
    }
    // The section of the market-depth page, tapped.
    void showSection(DetailsTabBarController& detail, int section) {
        auto depth = std::dynamic_pointer_cast<HandicapVC>(page(detail, DetailTab::marketDepth));
        ASSERT_TRUE(depth);
        if (depth->currentSection() != section)
            driver().tap(depth->sectionButtons().at(static_cast<std::size_t>(section)));
        processUntilIdle();
    }

    // The broker's market follows the app's clock, and its frame is heard when the link is up and
    // the market trades.
    void marketFollows() {
        if (!demo.running()) return;
        auto lead = appNow() - demo.engine().now();
        // A running broker sends a frame every half second: the seconds the app's clock ran on
        // alone (a fresh page read, a long press) go out a frame each, as they would have. In
        // one frame, the prices traded between would reach no page, and the bar in progress
        // could not hold them. A long jump (closed hours, the clocks set on) is one frame.
        if (lead <= 60s && market.isConnected()) {
            for (; lead > 1s; lead -= 1s) demo->advance(1s);
        }
        if (lead > 0s) demo->advance(lead);
        if (!market.isConnected()) return;
        if (!trading()) {
            // Off the market's hours its standing quote goes out once on each subscription: the
            // pages hear it before they are judged.
            const auto standing = demo.engine().quote(kRebar);
            const auto* time = standing.if_contains("time");
            if (!time || !time->is_string()) return;
            const std::string at = std::string(time->as_string().c_str()).substr(0, 19);
            waitUntil(
                [&] {
                    const RspQuote* quote = quoteCache.quote(kRebar);
                    return quote && quote->time.substr(0, 19) >= at;
                },
                2s);
            processUntilIdle();
            return;
        }
        const std::string now = formatDate(demo.engine().now(), kDateTime);
        waitUntil([&] {
            const RspQuote* quote = quoteCache.quote(kRebar);
            return quote && quote->time.substr(0, 19) >= now;
        });
        processUntilIdle();
    }
    bool trading() {
        const auto* c = demo.engine().reference().contract(kRebar);
        return demo.engine().market().trading(
            *c, std::chrono::floor<std::chrono::seconds>(demo.engine().now()));
    }
    // Both clocks on by `d`, a second at a time. The links answer their pings in real time while
    // the app's clock runs far faster: the clock waits for the answer to each ping of a link that
    // is up, as a machine keeping pace would.
    void marketRuns(std::chrono::seconds d) {
        for (auto s = 0s; s < d; s += 1s) {
            ASSERT_NO_FATAL_FAILURE(secondPasses());
            marketFollows();
        }
    }
    // Both clocks on, a second at a time, to the next time at `second` past a minute: the page is
    // shown again and its fresh twin read well before the next minute.
    void marketRunsToSecond(int second) {
        do {
            marketRuns(1s);
        } while (std::stoi(formatDate(appNow(), "ss")) != second);
    }
    // Both clocks on to `time` ("yyyy-MM-dd HH:mm:ss"): in one jump, or a second at a time for
    // the last `heard` seconds before it.
    void marketRunsTo(const std::string& time, std::chrono::seconds heard = 0s) {
        const auto to = dateFromString(kDateTime, time);
        ASSERT_TRUE(to);
        const auto jumpTo = *to - heard;
        if (jumpTo > appNow()) {
            TimeServer::shared().update(formatDate(jumpTo, kDateTime) + ":000");
            marketFollows();
        }
        while (appNow() < *to) marketRuns(1s);
    }

    // The market link and the history server lost, or back with the market where it was (and,
    // unless `hear` is false, its frame of that moment heard).
    void loseMarket(bool lost, bool hear = true) {
        marketPath->setDown(lost);
        historyPath->setDown(lost);
        if (lost) {
            ASSERT_TRUE(waitUntil([&] { return !market.isConnected(); }));
        } else {
            ASSERT_TRUE(untilWithClock([&] {
                return market.isConnected() && marketPath->linkCount() == 1 &&
                       demo.transport().subscriptions().contains(kRebar);
            }));
            if (hear) marketFollows();
        }
        processUntilIdle();
    }

    // The shown-again audit of `tab` of `detail`: a new detail on the same tab (and section) is
    // pushed over it, settled, read and popped. The page shown again and the fresh one are saved
    // as pictures "shown-again-<shot>-<tab>" and "...-fresh" (none without a shot).
    void expectAsFresh(DetailsTabBarController& detail, DetailTab tab, const std::string& when,
                       const std::string& shot, ShownAgainAudit::Options options = {}) {
        int section = 0;
        if (auto depth =
                std::dynamic_pointer_cast<HandicapVC>(page(detail, DetailTab::marketDepth)))
            section = depth->currentSection();
        std::shared_ptr<DetailsTabBarController> fresh;
        const std::string name =
            std::string(DetailsTabBarController::tabTitle(tab)) +
            (tab == DetailTab::marketDepth ? " section " + std::to_string(section)
                                           : std::string()) +
            " " + when;
        // The pages hear a quote up to a fifth of a second after the quote cache does (quotes
        // are handed on in batches): the page shown again is read with what was heard, as the
        // fresh page will be.
        hub->rectifier().flush();
        processUntilIdle();
        static const char* const kTabNames[] = {"depth", "timeline", "kline", "trade"};
        const std::string picture =
            "shown-again-" + shot + "-" + kTabNames[static_cast<std::size_t>(tab)];
        if (tab == DetailTab::trade) {
            // A running broker sends the account within a second of a change in its market (once
            // a second of its machine's time at most); the test's market runs faster than that:
            // the account of this moment is asked for.
            int heard = 0;
            Connection answered =
                account->accountChanged.connect([&](const RspAccount&) { ++heard; });
            account->query();
            EXPECT_TRUE(untilWithClock([&] { return heard > 0; }));
        }
        if (!shot.empty()) savePicture(picture);
        shownAgainAudit().expectAsFresh(
            name,
            [&] {
                fresh = ui::Screen::make<DetailsTabBarController>(cell(), tab, *context);
                pushScreen(fresh);
                if (tab == DetailTab::marketDepth) showSection(*fresh, section);
                if (tab == DetailTab::trade && tradeList != 0) showList(*fresh, tradeList);
                // The market's frame of this moment again, as a running market sends one every
                // half second: the quotes of a page that waits for the next one.
                demo->publishQuotes();
                if (tab == DetailTab::trade) {
                    // The trade tab shows the quotes its own subscription hears: frames until one
                    // came (the first may go before it subscribed).
                    const auto quoted = [&] {
                        auto* last = page(*fresh, tab)->view()->findChild<QLabel*>("quoteLast");
                        return last && !last->text().endsWith("--");
                    };
                    for (int i = 0; i < 10 && !untilWithClock(quoted, 10); ++i)
                        demo->publishQuotes();
                    EXPECT_TRUE(quoted());
                }
                settle(*fresh, tab);
                if (!shot.empty()) savePicture(picture + "-fresh");
            },
            [&] {
                nav->pop(false);
                fresh.reset();
                processUntilIdle();
            },
            options);
    }

    // The list of the trade tab, tapped.
    void showList(DetailsTabBarController& detail, int list) {
        auto trade = std::dynamic_pointer_cast<TradeVC>(page(detail, DetailTab::trade));
        ASSERT_TRUE(trade);
        driver().tap(trade->sectionButton(list));
        advance(500ms, 50ms);
    }

    int tradeList = 0;  // the trade tab's list the page shown again shows
    std::shared_ptr<const ContractModel> rebar;
    std::shared_ptr<PositionDetailsProvider> provider;
    std::shared_ptr<AccountInfoManager> account;
    std::unique_ptr<LinkProxy> historyPath;
};

}  // namespace fc::testing
