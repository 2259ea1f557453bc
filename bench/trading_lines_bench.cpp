// The price-line canvas of the trading lines over a K-line chart at a phone's pixel size
// (1170 × 2532, 3 pixels a point) with 50 lines, ten of each kind: one step of a drag of the
// current line, from the event to the painted frame (its price changed, its view moved and
// drawn again, the chart and the lines under its old and new place painted), and one quote handed
// to all 50 line views, and one step of a pan that moves all 50. The budgets: 8 ms for a frame at
// 120 Hz, 2 ms for a quote.

#include <QtCore/qcoreapplication.h>
#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_bars.h"
#include "charts/kline_view.h"
#include "charts/price_line_view.h"
#include "drawing/draw_canvas.h"
#include "platform/user_defaults.h"

namespace {

constexpr int kWidth = 390, kHeight = 844, kScale = 3;

fc::RspQuote quoteAt(double last) {
    fc::RspQuote q;
    q.cd = "rb2702";
    q.lp = last;
    q.py = 0;
    return q;
}

struct Scene {
    fc::KLineView view{fc::Preferences(platform::UserDefaults::standard()), fc::RspQuote{}};
    std::unique_ptr<fc::DrawCanvas> canvas;
    std::vector<fc::TimeLineBody> bars = bench::walkBars(1000, "2026-12-01 09:00:00");
    QImage image{kWidth * kScale, kHeight* kScale, QImage::Format_ARGB32_Premultiplied};
    double last = 0;

    Scene() {
        image.setDevicePixelRatio(kScale);
        view.resize(kWidth, kHeight);
        view.show();
        QCoreApplication::processEvents();
        view.reloadModels(bars, true);
        QCoreApplication::processEvents();
        const QRect chart = view.mainWidget().geometry();
        last = bars.back().closePrice.value_or(3500);
        canvas = std::make_unique<fc::DrawCanvas>(std::vector<std::shared_ptr<fc::DrawLineBody>>{},
                                                  quoteAt(last), 20, 0.5);
        canvas->resize(chart.size());
        auto contract = std::make_shared<fc::ContractModel>();
        contract->contractCode = "rb2702";
        canvas->contractLookup = [contract](const std::string&) { return contract; };
        const auto& axis = view.mainChart().leftAxis();
        const double low = axis.axisMinimum(), span = axis.axisMaximum() - low;
        const fc::DrawLineType kinds[] = {
            fc::DrawLineType::conditionOrder, fc::DrawLineType::warning, fc::DrawLineType::stopLoss,
            fc::DrawLineType::positionLine, fc::DrawLineType::pendingLine};
        for (int i = 0; i < 50; ++i) {
            auto line = std::make_shared<fc::DrawLineBody>();
            line->lineType = kinds[i % 5];
            line->orderId = "line" + std::to_string(i);
            line->price = low + span * (0.1 + 0.8 * ((i * 7) % 50) / 50.0);
            line->tickSize = 1;
            line->volume = 1 + i % 3;
            line->direction = i % 2 ? fc::TradeDirection::buy : fc::TradeDirection::sell;
            line->isDown = i % 2 == 0;
            line->hasTriggerLossPrice = i % 2 == 0;
            line->status = i % 5 >= 3 ? fc::DrawLineStatus::finish : fc::DrawLineStatus::await;
            canvas->models.push_back(line);
        }
        canvas->lineType = fc::DrawLineType::conditionOrder;
        canvas->setPriceRange(low, low + span, last);
        canvas->tapLine(0);
        paintAll();
    }

    void paintAll() {
        image.fill(Qt::white);
        view.render(&image);
        QPainter painter(&image);
        painter.translate(view.mainWidget().pos());
        canvas->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    // Paints again what `dirty` (canvas points) covers: the chart under it, the lines over it.
    void repaint(QRect dirty) {
        const QPoint origin = view.mainWidget().pos();
        {
            QPainter painter(&image);
            painter.fillRect(dirty.translated(origin), Qt::white);
        }
        view.render(&image, dirty.translated(origin).topLeft(), QRegion(dirty.translated(origin)),
                    QWidget::DrawChildren);
        QPainter over(&image);
        over.translate(origin);
        canvas->render(&over, dirty.topLeft(), QRegion(dirty), QWidget::DrawChildren);
    }
};

void BM_CurrentLineDragStep(benchmark::State& state) {
    Scene scene;
    auto& canvas = *scene.canvas;
    fc::PriceLineView* view = canvas.lineViews().at(0);
    const double startY = view->geometry().center().y();
    canvas.dragLine(canvas.lineTags().at(0), ui::GestureState::began, {200, startY});
    double dy = 0;
    double step = 1.5;
    for (auto _ : state) {
        if (dy > 60 || dy < -60) step = -step;
        dy += step;
        const QRect before = view->geometry();
        canvas.dragLine(canvas.lineTags().at(0), ui::GestureState::changed, {200, startY + dy});
        scene.repaint(before.united(view->geometry()).adjusted(0, -2, 0, 22));
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(BM_CurrentLineDragStep)->Unit(benchmark::kMillisecond);

void BM_QuoteToFiftyLines(benchmark::State& state) {
    Scene scene;
    auto& canvas = *scene.canvas;
    double last = scene.last;
    for (auto _ : state) {
        last += 1;
        canvas.quote = quoteAt(last);
        canvas.updateQuote();
        benchmark::DoNotOptimize(canvas.lineViews().back()->look());
    }
}
BENCHMARK(BM_QuoteToFiftyLines)->Unit(benchmark::kMicrosecond);

// One step of a pan of the chart: the 50 lines follow the new scale; with the argument 1 they
// keep clear of the chart's axis labels as on a page (the labels looked up again each step).
void BM_ScaleFollowStep(benchmark::State& state) {
    Scene scene;
    auto& canvas = *scene.canvas;
    if (state.range(0)) canvas.keepClearOfLabels(&scene.view.mainWidget());
    const double low = canvas.minPrice, high = canvas.maxPrice;
    double shift = 0, step = 0.5;
    for (auto _ : state) {
        if (shift > 20 || shift < -20) step = -step;
        shift += step;
        canvas.followScale(0, 0, low + shift, high + shift, scene.last);
        benchmark::DoNotOptimize(canvas.lineViews().back()->geometry());
    }
}
BENCHMARK(BM_ScaleFollowStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
