// The watchlist manager opening the largest exchange of a 10,000-contract code table: 2,000
// contracts of 100 commodities, 200 of them in the user's watchlist. One iteration is the tap's
// work: the exchange's nodes and leaves read and marked from the watchlist, the detail row with
// its "全部" grid laid out, and the window painted.

#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/app_events.h"
#include "bench_scratch.h"
#include "chartsettings/contract_manager_vc.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/env.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "model/user_info.h"
#include "model/watchlist_model.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "ui/window.h"

namespace {

// Times one tap on an exchange row of the watchlist manager, against a real database. `fill`
// stores the code table and the watchlist of the user it sets, and has to succeed before the
// context and the window are built. Each iteration puts a new manager screen in the window
// untimed, times the unfolding and the painting, then has `largestIsOpen` check the rows untimed.
// The ids made in `fill`, the row that is tapped and the counts in the check depend on one
// another, so they change together.
constexpr int kContracts = 10000;
constexpr int kLargest = 2000;
constexpr int kPerCommodity = 20;
constexpr int kExchanges = 5;  // the largest first, then four of 2,000 each
constexpr int kWatched = 200;

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_contract_manager_bench_", name);
}

// The code table and the watchlist; false when they could not be stored.
bool fill(fc::DB& db) {
    db.createTables(fc::referenceTables());
    std::vector<fc::ExchangeModel> exchanges;
    for (int e = 0; e < kExchanges; ++e) {
        const std::string code = "EX" + std::to_string(e);
        exchanges.push_back({code, code, "交易所" + std::to_string(e)});
    }
    std::vector<fc::CommodityModel> commodities;
    std::vector<fc::ContractModel> contracts;
    const int perExchange = kContracts / kExchanges;
    // The rows are split by perExchange, while the watchlist stride and the final check use
    // kLargest, so 10,000 / 5 has to equal 2,000.
    static_assert(kContracts / kExchanges == kLargest);
    for (int i = 0; i < kContracts; ++i) {
        // Contract 2041, for example, goes to exchange EX1 (2041 / 2000) and product p102 (2041 /
        // 20), with the code p1022502 (2501 + 1). The suffix has four digits throughout, so codes
        // stay distinct though product numbers vary in length.
        const std::string exchange = "EX" + std::to_string(i / perExchange);
        const std::string product = "p" + std::to_string(i / kPerCommodity);
        // The first contract of each block of 20 adds the commodity that the block shares: 500
        // commodities, 100 to an exchange.
        if (i % kPerCommodity == 0) {
            fc::CommodityModel c;
            c.productId = product;
            c.productCode = product;
            c.productName = "品种" + std::to_string(i / kPerCommodity);
            c.exchangeId = exchange;
            commodities.push_back(std::move(c));
        }
        fc::ContractModel c;
        c.contractCode = product + std::to_string(2501 + i % kPerCommodity);
        c.contractId = "id" + std::to_string(i);
        c.contractName =
            "品种" + std::to_string(i / kPerCommodity) + std::to_string(2501 + i % kPerCommodity);
        c.productId = product;
        c.productCode = product;
        c.productName = "品种" + std::to_string(i / kPerCommodity);
        c.exchangeId = exchange;
        c.isMain = i % kPerCommodity == 1;
        contracts.push_back(std::move(c));
    }
    const auto filled = db.transaction([&](fc::db::Connection& conn) {
        // The first table that fails ends the transaction's work, and its error is what `filled`
        // holds.
        if (auto r = fc::ExchangeModel::replaceRows(conn, exchanges); !r) return r;
        if (auto r = fc::CommodityModel::replaceRows(conn, commodities); !r) return r;
        return fc::ContractModel::replaceRows(conn, contracts);
    });
    if (!filled) return false;
    auto user = std::make_shared<fc::UserInfo>();
    user->userId = "bench";
    user->token = "token";
    fc::Env::setUserInfo(user);
    for (int i = 0; i < kWatched; ++i) {
        // The stride is 2000 / 200 = 10, so contracts 0, 10, ... 1990 are watched: all in EX0, two
        // of each commodity's 20.
        const auto& c = contracts[static_cast<std::size_t>(i * (kLargest / kWatched))];
        if (!fc::WatchlistModel::insert({"w" + std::to_string(i), c.contractCode, 0, "bench"}, db))
            return false;
    }
    return true;
}

// Whether the rows show the largest exchange open: its detail row below it, with the "全部" node
// and every commodity.
bool largestIsOpen(const fc::chartsettings::ContractManagerModel& model) {
    const auto& rows = model.rows();
    // A folded list has another exchange's row here, or none; get_if then gives null and the check
    // is false instead of throwing.
    const auto* open =
        rows.size() > 1
            ? std::get_if<std::shared_ptr<fc::chartsettings::ExchangeExpansionState>>(&rows[1])
            : nullptr;
    return open && (*open)->exchange->exchange->exchangeId == "EX0" &&
           (*open)->allCommodities().size() == kLargest / kPerCommodity + 1;
}

void BM_OpenLargestExchange(benchmark::State& state) {
    fc::DB db(scratch("manager.sqlite3"));
    if (!fill(db)) {
        state.SkipWithError("the code table could not be stored");
        return;
    }
    fc::Toasts toasts;
    fc::AppEvents events;
    // The context is given pointers, so the database, toasts and events are declared before it and
    // outlive it.
    fc::AppContext context(fc::AppContext::Services{
        .loop = &platform::MainLoop::shared(),
        .db = &db,
        .defaults = &platform::UserDefaults::standard(),
        .events = &events,
        .shell = &fc::ShellEnv::installed(),
        .env = &fc::Env::installed(),
        .toasts = &toasts,
    });
    ui::Window window;
    window.show();
    QImage frame(window.widget()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        // toggleFold flips the row, so a screen kept from the last pass would close it; a new one
        // is opened each time.
        auto screen = ui::Screen::make<fc::chartsettings::ContractManagerVC>(context);
        window.setRootScreen(screen);
        platform::MainLoop::shared().poll();
        state.ResumeTiming();

        screen->model().toggleFold(0);
        // Work the tap leaves on the main loop belongs to its cost, so it runs before the painting
        // and inside the timing.
        platform::MainLoop::shared().poll();
        QPainter painter(&frame);
        window.widget()->render(&painter);
        painter.end();

        state.PauseTiming();
        // SkipWithError only marks the run as failed; the break is what leaves the loop.
        if (!largestIsOpen(screen->model())) {
            state.SkipWithError("the largest exchange did not open");
            break;
        }
        // Takes the screen down and runs what that leaves on the loop, so the next timed part
        // doesn't pay for it.
        window.setRootScreen(nullptr);
        platform::MainLoop::shared().poll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargestExchange)->Unit(benchmark::kMillisecond);

}  // namespace
