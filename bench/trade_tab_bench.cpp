// The trade tab under live quotes: one quote of its contract reaches the tab, which shows it in
// the quote box, works the three order buttons' prices out again from the price term and rewrites
// the price in the message of the confirmation dialog that is open. The goal is under 0.2 ms of
// main loop per quote. The trade socket is connected to the loopback broker: an order's dialog
// opens only while it is.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "base/app_events.h"
#include "bench_app.h"
#include "bench_broker.h"
#include "bench_scratch.h"
#include "keyboards/text_fields.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "net/data_dispatcher.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "store/account_info_manager.h"
#include "store/position_details_provider.h"
#include "store/settings_tables.h"
#include "trade/trade_vc.h"
#include "ui/alert_controller.h"
#include "ui/window.h"

namespace {

constexpr const char* kCode = "IF2712";

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_trade_tab_bench_", name);
}

std::shared_ptr<const fc::ContractModel> storeContract(fc::DB& db) {
    auto tables = fc::referenceTables();
    for (auto* t : fc::settingsTables()) tables.push_back(t);
    db.createTables(tables);
    fc::ContractModel contract;
    contract.contractId = "1";
    contract.contractCode = kCode;
    contract.contractName = "沪深300指数2712";
    contract.productId = "IF";
    contract.exchangeId = "4";
    contract.precisions = 1;
    contract.tickSize = "0.2";
    fc::CommodityModel commodity;
    commodity.productId = "IF";
    commodity.exchangeId = "4";
    commodity.precisions = 1;
    commodity.tickSize = "0.2";
    (void)db.transaction([&](fc::db::Connection& conn) -> fc::Result<void> {
        if (auto r = fc::CommodityModel::replaceRows(conn, {commodity}); !r) return r;
        return fc::ContractModel::replaceRows(conn, {contract});
    });
    return std::make_shared<fc::ContractModel>(contract);
}

// The market socket aimed at a closed port, the trade socket at the loopback broker (logged in
// with a token it accepts), and the hub over them.
struct TradeLinks {
    explicit TradeLinks(bench::BrokerThread& broker)
        : tradeUrl(broker->wsBase() + "/webSocket?clientType=APP&token=bench&safetyType=1") {
        broker->addToken("bench");
    }
    std::string tradeUrl;
    fc::Socket market{[] { return std::string("ws://127.0.0.1:1/"); }, fc::SocketType::market,
                      platform::MainLoop::shared()};
    fc::Socket trade{[this] { return tradeUrl; }, fc::SocketType::trade,
                     platform::MainLoop::shared()};
    fc::DataCache quoteCache;
    fc::DataDispatcher hub{market, trade, platform::MainLoop::shared(), quoteCache};
};

void run(benchmark::State& state, bool repaint) {
    fc::DB db(scratch("trade.sqlite3"));
    auto contract = storeContract(db);
    auto& loop = platform::MainLoop::shared();
    bench::BrokerThread broker;
    TradeLinks links(broker);
    links.trade.connect();
    loop.runFor(std::chrono::seconds(10), [&] { return links.trade.isConnected(); });
    if (!links.trade.isConnected()) {
        state.SkipWithError("the trade socket did not connect");
        return;
    }
    const fc::TradeChannel channel{&links.hub, &links.trade};
    auto positions = fc::PositionDetailsProvider::create(channel);
    auto account = fc::AccountInfoManager::create(channel, platform::UserDefaults::standard(), db);
    fc::OpenOrderServices orders{channel, &db, &links.quoteCache, nullptr, nullptr};
    fc::ShellEnv::navigation().setCurrentContract(
        std::make_shared<fc::ContractCellModel>(contract, false));

    ui::Window window;
    fc::AppEvents events;
    auto screen = ui::Screen::make<fc::TradeVC>(fc::TradeScreenServices{
        links.hub, db, links.quoteCache, *positions, *account, links.market, links.trade,
        fc::ShellEnv::router(), events, orders, fc::ShellEnv::navigation(),
        [] { return fc::Env::account(); }, fc::ShellEnv::window(), nullptr});
    window.setRootScreen(screen);
    window.show();
    loop.poll();

    // The counter-price term, a first quote, and the buy button's dialog open.
    screen->priceField()->setOptionalText(QStringLiteral("对手价"));
    fc::RspQuote quote;
    quote.cd = kCode;
    quote.py = 1;
    quote.lp = 3850.4;
    quote.ap1 = 3851;
    quote.bp1 = 3850;
    quote.as1 = 3;
    quote.bs1 = 4;
    quote.ts = 1200;
    screen->didReceiveQuote(quote);
    screen->orderTapped(fc::OrderButton::buy);
    loop.poll();
    auto* alert = window.widget()->findChild<ui::AlertController*>();
    if (!alert) {
        state.SkipWithError("no confirmation dialog");
        return;
    }

    std::int64_t n = 0;
    for (auto _ : state) {
        // The market moves by a tick each quote, so every text changes.
        const double step = 0.2 * static_cast<double>(++n % 50);
        quote.lp = 3850.4 + step;
        quote.ap1 = 3851 + step;
        quote.bp1 = 3850 + step;
        quote.ts += 1;
        screen->didReceiveQuote(quote);
        if (repaint) loop.poll();
    }
    if (!alert->messageLabel()->text().contains(QStringLiteral(", 买, 1手"))) {
        state.SkipWithError("the dialog's message lost its order");
    }
    window.setRootScreen(nullptr);
    loop.poll();
}

void BM_TradeTabQuote(benchmark::State& state) {
    run(state, false);
}
// The same with the window repainted after each quote.
void BM_TradeTabQuoteRepainted(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_TradeTabQuote)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TradeTabQuoteRepainted)->Unit(benchmark::kMicrosecond);

}  // namespace
