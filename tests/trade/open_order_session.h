#pragma once

// The world of the trading tests: the screen fixture with the demo broker, a logged-in user whose
// trade socket is connected (the broker's clock stands at 10:00 of a trading day: the session is
// open until 10:15), an app context whose presenter draws on the test's window, a trade log of
// the test's own, and what the device and the broker were asked.

#include <QtWidgets/qabstractbutton.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/app_events.h"
#include "log/base_log_file_manager.h"
#include "log/log.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "net/demo_client.h"
#include "net/rsp_trade.h"
#include "net/trade_log.h"
#include "platform/main_loop.h"
#include "platform/system_services.h"
#include "shell/app_context.h"
#include "shell/screen_presenter.h"
#include "shell/utils.h"
#include "store/settings_tables.h"
#include "store/user_message_provider.h"
#include "support/demo_broker_thread.h"
#include "support/link_proxy.h"
#include "support/screen_fixture.h"
#include "trade/place_open_order.h"

namespace fc::testing {

// Keeps every trade message it is handed.
struct AnswerSink : ResponseHandler {
    std::vector<std::shared_ptr<const RspTrade>> messages;
    void handle(const std::shared_ptr<const RspTrade>& message) override {
        messages.push_back(message);
    }
    std::size_t count(const std::string& serialNum) const {
        return static_cast<std::size_t>(
            std::count_if(messages.begin(), messages.end(),
                          [&](const auto& m) { return m->serialNum() == serialNum; }));
    }
};

// The fixture's database with the code tables, the watchlist and the settings.
inline void createAppTables(DB& db) {
    auto tables = referenceTables();
    for (auto* t : settingsTables()) tables.push_back(t);
    db.createTables(tables);
}

// What the device was asked (the screen fixture installs the recording services).
inline platform::RecordingSystemServices& recordingDevice() {
    return static_cast<platform::RecordingSystemServices&>(platform::SystemServices::shared());
}

class OpenOrderSessionFixture : public ScreenFixture {
protected:
    OpenOrderSessionFixture() = default;
    // The world on a demo broker started with `options`.
    explicit OpenOrderSessionFixture(const broker::DemoOptions& options)
        : demo(startBroker(options)) {}

    void SetUp() override {
        ScreenFixture::SetUp();
        markAppLogEnd();
        createAppTables(db);
        showStack();
        presenter =
            std::make_unique<ScreenPresenter>(window.widget(), ScreenFixture::context().messages(),
                                              ScreenFixture::context().events());
        makeContext();
    }
    // The test's app context, with the providers the test made (none: a context without them).
    void makeContext(PositionDetailsProvider* positions = nullptr,
                     AccountInfoManager* account = nullptr) {
        changeServices([&](AppContext::Services& services) {
            services.providers.positions = positions;
            services.providers.account = account;
            services.presenter = presenter.get();
        });
        context = &ScreenFixture::context();
    }
    void TearDown() override {
        trade.disconnect(true);
        if (marketPath) market.disconnect(true);
        settle(std::chrono::milliseconds(20));
        context = nullptr;
        presenter.reset();
        ScreenFixture::TearDown();
    }

    // Logs the first demo user in and connects the trade socket.
    void logInAndTrade() {
        demo.chooseAccount();
        Env::setCurrentConfig(Env::account()->config);
        const auto account = demo.engine().demoAccounts().at(0);
        auto answer = loginWithCaptcha(account.loginName, account.password);
        ASSERT_TRUE(answer && answer->errorCode == 0);
        socketsFollowEnv = true;
        trade.tryReconnect();
        ASSERT_TRUE(waitUntil([&] { return trade.isConnected(); }));
    }

    // The contract of that code from the broker's code table.
    std::shared_ptr<const ContractModel> contractOf(const std::string& code) {
        auto exchanges = callAPI<std::vector<ExchangeModel>>(API::exchanges, {}, false);
        if (!exchanges || !exchanges->data) return nullptr;
        for (const auto& e : *exchanges->data) {
            auto list = callAPI<std::vector<ContractModel>>(API::contracts,
                                                            {{"exchangeId", e.exchangeId}}, false);
            if (!list || !list->data) continue;
            for (const auto& c : *list->data) {
                if (c.contractCode == code) return std::make_shared<ContractModel>(c);
            }
        }
        return nullptr;
    }

    // Keeps the contracts in the app's store, as the contract list does once it has them.
    bool store(const std::vector<ContractModel>& contracts) {
        return static_cast<bool>(db.transaction(
            [&](db::Connection& conn) { return ContractModel::replaceRows(conn, contracts); }));
    }

    OpenOrderServices services() {
        return OpenOrderServices{TradeChannel{hub.get(), &trade}, &db, &quoteCache, &tradeLog,
                                 presenter.get()};
    }

    // The lines of the trade log's files (close it first).
    std::vector<std::string> tradeLogEntries() {
        std::vector<std::string> lines;
        for (const auto& file : tradeLog.logFiles()) {
            std::ifstream in(file.url);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        return lines;
    }

    // The lines the test wrote to the application log, from their level on: "[I] text".
    std::vector<std::string> appLogLines() const {
        Log::flush();
        std::vector<std::string> lines;
        for (const auto& path : Log::fileManager()->logFilePaths()) {
            std::ifstream in(path);
            if (auto start = appLogStart_.find(path); start != appLogStart_.end()) {
                in.seekg(static_cast<std::streamoff>(start->second));
            }
            for (std::string line; std::getline(in, line);) {
                const auto level = line.find(" [");
                if (level != std::string::npos) lines.push_back(line.substr(level + 1));
            }
        }
        return lines;
    }

    // The application log is the process's: the lines of the tests before are not this one's.
    void markAppLogEnd() {
        Log::flush();
        for (const auto& path : Log::fileManager()->logFilePaths()) {
            std::error_code error;
            const auto size = std::filesystem::file_size(path, error);
            if (!error) appLogStart_[path] = size;
        }
    }

    // The shown button that says `text`; null when none does.
    QAbstractButton* button(const QString& text) {
        for (auto* b : window.widget()->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && b->text() == text) return b;
        }
        return nullptr;
    }
    // Taps row `row` of a record table (its rows view) as a person does.
    template <class RecordTable>
    void tapRow(RecordTable* t, int row) {
        const QRect r = t->rowRect(row);
        driver().tap(t->rowsView(), t->rowsView()->mapFrom(t, r.center()));
        processUntilIdle();
    }
    // Closes every screen before the context they took their services from goes, once the
    // animations still running (a dismissal, which holds its screen) have ended.
    void closeScreens() {
        advance(std::chrono::seconds(1));
        window.setRootScreen(nullptr);
        nav.reset();
        processUntilIdle();
    }

    // Both links routed through relays of the test's own, which can lose them; linked again
    // over them before it returns.
    void routeLinks() {
        tradePath = std::make_unique<LinkProxy>(demo.transport().port());
        marketPath = std::make_unique<LinkProxy>(demo.transport().port());
        auto routed = std::make_shared<AccountModel>(*Env::account());
        routed->config->app.websocket = tradePath->wsBase();
        routed->config->quote.websocket = marketPath->wsBase();
        Env::setAccount(routed);
        trade.disconnect(true);
        trade.tryReconnect();
        market.tryReconnect();
        ASSERT_TRUE(waitUntil([&] { return linked(); }));
    }
    // Whether both links are up over their relays.
    bool linked() const {
        return trade.isLive() && market.isConnected() && tradePath->linkCount() == 1 &&
               marketPath->linkCount() == 1;
    }
    // Loses both routed links until both sockets have found them lost, or brings them back until
    // both are linked again.
    void loseLinks(bool lost) {
        for (auto* path : {tradePath.get(), marketPath.get()}) path->setDown(lost);
        if (lost) {
            ASSERT_TRUE(
                untilWithClock([&] { return !trade.isConnected() && !market.isConnected(); }));
        } else {
            ASSERT_TRUE(untilWithClock([&] { return linked(); }, 600));
        }
        processUntilIdle();
    }
    // Loses the routed market link alone, until its socket has found it lost: the quotes kept
    // through it are not live.
    void loseMarketAlone() {
        marketPath->setDown(true);
        ASSERT_TRUE(untilWithClock([&] { return !market.isConnected(); }));
        processUntilIdle();
    }
    // Brings it back, until both links are up and a quote of `code` newer than the one kept came.
    void marketBackWithFreshQuote(const std::string& code) {
        marketPath->setDown(false);
        ASSERT_TRUE(untilWithClock([&] { return linked(); }, 600));
        ASSERT_TRUE(freshQuote(code));
        processUntilIdle();
    }
    // Whether `socket`, a link that is up, has answered its last ping, waiting for that in real
    // time; a link that is down has nothing to answer. The links answer their pings in real time
    // while the app's clock runs far faster: a test running the clock on waits for each answer, as
    // a machine keeping pace would, and loses no link by its own haste.
    static bool pingAnswered(const Socket& socket) {
        return !socket.isConnected() || waitUntil([&] {
            return platform::Clock::now() - socket.lastHeard() <
                   Socket::kPingInterval + std::chrono::milliseconds(500);
        });
    }
    // The app's clock on by a second (in steps of a quarter), once each link that is up has
    // answered its last ping.
    void secondPasses() {
        ASSERT_TRUE(pingAnswered(market));
        ASSERT_TRUE(pingAnswered(trade));
        advance(std::chrono::seconds(1), std::chrono::milliseconds(250));
    }
    // The broker's last price of `code` now.
    double brokerLast(const std::string& code) {
        const auto* c = demo.engine().reference().contract(code);
        return demo.engine()
            .market()
            .tick(*c, std::chrono::floor<std::chrono::seconds>(demo.engine().now()))
            .last;
    }
    // Moves the broker's market a second at a time until a quote of `code` newer than the one
    // held comes over the market link; whether one came.
    bool freshQuote(const std::string& code) {
        const auto* held = quoteCache.quote(code);
        const std::string before = held ? held->time : std::string();
        const auto fresh = [&] {
            const auto* q = quoteCache.quote(code);
            return q && q->time != before;
        };
        // A second of the market at a time, its frame awaited before the next: the fresh quote
        // is the first the pages hear, not one of several sent meanwhile.
        for (int second = 0; second < 30; ++second) {
            demo->advance(std::chrono::seconds(1));
            if (untilWithClock(fresh, 20)) return true;
        }
        return false;
    }

    std::vector<broker::RecordedRequest> watchlistAdds() {
        return demo.transport().requests(
            "/appAdmin/traderUserSelfSelect/addTraderUserSelfContract");
    }

    DemoBrokerThread& demo = startBroker();
    TradeLog tradeLog{dir.path() / "trade", [] { return std::optional<std::string>("demo1"); }};
    std::unique_ptr<ScreenPresenter> presenter;
    AppContext* context = nullptr;  // the fixture's, with the test's providers
    std::shared_ptr<AnswerSink> answers = std::make_shared<AnswerSink>();
    // The relays of the links, once routeLinks made them.
    std::unique_ptr<LinkProxy> tradePath, marketPath;

private:
    // Where each file of the application log ended when the test began.
    std::map<std::filesystem::path, std::uintmax_t> appLogStart_;
};

}  // namespace fc::testing
