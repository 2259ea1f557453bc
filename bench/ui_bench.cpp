// The UI's speed: pushing a screen and painting it for the first time (the budget is one
// 16 ms frame), and what the loop costs while nothing happens (it should sleep).

#include <QtCore/qtimer.h>
#include <QtGui/qimage.h>
#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qapplication.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>

#include "platform/main_loop.h"
#include "shell/base_table_view.h"
#include "shell/base_vc.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace {

// A typical list screen: its title bar and a list of 30 rows.
class ListVC : public fc::BaseVC {
protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("持仓");
        list_ = new fc::BaseTableView(view());
        auto* model = new QStandardItemModel(list_);
        for (int i = 0; i < 30; ++i) {
            model->appendRow(
                new QStandardItem(QStringLiteral("螺纹钢 rb24%1    3612    +1.26%").arg(i)));
        }
        list_->setModel(model);
    }
    void viewDidLayoutSubviews() override {
        const int top = navView()->height();
        list_->setGeometry(0, top, view()->width(), view()->height() - top);
    }

private:
    fc::BaseTableView* list_ = nullptr;
};

void BM_PushScreenAndFirstPaint(benchmark::State& state) {
    ui::Window window;
    auto nav = ui::Screen::make<ui::NavigationController>(ui::Screen::make<ListVC>());
    window.setRootScreen(nav);
    window.show();
    platform::MainLoop::shared().poll();
    QImage frame(390 * 3, 844 * 3, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(3);
    for (auto _ : state) {
        nav->push(ui::Screen::make<ListVC>(), false);
        platform::MainLoop::shared().poll();
        window.widget()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        nav->pop(false);
        platform::MainLoop::shared().poll();
        state.ResumeTiming();
    }
    window.setRootScreen(nullptr);
}
BENCHMARK(BM_PushScreenAndFirstPaint)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// CPU time the process uses while QApplication::exec runs with nothing to do, per idle second.
void BM_IdleLoopCpu(benchmark::State& state) {
    const auto seconds = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
        QApplication::exec();
        cpu += processCpuSeconds() - before;
    }
    state.counters["cpu_ms_per_idle_s"] =
        cpu * 1000 / seconds / static_cast<double>(state.iterations());
}
// One second by default; FC_IDLE_SECONDS=5 measures five.
BENCHMARK(BM_IdleLoopCpu)
    ->Apply([](benchmark::internal::Benchmark* b) {
        const char* env = std::getenv("FC_IDLE_SECONDS");
        b->Arg(env != nullptr ? std::max(1, std::atoi(env)) : 1);
    })
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
