// Opening the contract detail from a row of the quote list: the tap's work on the main loop (the
// detail and its four pages made, the shown page loaded from the warm caches) up to the first
// frame of the shown tab, painted at a phone's pixel size. The goal is under 33 ms (two frames
// at 60 Hz).

#include <QtGui/qimage.h>
#include <QtWidgets/qwidget.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "detail/detail_feature.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "net/data_dispatcher.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "qtplatform/ui_runtime.h"
#include "quotes/drawer_center_vc.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "store/settings_tables.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace {

constexpr int kScale = 3;

std::filesystem::path scratch(const char* name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("fc_detail_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    std::filesystem::remove(path);
    return path;
}

void fill(fc::DB& db) {
    auto tables = fc::referenceTables();
    for (auto* t : fc::settingsTables()) tables.push_back(t);
    db.createTables(tables);
    std::vector<fc::ContractModel> contracts;
    for (int i = 0; i < 40; ++i) {
        fc::ContractModel c;
        c.productCode = "rb";
        c.productId = "rb";
        c.productName = "螺纹钢";
        c.contractCode = "rb" + std::to_string(2701 + i);
        c.contractId = c.contractCode;
        c.contractName = "螺纹钢" + std::to_string(2701 + i);
        c.exchangeId = "SHFE";
        c.precisions = 0;
        c.tickSize = "1";
        contracts.push_back(std::move(c));
    }
    std::vector<fc::ExchangeModel> exchanges{{"SHFE", "SHFE", "上期所"}};
    (void)db.transaction([&](fc::db::Connection& conn) {
        if (auto r = fc::ExchangeModel::replaceRows(conn, exchanges); !r) return r;
        return fc::ContractModel::replaceRows(conn, contracts);
    });
}

void BM_RowTapToFirstFrame(benchmark::State& state) {
    fc::DB db(scratch("detail.sqlite3"));
    fill(db);
    fc::Socket market([] { return std::string("ws://127.0.0.1:1/"); }, fc::SocketType::market,
                      platform::MainLoop::shared());
    fc::Socket trade([] { return std::string("ws://127.0.0.1:1/"); }, fc::SocketType::trade,
                     platform::MainLoop::shared());
    fc::DataDispatcher hub(market, trade, platform::MainLoop::shared(), fc::DataCache::shared());
    fc::registerDetailFeature(fc::ShellEnv::router(), hub, db);

    ui::Window window;
    auto home = ui::Screen::make<fc::DrawerCenterVC>(hub, db);
    auto nav = ui::Screen::make<ui::NavigationController>(home);
    fc::ShellEnv::setNavigationController(nav);
    window.setRootScreen(nav);
    window.show();
    platform::MainLoop::shared().poll();
    home->selectExchange(fc::ExchangeModel::find("SHFE", db));
    platform::MainLoop::shared().poll();

    QImage frame(window.widget()->width() * kScale, window.widget()->height() * kScale,
                 QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(kScale);
    int row = 0;
    for (auto _ : state) {
        home->openContract(row++ % 10);
        platform::MainLoop::shared().poll();
        window.widget()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());

        state.PauseTiming();
        nav->popToRoot(false);
        platform::MainLoop::shared().poll();
        state.ResumeTiming();
    }
    window.setRootScreen(nullptr);
    fc::ShellEnv::reset();
    fc::ShellEnv::router().clear();
}
BENCHMARK(BM_RowTapToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::UiRuntime runtime(argc, argv, {.platform = "offscreen", .desktopServices = false});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
