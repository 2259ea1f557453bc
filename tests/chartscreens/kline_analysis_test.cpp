// Analysis lines on the K-line page, drawn as a person does: a kind chosen on the tool bar, the
// points placed by taps on the chart; selected, moved, reshaped, locked, restyled and deleted;
// kept per user, contract and cycle across a new store.

#include <QtGui/qimage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "charts/dotter_timer.h"
#include "charts/kline_view.h"
#include "charts/stock_info_view.h"
#include "chartscreens/kline_fakes.h"
#include "chartscreens/kline_vc.h"
#include "drawing/analysis_canvas.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/analysis_pickers.h"
#include "drawing/analysis_tool_bar.h"
#include "drawing/point_view.h"
#include "model/reference_tables.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/draw_line_analysis_model.h"
#include "store/global.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"
#include "ui/chart/chart_renderer.h"
#include "ui/hud.h"
#include "ui/popover.h"

namespace fc {
namespace {

using namespace std::chrono_literals;

class KlineAnalysisTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        Global::loadLineSettings();
        Global::tradingCalendar() = klineCalendar();
        setKlineNow("2026-12-15 10:00:35");
        ShellEnv::navigation().setCurrentContract(klineRow("rb2705"));
        provider = std::make_shared<AnalysisLineProvider>(db, [this] { return user; });
        ShellEnv::router().provide<AnalysisLineProvider>(provider);
    }
    void TearDown() override {
        advance(1s);
        ScreenFixture::TearDown();
    }

    // The page with 60 one-minute bars, in the analysis mode.
    std::shared_ptr<KlineVC> openDrawing() {
        if (!nav) showStack();
        auto vc = pushScreen(ui::Screen::make<KlineVC>(context(), history));
        processUntilIdle();
        history->answer(klineBars("2026-12-15 09:01:00", 60, 60));
        advance(300ms);
        vc->drawingDisplaySource = [this] {
            return std::vector<DrawingDisplaySetting>{{DrawingDisplayItem::analysisLine, shown}};
        };
        vc->prepareForAppear();
        vc->startDrawing(true, DrawLineType::analysisLine);
        processUntilIdle();
        return vc;
    }
    static DrawAnalysisCanvas& canvasOf(KlineVC& vc) { return *vc.drawAnalysisView().canvas(); }
    static DrawLineAnalysisButtonsView& barOf(KlineVC& vc) {
        return *vc.drawAnalysisView().analysisView();
    }
    static std::string barTime(int i) {
        return formatDate(
            *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-12-15 09:01:00") + std::chrono::minutes(i),
            "yyyy-MM-dd HH:mm:ss");
    }
    // On bar `bar` (on its centre or just right of it, where the cross-hair reads that bar),
    // `fraction` of the way down the drawing band.
    static QPoint pointAt(KlineVC& vc, int bar, double fraction) {
        auto& canvas = canvasOf(vc);
        const double y = canvas.safeTop + fraction * (canvas.height() - canvas.safeTop);
        const double x = vc.getPixelForValues(barTime(bar), 0).x();
        EXPECT_GT(x, 0);
        EXPECT_LT(y + canvas.y(), barOf(vc).y()) << "under the tool bar";
        return QPoint(static_cast<int>(std::ceil(x)), static_cast<int>(std::lround(y)));
    }
    void choose(KlineVC& vc, const char* kind) {
        driver().tap(barOf(vc).cell(0));
        driver().tap(driver().byText(kind));
        processUntilIdle();
    }
    void tapChart(KlineVC& vc, QPoint at) {
        driver().tap(&canvasOf(vc), at);
        processUntilIdle();
    }
    std::vector<DrawLineAnalysisBody> stored() {
        return DrawLineAnalysisModel::query(std::nullopt, db);
    }
    const DrawLineAnalysisBody* storedLine(const std::string& id) {
        static std::vector<DrawLineAnalysisBody> rows;
        rows = stored();
        for (const auto& row : rows) {
            if (row.lineId == id) return &row;
        }
        return nullptr;
    }

    std::optional<std::string> user = "u1";
    int shown = 1;
    std::shared_ptr<AnalysisLineProvider> provider;
    std::shared_ptr<FakeKLineHistory> history = std::make_shared<FakeKLineHistory>();
};

TEST_F(KlineAnalysisTest, EachKindIsDrawnByTapsAndStoredOnItsContractAndCycle) {
    auto vc = openDrawing();
    ASSERT_TRUE(barOf(*vc).isVisible());
    // The tool bar lies over the chart and leaves the quote strip under it free.
    QWidget* top = window.widget();
    const QWidget& strip = *vc->stockInfoView();
    ASSERT_GT(strip.height(), 0);
    EXPECT_LE(barOf(*vc).mapTo(top, QPoint(0, barOf(*vc).height())).y(),
              strip.mapTo(top, QPoint(0, 0)).y());

    choose(*vc, "水平线");
    tapChart(*vc, pointAt(*vc, 40, 0.02));
    ASSERT_EQ(provider->lines().size(), 1u);
    auto flat = provider->lines()[0];
    EXPECT_TRUE(flat->isDone);
    EXPECT_EQ(flat->linePoints[0].date, barTime(40));
    EXPECT_EQ(flat->linePoints[0].x, 0);
    EXPECT_EQ(flat->contractCode, "rb2705");
    EXPECT_EQ(flat->cycleModel->description(), "1分钟");
    EXPECT_EQ(flat->userId, "u1");
    EXPECT_EQ(canvasOf(*vc).pointViews().size(), 1u);
    tapChart(*vc, pointAt(*vc, 10, 0.45));  // a tap beside the complete line deselects it
    EXPECT_FALSE(flat->isSelect);
    EXPECT_TRUE(canvasOf(*vc).pointViews().empty());

    choose(*vc, "趋势线");
    tapChart(*vc, pointAt(*vc, 5, 0.2));
    tapChart(*vc, pointAt(*vc, 20, 0.3));
    choose(*vc, "通道线");
    tapChart(*vc, pointAt(*vc, 25, 0.15));
    tapChart(*vc, pointAt(*vc, 35, 0.15));
    tapChart(*vc, pointAt(*vc, 30, 0.3));
    choose(*vc, "黄金率");
    tapChart(*vc, pointAt(*vc, 42, 0.2));
    tapChart(*vc, pointAt(*vc, 55, 0.4));
    choose(*vc, "折线");
    ASSERT_TRUE(barOf(*vc).brokenLineToolsView());
    tapChart(*vc, pointAt(*vc, 45, 0.5));
    tapChart(*vc, pointAt(*vc, 50, 0.6));
    tapChart(*vc, pointAt(*vc, 57, 0.52));
    driver().tap(driver().byText("保存画线"));
    processUntilIdle();

    ASSERT_EQ(provider->lines().size(), 5u);
    std::vector<std::size_t> counts;
    for (const auto& line : provider->lines()) {
        EXPECT_TRUE(line->isDone);
        counts.push_back(line->linePoints.size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 2, 3}));
    EXPECT_EQ(stored().size(), 5u);
    // The broken line stays selected with its handles: the picture shows them.
    EXPECT_EQ(canvasOf(*vc).pointViews().size(), 3u);
    for (const auto& layer : canvasOf(*vc).layers()) EXPECT_FALSE(layer->strokes().empty());
    expectReadable();
    savePicture("kline-analysis-lines");
    applyTheme(false);
    processUntilIdle();
    savePicture("kline-analysis-lines-light");
    applyTheme(true);

    // A new store finds the lines again on this contract and cycle; another user sees none.
    auto again = std::make_shared<AnalysisLineProvider>(db, [] { return std::string("u1"); });
    EXPECT_EQ(again->lines().size(), 5u);
    for (const auto& line : again->lines()) EXPECT_FALSE(line->isSelect);
    user = "u2";
    vc->drawAnalysisView().reloadLines(true);
    EXPECT_TRUE(canvasOf(*vc).layers().empty());
    user = "u1";
    vc->drawAnalysisView().reloadLines(true);
    EXPECT_EQ(canvasOf(*vc).layers().size(), 5u);
    // Another cycle shows none of them.
    vc->drawAnalysisView().cycleModel = klineCycle(5, KlineCycleUnit::minute);
    vc->drawAnalysisView().reloadLines(true);
    EXPECT_TRUE(canvasOf(*vc).layers().empty());
    vc->drawAnalysisView().cycleModel = klineCycle(1, KlineCycleUnit::minute);
    // The display item off hides them; on shows them again.
    shown = 0;
    vc->drawingDisplayChanged();
    EXPECT_TRUE(canvasOf(*vc).layers().empty());
    shown = 1;
    vc->drawingDisplayChanged();
    EXPECT_EQ(canvasOf(*vc).layers().size(), 5u);
}

TEST_F(KlineAnalysisTest, ALineIsSelectedMovedReshapedLockedRestyledAndDeleted) {
    auto vc = openDrawing();
    choose(*vc, "趋势线");
    const QPoint a = pointAt(*vc, 10, 0.2);
    const QPoint b = pointAt(*vc, 30, 0.2);
    tapChart(*vc, a);
    tapChart(*vc, b);
    auto line = provider->lines().at(0);
    const std::string id = *line->lineId;
    tapChart(*vc, pointAt(*vc, 50, 0.45));  // deselect
    EXPECT_FALSE(line->isSelect);

    // A tap on the line selects it; its handles show, none current.
    const QPoint middle = pointAt(*vc, 20, 0.2);
    tapChart(*vc, middle);
    EXPECT_TRUE(line->isSelect);
    ASSERT_EQ(canvasOf(*vc).pointViews().size(), 2u);
    EXPECT_FALSE(canvasOf(*vc).currentPointView());
    EXPECT_EQ(barOf(*vc).model, line);

    // The whole line moves down; the drop is stored.
    const double before = line->linePoints[0].y;
    driver().drag(&canvasOf(*vc), middle, middle + QPoint(0, 40));
    processUntilIdle();
    EXPECT_LT(line->linePoints[0].y, before);
    EXPECT_EQ(line->linePoints[0].date, barTime(10));
    EXPECT_DOUBLE_EQ(storedLine(id)->linePoints[0].y, line->linePoints[0].y);

    // A handle dragged sideways takes the bar under it; stored when the drag ends.
    PointView* second = canvasOf(*vc).pointViews().at(1);
    const QPoint handle = second->geometry().center();
    driver().drag(second, QPoint(7, 7), QPoint(7, 7) + (pointAt(*vc, 40, 0.1) - handle));
    processUntilIdle();
    EXPECT_EQ(line->linePoints[1].date, barTime(40));
    EXPECT_EQ(storedLine(id)->linePoints[1].date, barTime(40));

    // Locked: the drag is refused, the handles are square dots.
    auto& trend = static_cast<AnalysisDrawTendencyLineLayer&>(*canvasOf(*vc).layers().at(0));
    const QPoint onLine = ((trend.startPoint() + trend.endPoint()) / 2).toPoint();
    tapChart(*vc, pointAt(*vc, 55, 0.45));
    tapChart(*vc, onLine);
    ASSERT_TRUE(line->isSelect);
    driver().tap(barOf(*vc).lockButton());
    processUntilIdle();
    EXPECT_FALSE(line->isChange);
    EXPECT_FALSE(storedLine(id)->isChange);
    const auto points = line->linePoints;
    driver().drag(&canvasOf(*vc), onLine, onLine + QPoint(0, 40));
    processUntilIdle();
    EXPECT_EQ(line->linePoints, points);
    for (auto* h : canvasOf(*vc).pointViews()) EXPECT_FALSE(h->isChange);
    driver().tap(barOf(*vc).lockButton());
    EXPECT_TRUE(line->isChange);

    // Restyled from the colour picker: stored at once.
    driver().tap(barOf(*vc).cell(1));
    auto* colours = dynamic_cast<DrawLineAnalysisColorsView*>(
        barOf(*vc).popover() ? barOf(*vc).popover()->content() : nullptr);
    ASSERT_TRUE(colours);
    driver().tap(colours->buttons()[2]);
    processUntilIdle();
    EXPECT_EQ(storedLine(id)->lineColor, DrawLineAnalysisColors::green);

    // Deleted from the list, the chart and the table.
    driver().tap(barOf(*vc).deleteButton());
    processUntilIdle();
    EXPECT_TRUE(provider->lines().empty());
    EXPECT_TRUE(canvasOf(*vc).layers().empty());
    EXPECT_TRUE(stored().empty());
}

// On a computer's keyboard Esc steps back one thing at a time: the kind picker, then the tool bar
// with the analysis mode (as the bar's highlighted button does), and only then the page. Enter
// does nothing on the tool bar.
TEST_F(KlineAnalysisTest, EscClosesThePickerThenTheToolBarAndOnlyThenLeavesThePage) {
    auto vc = openDrawing();
    auto& bar = barOf(*vc);
    const auto inMode = [&] {
        const auto& buttons = vc->navButtonTypes();
        return bar.isVisible() && vc->drawAnalysisView().isUserInteractionEnabled() &&
               std::find(buttons.begin(), buttons.end(), NavButtonType::analysisSelect) !=
                   buttons.end();
    };
    ASSERT_TRUE(inMode());
    driver().key(Qt::Key_Return, QStringLiteral("\r"));
    advance(1s);
    EXPECT_TRUE(inMode());
    EXPECT_EQ(nav->top(), vc.get());

    driver().tap(bar.cell(0));
    ASSERT_TRUE(bar.popover());
    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_FALSE(bar.popover());
    EXPECT_TRUE(inMode());

    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(vc->drawAnalysisView().isUserInteractionEnabled());
    const auto& buttons = vc->navButtonTypes();
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), NavButtonType::analysisSelect),
              buttons.end());
    EXPECT_EQ(nav->top(), vc.get());
    savePicture("kline-analysis-closed-by-esc");

    driver().key(Qt::Key_Escape);
    advance(1s);
    EXPECT_NE(nav->top(), vc.get());
}

TEST_F(KlineAnalysisTest, ABrokenLineRecallsAPointAtOnceAndCancelsWhole) {
    auto vc = openDrawing();
    choose(*vc, "折线");
    for (int bar : {10, 20, 30, 40}) tapChart(*vc, pointAt(*vc, bar, bar % 20 ? 0.1 : 0.3));
    auto line = provider->lines().at(0);
    const std::string id = *line->lineId;
    EXPECT_FALSE(line->isDone);
    EXPECT_EQ(storedLine(id)->linePoints.size(), 4u);
    // The last point's handle is current: the recall button shows.
    ASSERT_TRUE(canvasOf(*vc).currentPointView());
    driver().tap(canvasOf(*vc).pointViews().at(2));
    EXPECT_TRUE(barOf(*vc).recallButton()->isVisible());
    driver().tap(barOf(*vc).recallButton());
    processUntilIdle();
    EXPECT_EQ(line->linePoints.size(), 3u);
    EXPECT_EQ(storedLine(id)->linePoints.size(), 3u);  // a restart keeps the recall
    EXPECT_EQ(canvasOf(*vc).currentPointView(), canvasOf(*vc).pointViews().at(1));

    driver().tap(driver().byText("取消画线"));
    processUntilIdle();
    EXPECT_TRUE(provider->lines().empty());
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(barOf(*vc).brokenLineToolsView());
}

TEST_F(KlineAnalysisTest, LinesStayOnTheirBarsAndTapsBesideTheBarsOrAboveTheChartOnlyHint) {
    auto vc = openDrawing();
    choose(*vc, "趋势线");
    tapChart(*vc, pointAt(*vc, 30, 0.2));
    tapChart(*vc, pointAt(*vc, 50, 0.3));
    auto line = provider->lines().at(0);

    auto& canvas = canvasOf(*vc);
    auto drawnStart = [&] {
        return static_cast<AnalysisDrawTendencyLineLayer&>(*canvas.layers().at(0)).startPoint();
    };
    EXPECT_DOUBLE_EQ(drawnStart().x(), vc->getPixelForValues(barTime(30), 0).x());
    // Leave the mode, pan the chart to older bars: the line follows its bars.
    vc->startDrawing(false, DrawLineType::analysisLine);
    processUntilIdle();
    const double x0 = drawnStart().x();
    QWidget& chart = vc->kLineView()->mainWidget();
    driver().drag(&chart, QPoint(100, 100), QPoint(220, 100), 600ms);
    advance(300ms);
    EXPECT_NE(vc->getPixelForValues(barTime(30), 0).x(), x0);
    EXPECT_DOUBLE_EQ(drawnStart().x(), vc->getPixelForValues(barTime(30), 0).x());

    vc->startDrawing(true, DrawLineType::analysisLine);
    processUntilIdle();
    std::vector<std::string> toasts;
    vc->drawAnalysisView().toast = [&toasts](const std::string& t) { toasts.push_back(t); };
    tapChart(*vc, QPoint(50, static_cast<int>(canvas.safeTop) - 2));
    // Somewhere beside the bars there is none.
    std::optional<int> empty;
    for (int x = 1; x < canvas.width() && !empty; ++x) {
        if (!vc->touchPointGetModel(x, 100, 3500)) empty = x;
    }
    ASSERT_TRUE(empty) << "the bars fill the chart";
    choose(*vc, "水平线");
    tapChart(*vc, QPoint(*empty, 100));
    EXPECT_EQ(toasts, (std::vector<std::string>{"请在主图区域画线", "请在有K线的区域画线"}));
    EXPECT_EQ(provider->lines().size(), 1u);
    EXPECT_EQ(line->linePoints.size(), 2u);
}

// A horizontal line drawn where an axis label writes its price keeps its own price label on its
// level beside the axis label, never over it.
TEST_F(KlineAnalysisTest, AHorizontalLinesLabelStandsBesideTheAxisLabelOfItsPrice) {
    auto vc = openDrawing();
    auto& canvas = canvasOf(*vc);
    const QWidget& chart = vc->kLineView()->mainWidget();
    const QPointF origin =
        canvas.mapFrom(window.widget(), chart.mapTo(window.widget(), QPoint(0, 0)));
    std::vector<QRectF> axisLabels;
    for (const QRectF& box : ui::chart::valueLabelBoxes(vc->kLineView()->mainChart()))
        axisLabels.push_back(box.translated(origin));
    // A label on the left, well inside the band.
    std::optional<QRectF> target;
    for (const QRectF& box : axisLabels) {
        if (box.left() < canvas.width() / 2.0 && box.top() > canvas.safeTop + 30 &&
            box.bottom() < canvas.height() - canvas.safeBottom - 30)
            target = box;
    }
    ASSERT_TRUE(target) << "no axis label inside the band";
    choose(*vc, "水平线");
    const int x = pointAt(*vc, 40, 0.5).x();
    tapChart(*vc, QPoint(x, static_cast<int>(std::lround(target->center().y()))));
    ASSERT_EQ(provider->lines().size(), 1u);
    const auto labels = canvas.shownLabels();
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_EQ(labels[0].size(), 1u);
    const QRectF shown = labels[0][0].frame;
    for (const QRectF& box : axisLabels)
        EXPECT_FALSE(shown.intersects(box)) << labels[0][0].text.toStdString();
    EXPECT_NEAR(shown.bottom(), target->center().y() - 2, 1);
    savePicture("kline-analysis-line-at-an-axis-label");
}

// A line that runs through an axis label breaks off around it: the label's text stays readable,
// and the line is drawn on either side of it.
TEST_F(KlineAnalysisTest, ALineBreaksOffAroundTheAxisLabelItCrosses) {
    auto vc = openDrawing();
    auto& canvas = canvasOf(*vc);
    const QWidget& chart = vc->kLineView()->mainWidget();
    const QPointF origin =
        canvas.mapFrom(window.widget(), chart.mapTo(window.widget(), QPoint(0, 0)));
    std::optional<QRectF> target;
    for (const QRectF& box : ui::chart::valueLabelBoxes(vc->kLineView()->mainChart())) {
        const QRectF at = box.translated(origin);
        if (at.left() < canvas.width() / 2.0 && at.top() > canvas.safeTop + 30 &&
            at.bottom() < canvas.height() - canvas.safeBottom - 30)
            target = at;
    }
    ASSERT_TRUE(target) << "no axis label inside the band";
    choose(*vc, "水平线");
    const int y = static_cast<int>(std::lround(target->center().y()));
    tapChart(*vc, QPoint(pointAt(*vc, 40, 0.5).x(), y));
    ASSERT_EQ(provider->lines().size(), 1u);

    // What the canvas itself draws, without the chart under it or the handles over it.
    QImage drawn(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    canvas.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    auto inked = [&drawn](const QRect& area) {
        int count = 0;
        for (int py = area.top(); py <= area.bottom(); ++py)
            for (int px = area.left(); px <= area.right(); ++px)
                if (drawn.rect().contains(px, py) && qAlpha(drawn.pixel(px, py)) > 0) ++count;
        return count;
    };
    EXPECT_EQ(inked(target->toAlignedRect()), 0) << "the line is drawn over the axis label";
    // Beside the label, on the line's level, the stroke is there.
    const QRect right(static_cast<int>(target->right()) + 40, y - 1, 20, 3);
    EXPECT_GT(inked(right), 0) << "the line is not drawn";
}

}  // namespace
}  // namespace fc
