// The analysis canvas over a K-line chart at a phone's pixel size (1170 × 2532, 3 pixels a
// point), antialiased, with 50 lines of the five kinds (golden sections labelled): one step of a
// whole-line drag and one of a handle drag, each from the event to the painted frame: the dragged
// layer is drawn again, the chart and the lines under its old and new place are painted; the
// other lines keep their paths. The budget of a frame at 120 Hz is 8 ms.

#include <QtCore/qcoreapplication.h>
#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "bench_bars.h"
#include "charts/kline_view.h"
#include "drawing/analysis_canvas.h"
#include "drawing/point_view.h"
#include "platform/user_defaults.h"

namespace {

constexpr int kWidth = 390, kHeight = 844, kScale = 3;

// The chart page's part: bars to screen points and back.
struct ChartDelegate : fc::DrawLineAnalysisDelegate {
    fc::KLineView* view = nullptr;
    std::optional<fc::AnalysisPoint> touchPointGetModel(double x, double y, double price) override {
        auto bar = view->valueForPoint(QPointF(x, y));
        if (!bar) return std::nullopt;
        return fc::AnalysisPoint{0, price, bar->time};
    }
    QPointF getPixelForValues(const std::optional<std::string>& date, double price) override {
        return view->lastCandlePoint(date, price).value_or(QPointF());
    }
};

struct Scene {
    fc::KLineView view{fc::Preferences(platform::UserDefaults::standard()), fc::RspQuote{}};
    ChartDelegate delegate;
    std::unique_ptr<fc::DrawAnalysisCanvas> canvas;
    std::vector<fc::TimeLineBody> bars = bench::walkBars(1000, "2026-12-01 09:00:00");
    QImage image{kWidth * kScale, kHeight* kScale, QImage::Format_ARGB32_Premultiplied};

    Scene() {
        image.setDevicePixelRatio(kScale);
        view.resize(kWidth, kHeight);
        view.show();
        QCoreApplication::processEvents();
        view.reloadModels(bars, true);
        QCoreApplication::processEvents();
        delegate.view = &view;
        const QRect chart = view.mainWidget().geometry();
        canvas = std::make_unique<fc::DrawAnalysisCanvas>(false, 20, 0.5, &delegate);
        canvas->resize(chart.size());
        const auto& axis = view.mainChart().leftAxis();
        canvas->minPrice = axis.axisMinimum();
        canvas->maxPrice = axis.axisMaximum();

        // 50 lines on the visible bars, ten of each kind.
        std::vector<std::string> visible;
        for (const auto& bar : bars) {
            if (delegate.getPixelForValues(bar.time, 0) != QPointF()) visible.push_back(*bar.time);
        }
        const double low = canvas->minPrice, span = canvas->maxPrice - canvas->minPrice;
        auto point = [&](std::size_t i, double f) {
            return fc::AnalysisPoint{0, low + span * f, visible[i % visible.size()]};
        };
        for (int i = 0; i < 50; ++i) {
            auto line = std::make_shared<fc::DrawLineAnalysisBody>();
            const auto kind = static_cast<fc::DrawAnalysisType>(i % 5);
            line->lineType = kind;
            line->isDone = true;
            line->precision = 0;
            line->tickSize = 1;
            line->lineStyle = fc::DrawLineAnalysisStyle::straight;
            line->goldRatios = {0.191, 0.382, 0.5, 0.618, 0.809};
            line->goldRatioSelects = {true, true, true, true, true};
            const std::size_t n = kind == fc::DrawAnalysisType::straight  ? 1
                                  : kind == fc::DrawAnalysisType::passage ? 3
                                  : kind == fc::DrawAnalysisType::broken  ? 6
                                                                          : 2;
            for (std::size_t j = 0; j < n; ++j) {
                const auto k = static_cast<std::size_t>(i);
                const auto level = static_cast<double>((k * 7 + j * 13) % 17);
                line->linePoints.push_back(point(k * 3 + j * 7, 0.2 + 0.6 * level / 17.0));
            }
            canvas->models.push_back(line);
        }
        canvas->setPriceRange(canvas->minPrice, canvas->maxPrice, 0);
        paintAll();
    }

    // Selects line `i` as a tap would, with its handles.
    void select(std::size_t i) {
        auto& line = canvas->models[i];
        line->isSelect = true;
        canvas->removePointViews();
        canvas->setPriceRange(canvas->minPrice, canvas->maxPrice, 0);
        canvas->showPointViews(line->linePoints.front(), line, false);
    }

    void paintAll() {
        image.fill(Qt::white);
        view.render(&image);
        QPainter painter(&image);
        painter.translate(view.mainWidget().pos());
        canvas->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    // One step: `move` redraws `layer`; then what it made dirty is painted again, the chart
    // under it first, the canvas (layers and handles) over it.
    void step(fc::AnalysisDrawLineLayer& layer, const std::function<void()>& move) {
        const QRectF before = layer.bounds();
        move();
        const QRect dirty = before.united(layer.bounds()).toAlignedRect().adjusted(-8, -8, 8, 8);
        const QPoint origin = view.mainWidget().pos();
        {
            QPainter painter(&image);
            painter.fillRect(dirty.translated(origin), Qt::white);
        }
        // A region renders with its top-left corner at the target offset.
        view.render(&image, dirty.translated(origin).topLeft(), QRegion(dirty.translated(origin)),
                    QWidget::DrawChildren);
        QPainter over(&image);
        over.translate(origin);
        canvas->render(&over, dirty.topLeft(), QRegion(dirty), QWidget::DrawChildren);
    }
};

void BM_WholeLineDragStep(benchmark::State& state) {
    Scene scene;
    scene.select(3);  // a golden section, labelled
    auto& canvas = *scene.canvas;
    canvas.panLine(ui::GestureState::began, {}, {200, 200});
    double dy = 0;
    double step = 1.5;
    for (auto _ : state) {
        if (dy > 60 || dy < -60) step = -step;
        dy += step;
        scene.step(*canvas.currentLayer(), [&] {
            canvas.panLine(ui::GestureState::changed, {0, dy}, {200, 200 + dy});
        });
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(BM_WholeLineDragStep)->Unit(benchmark::kMillisecond);

void BM_HandleDragStep(benchmark::State& state) {
    Scene scene;
    scene.select(1);  // a trend line running both ways
    auto& canvas = *scene.canvas;
    fc::PointView* handle = canvas.pointViews().at(1);
    const QPointF start = handle->geometry().center();
    double dx = 0;
    double step = 2;
    handle->onPan(*handle, ui::GestureState::began, start);
    for (auto _ : state) {
        if (dx > 60 || dx < -60) step = -step;
        dx += step;
        scene.step(*canvas.layers().at(1), [&] {
            handle->onPan(*handle, ui::GestureState::changed, start + QPointF(dx, dx / 2));
        });
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(BM_HandleDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
