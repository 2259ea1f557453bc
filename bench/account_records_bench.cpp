// The account records' screens: a settlement statement of 100 positions and 300 deals laid out
// and painted for the first time, and a trade-log day of 20,000 lines opened in the viewer and
// painted (the budget of each is one 16 ms frame of main-loop time).

#include <QtGui/qimage.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "net/time_server.h"
#include "net/trade_log.h"
#include "platform/main_loop.h"
#include "settings/bill_view.h"
#include "settings/exchange_log_vc.h"
#include "shell/app_context.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;

// Each position goes into both the record and the collect list, and every third deal also into the
// offset list, so the bill carries 200 position entries and 400 deal entries in all. The values
// depend only on the index, which gives every run the same text to lay out.
fc::RspBalanceBill bigStatement() {
    fc::RspBalanceBill bill;
    bill.userLoginName = "demo1";
    bill.settleTime = "2026-12-15";
    bill.userFund = fc::RspAccount{};
    bill.userFund->riskDegree = "12.5";
    for (int i = 0; i < 100; ++i) {
        fc::RspPosition p;
        // The remainder by 12 cycles the codes from rb2410 to rb2421, so i = 12 is rb2410 again
        // and the 100 positions share twelve contracts.
        p.contractCode = "rb24" + std::to_string(10 + i % 12);
        p.exchangeId = "SHFE";
        p.createTime = "2026-12-14 10:05:00";
        p.direction = i % 2 ? fc::Direction::sell : fc::Direction::buy;
        p.directionName = i % 2 ? "卖" : "买";
        p.volume = 1 + i % 5;
        p.tradePrice = "3612.5";
        p.settlementPrice = "3620";
        p.basePositionGainLoss = std::to_string(i * 10) + ".25";
        p.systemMargin = "12345.67";
        bill.positionRecordList.push_back(p);
        bill.positionCollectList.push_back(p);
    }
    for (int i = 0; i < 300; ++i) {
        fc::RspDeal d;
        d.contractCode = "au2506";
        d.exchangeId = "SHFE";
        d.createTime = "2026-12-15 09:31:" + std::to_string(10 + i % 50);
        d.directionName = "买";
        d.tradePrice = "612.34";
        d.volume = 1;
        d.openOffsetName = i % 2 ? "平仓" : "开仓";
        d.systemFee = "3.5";
        d.closeProfit = "120";
        d.tradeCode = "T2026121500" + std::to_string(1000 + i);
        bill.dealRecordList.push_back(d);
        if (i % 3 == 0) bill.offsetDealRecordList.push_back(d);
    }
    return bill;
}

void BM_StatementLayoutAndFirstPaint(benchmark::State& state) {
    const auto bill = bigStatement();
    QWidget host;
    host.resize(390, 700);
    QImage frame(390 * 3, 700 * 3, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(3);
    for (auto _ : state) {
        auto* view = new fc::settings::BillView(&host);
        view->resize(390, 700);
        view->setBill(bill);
        view->layoutBill();
        host.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        // Deleting the view takes it out of the host, so the next pass lays out a new view and
        // paints it alone; the pause keeps that teardown out of the measured time.
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatementLayoutAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_TradeLogDayOpen(benchmark::State& state) {
    const fs::path root =
        fs::temp_directory_path() / ("fc-trade-log-bench-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could add its lines to this day.
    fs::remove_all(root);
    {
        // The writer is closed and goes out of scope before the second log opens the same root,
        // and both are given the same name, "bench".
        fc::TradeLog writer(root, [] { return std::optional<std::string>("bench"); });
        for (int i = 0; i < 20000; ++i) {
            writer.write("开仓 - 合约 rb2410 买入 " + std::to_string(i % 9 + 1) +
                         " 手，委托价 3612，委托号 " + std::to_string(100000 + i));
        }
        writer.close();
    }
    fc::TradeLog log(root, [] { return std::optional<std::string>("bench"); });
    fc::AppContext context(fc::AppContext::Services{
        .loop = &platform::MainLoop::shared(),
        .clock = &fc::TimeServer::shared(),
        .tradeLog = &log,
    });
    ui::Window window;
    auto screen = ui::Screen::make<fc::settings::ExchangeLogVC>(context);
    auto nav = ui::Screen::make<ui::NavigationController>(screen);
    window.setRootScreen(nav);
    window.show();
    platform::MainLoop::shared().poll();
    QImage frame(390 * 3, 844 * 3, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(3);
    for (auto _ : state) {
        // Opening the day and painting it are both timed; building the screen and showing the
        // window are done once beforehand.
        screen->chooseDay(0);
        window.widget()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    // Reports the lines the model holds after the last pass, so a run that loaded fewer than the
    // 20,000 written shows it.
    state.counters["lines"] = double(screen->model().lines().size());
    // Takes the screens out of the window while the context and log they were built over are still
    // alive.
    window.setRootScreen(nullptr);
    fs::remove_all(root);
}
BENCHMARK(BM_TradeLogDayOpen)->Unit(benchmark::kMillisecond);

}  // namespace
