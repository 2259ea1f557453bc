// Analysis lines on the time-line page: drawn by taps on the day shown, kept with that day and
// hidden while an earlier day is shown.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "charts/stock_info_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/timeline_vc.h"
#include "drawing/analysis_canvas.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/analysis_tool_bar.h"
#include "model/reference_tables.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "store/draw_line_analysis_model.h"
#include "store/global.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"
#include "timeline_fixture.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc::testing {
namespace {

class TimelineAnalysisTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        Global::loadLineSettings();
        Global::tradingCalendar() = TradingCalendar{{"rb", decemberDays()}};
        setServerTime("2026-12-15 10:05:10");
        provider = std::make_shared<AnalysisLineProvider>(db, [] { return std::string("u1"); });
        ShellEnv::router().provide<AnalysisLineProvider>(provider);
    }
    void TearDown() override {
        advance(1s);
        page.reset();
        window.setRootScreen(nullptr);
        ScreenFixture::TearDown();
    }

    // The page of rb2701 with today's minutes from 09:00 to 10:05 and four earlier days.
    void open() {
        ShellEnv::navigation().setCurrentContract(contractCell("rb2701"));
        showStack();
        page = pushScreen(ui::Screen::make<TimelineVC>(context(), history));
        processUntilIdle();
        std::vector<TimeLineBody> today;
        for (int m = 0; m < 66; ++m) {
            char minute[6];
            std::snprintf(minute, sizeof minute, "%02d:%02d", 9 + m / 60, m % 60);
            today.push_back(bar("2026-12-15", minute, 3500 + 3 * std::sin(m / 6.0), 3500));
        }
        history->answer(std::nullopt, todayAnswer(today, "rb2701"), "rb2701");
        for (const char* day : {"2026-12-14", "2026-12-11", "2026-12-10", "2026-12-09"}) {
            std::vector<TimeLineBody> bars;
            for (int m = 0; m < 30; ++m) {
                bars.push_back(bar(day, std::string(day) + " 14:" + std::to_string(30 + m) + ":00",
                                   3480, 3480));
            }
            history->answer(std::string(day) + " 15:00:00", earlierAnswer(bars), "rb2701");
        }
        advance(1s);
        page->drawingDisplaySource = [] {
            return std::vector<DrawingDisplaySetting>{{DrawingDisplayItem::analysisLine, 1}};
        };
        page->drawingDisplayChanged();
        page->startDrawing(true, DrawLineType::analysisLine);
        processUntilIdle();
    }
    DrawAnalysisCanvas& canvas() { return *page->drawAnalysisView()->canvas(); }

    std::shared_ptr<AnalysisLineProvider> provider;
    std::shared_ptr<FakeHistory> history = std::make_shared<FakeHistory>();
    std::shared_ptr<TimelineVC> page;
};

TEST_F(TimelineAnalysisTest, ALineIsDrawnAtTheTappedPlacesOfTheDayShown) {
    open();
    auto& bar = *page->drawAnalysisView()->analysisView();
    ASSERT_TRUE(bar.isVisible());
    ASSERT_GT(canvas().height(), 100);
    // The tool bar lies over the chart and leaves the quote strip under it free.
    QWidget* top = window.widget();
    const QWidget& strip = *page->stockInfoView();
    ASSERT_GT(strip.height(), 0);
    EXPECT_LE(bar.mapTo(top, QPoint(0, bar.height())).y(), strip.mapTo(top, QPoint(0, 0)).y());
    savePicture("timeline-analysis-tool-bar");
    driver().tap(bar.cell(0));
    driver().tap(driver().byText("趋势线"));
    const QPoint a(60, 60), b(200, 90);
    driver().tap(&canvas(), a);
    driver().tap(&canvas(), b);
    processUntilIdle();

    ASSERT_EQ(provider->lines().size(), 1u);
    auto line = provider->lines()[0];
    EXPECT_TRUE(line->isDone);
    EXPECT_EQ(line->isTimeLine, true);
    EXPECT_EQ(line->tradeDate, page->drawAnalysisView()->tradeDate);
    ASSERT_EQ(line->linePoints.size(), 2u);
    EXPECT_EQ(line->linePoints[0].x, a.x());
    // Each point keeps the minute under it, and is drawn back under the finger, on that minute.
    EXPECT_TRUE(line->linePoints[0].date);
    const QPointF back = canvas().screenPoint(line->linePoints[1]);
    EXPECT_NEAR(back.x(), b.x(), 1);
    EXPECT_NEAR(back.y(), b.y(), 1e-6);
    EXPECT_EQ(DrawLineAnalysisModel::query(std::nullopt, db).size(), 1u);

    // A line stored with screen places alone, as lines were before, is drawn at them.
    auto before = std::make_shared<DrawLineAnalysisBody>(*line);
    before->lineId = "stored-before";
    before->isSelect = false;
    before->linePoints = {{80, line->linePoints[0].y, std::nullopt},
                          {150, line->linePoints[1].y, std::nullopt}};
    provider->addLine(before);
    page->drawAnalysisView()->reloadLines(true);
    ASSERT_EQ(canvas().layers().size(), 2u);
    EXPECT_DOUBLE_EQ(canvas().screenPoint(before->linePoints[0]).x(), 80);
    EXPECT_DOUBLE_EQ(canvas().screenPoint(before->linePoints[1]).x(), 150);
    provider->deleteLine(*before);
    page->drawAnalysisView()->reloadLines(true);

    // An earlier day shows no analysis line; today again shows it.
    page->changeDayBack(true);
    advance(1s);
    EXPECT_TRUE(canvas().layers().empty());
    page->changeDayBack(false);
    advance(1s);
    EXPECT_EQ(canvas().layers().size(), 1u);
}

// A horizontal line drawn before the page is laid out again (another window size) stands at its
// price on the chart's new scale at once, with its label.
// Esc on the tool bar leaves the analysis mode and keeps the page; the next Esc leaves it.
TEST_F(TimelineAnalysisTest, EscClosesTheToolBarBeforeItLeavesThePage) {
    open();
    auto& bar = *page->drawAnalysisView()->analysisView();
    ASSERT_TRUE(bar.isVisible());
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(page->drawAnalysisView()->isUserInteractionEnabled());
    EXPECT_EQ(nav->top(), page.get());
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_NE(nav->top(), page.get());
}

TEST_F(TimelineAnalysisTest, AHorizontalLineKeepsItsPriceWhenThePageIsLaidOutAgain) {
    open();
    auto& bar = *page->drawAnalysisView()->analysisView();
    driver().tap(bar.cell(0));
    driver().tap(driver().byText("水平线"));
    driver().tap(&canvas(), QPoint(canvas().width() / 3, 80));
    processUntilIdle();
    ASSERT_EQ(provider->lines().size(), 1u);
    const double price = provider->lines()[0]->linePoints.at(0).y;
    TimeLineView& chart = *page->timeLineView();
    QWidget* top = window.widget();
    // Where the line is drawn, and where the chart's axis puts its price, on the canvas.
    auto drawnAt = [&] {
        const auto& layers = canvas().layers();
        EXPECT_EQ(layers.size(), 1u);
        if (layers.empty() || !layers[0] || layers[0]->strokes().empty()) return -1.0;
        return layers[0]->strokes().front().path.boundingRect().center().y();
    };
    auto onAxis = [&] {
        const auto px = chart.priceChart().pixelForValues(0, price);
        const QPointF onTop =
            QPointF(chart.priceWidget().mapTo(top, QPoint(0, 0))) + QPointF(0, px.y);
        return onTop.y() - canvas().mapTo(top, QPoint(0, 0)).y();
    };
    EXPECT_NEAR(drawnAt(), onAxis(), 0.5);
    const ui::Size phone = ui::Window::phoneSize;
    for (const ui::Size size : {ui::Size{430, 932}, ui::Size{375, 667}, phone}) {
        window.resize(size);
        processUntilIdle();
        EXPECT_NEAR(drawnAt(), onAxis(), 0.5) << size.width << "x" << size.height;
        advance(1s);
        EXPECT_NEAR(drawnAt(), onAxis(), 0.5)
            << size.width << "x" << size.height << ", a second on";
    }
    savePicture("timeline-analysis-line-after-resizes");
}

}  // namespace
}  // namespace fc::testing
