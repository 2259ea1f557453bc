// The price-warning list under the monitor's announcements: 1,000 untriggered warnings shown
// (10,000 or 100,000), and one "price.warning.update" at a time. A change redraws its one row; a
// trigger removes one row (and the same warning, stored again, adds one), never a reload of the
// table. One iteration is the announcement reaching the list and the window repainting. The goal is
// under 1 ms per announcement at 10,000 warnings, and the same cost at every size (within 1.5x from
// 1,000 to 100,000).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "bench_app.h"
#include "bench_scratch.h"
#include "conditions/price_warning_list_vc.h"
#include "db/db.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "platform/main_loop.h"
#include "shell/app_context.h"
#include "store/price_warning_model.h"
#include "store/price_warning_provider.h"
#include "store/settings_tables.h"
#include "ui/window.h"

namespace {

using Update = fc::PriceWarningProvider::UpdateType;

std::filesystem::path scratch(const char* name) {
    return bench::scratchFile("fc_warning_bench_", name);
}

// The list of `count` warnings on a window, with the monitor that announces to it.
struct World {
    fc::DB db{scratch("warnings.sqlite3")};
    bench::OfflineLinks links;
    std::shared_ptr<fc::PriceWarningProvider> monitor;
    std::unique_ptr<fc::AppContext> context;
    ui::Window window;
    std::shared_ptr<fc::conditions::PriceWarningListContentVC> list;
    int reloads = 0, rowChanges = 0;
    std::vector<fc::Connection> connections;

    const int count;

    explicit World(int n) : count(n) {
        auto tables = fc::referenceTables();
        for (auto* t : fc::settingsTables()) tables.push_back(t);
        db.createTables(tables);
        auto user = std::make_shared<fc::UserInfo>();
        user->userId = "u1";
        user->token = "t";
        fc::Env::setUserInfo(user);
        (void)db.transaction([&](fc::db::Connection& conn) -> fc::Result<void> {
            for (int i = 0; i < count; ++i) {
                auto w = fc::PriceWarningModel::make();
                w.userId = "u1";
                w.contractCode = "rb27" + std::to_string(i % 50);
                w.contractName = "螺纹27" + std::to_string(i % 50);
                w.maxPrice = 3600 + i;
                w.minPrice = 3400 - i % 100;
                w.remark = "备注" + std::to_string(i);
                if (auto r = conn.insert(fc::PriceWarningModel::table(), w); !r) return r;
            }
            return {};
        });
        monitor = fc::PriceWarningProvider::create(links.hub, db, links.events,
                                                   platform::UserDefaults::standard());
        auto services = bench::linkServices(db, links);
        services.providers.priceWarnings = monitor.get();
        context = std::make_unique<fc::AppContext>(services);
        list = ui::Screen::make<fc::conditions::PriceWarningListContentVC>(*context, false);
        window.setRootScreen(list);
        window.show();
        platform::MainLoop::shared().poll();
        auto& model = list->model();
        connections.push_back(model.reloaded.connect([this] { ++reloads; }));
        connections.push_back(model.inserted.connect([this](int) { ++rowChanges; }));
        connections.push_back(model.removed.connect([this](int) { ++rowChanges; }));
        connections.push_back(model.rowChanged.connect([this](int) { ++rowChanges; }));
    }
    ~World() {
        window.setRootScreen(nullptr);
        platform::MainLoop::shared().poll();
        monitor->reset();
        fc::Env::setUserInfo(nullptr);
    }
    bool holdsAll() const { return list->model().rowCount() == count; }
};

void BM_PriceWarningModifyRedrawsOneRow(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    if (!world.holdsAll()) return state.SkipWithError("the list does not hold every warning");
    const auto& warnings = world.monitor->priceWarnings();
    int n = 0;
    for (auto _ : state) {
        const auto& w = warnings[static_cast<std::size_t>(std::int64_t{n++} * 7919 % world.count)];
        w->maxPrice += 1;
        world.monitor->updated.emit(Update::modify, w);
        platform::MainLoop::shared().poll();
        world.window.widget()->repaint();
    }
    if (world.reloads != 0 || world.rowChanges != n) {
        state.SkipWithError("an announcement changed more than one row");
    }
}
BENCHMARK(BM_PriceWarningModifyRedrawsOneRow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_PriceWarningTriggerRemovesOneRow(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    if (!world.holdsAll()) return state.SkipWithError("the list does not hold every warning");
    auto warnings = world.monitor->priceWarnings();
    int n = 0;
    for (auto _ : state) {
        // A warning near the top leaves (the rows below it move up), then comes back at the end.
        const auto& w = warnings[static_cast<std::size_t>(n++ % 10)];
        world.monitor->updated.emit(Update::trigger, w);
        world.monitor->updated.emit(Update::add, w);
        platform::MainLoop::shared().poll();
        world.window.widget()->repaint();
    }
    if (world.reloads != 0 || world.rowChanges != 2 * n) {
        state.SkipWithError("an announcement changed more than one row");
    }
}
BENCHMARK(BM_PriceWarningTriggerRemovesOneRow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
