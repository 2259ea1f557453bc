/*
 * Checks the two overlays that lie over a chart: one for order, warning and position lines, one
 * for analysis lines. A test sets an overlay's public fields and then calls reloadLines or
 * updateInteractionState, which bring the canvas and the bars into line with them. Results are
 * read from the canvas's models and line views and from widget visibility. The analysis tests also
 * store rows in a test database and hand the overlay a provider over it.
 */
#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "charts/price_line_view.h"
#include "drawing/analysis_line_provider.h"
#include "drawing/draw_canvas.h"
#include "drawing/draw_view.h"
#include "store/draw_line_analysis_model.h"
#include "store/settings_db.h"
#include "support/ui_driver.h"
#include "ui/screen.h"

namespace fc {
namespace {

std::shared_ptr<DrawLineBody> lineOf(DrawLineType type, double price) {
    auto line = std::make_shared<DrawLineBody>();
    line->lineType = type;
    line->price = price;
    line->status = DrawLineStatus::finish;
    return line;
}

// Makes an entry for every display item, 1 for the listed ones and 0 for the rest, so that an item
// not listed is explicitly off instead of missing.
std::vector<DrawingDisplaySetting> showing(std::vector<DrawingDisplayItem> shown) {
    std::vector<DrawingDisplaySetting> out;
    for (auto item : allDrawingDisplayItems()) {
        const bool on = std::find(shown.begin(), shown.end(), item) != shown.end();
        out.push_back({item, on ? 1 : 0});
    }
    return out;
}

TEST(DrawViewTest, StartsWithoutTouchesAndShowsTheModesBarOnlyWhileTouched) {
    auto overlay =
        ui::Screen::make<DrawView>(20, 0.5, std::vector<std::shared_ptr<DrawLineBody>>{});
    overlay->view()->resize(390, 400);
    EXPECT_FALSE(overlay->isUserInteractionEnabled());
    EXPECT_TRUE(overlay->view()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(overlay->lineType, DrawLineType::conditionOrder);

    struct Case {
        DrawLineType type;
        QWidget* shown;
    };
    // The null entry matches none of the three bars, so for a position line all of them must be
    // hidden.
    const Case cases[] = {{DrawLineType::conditionOrder, overlay->orderButtonsView()},
                          {DrawLineType::warning, overlay->orderWarningView()},
                          {DrawLineType::stopLoss, overlay->stopLossView()},
                          {DrawLineType::positionLine, nullptr}};
    for (const auto& c : cases) {
        overlay->setUserInteractionEnabled(true);
        overlay->lineType = c.type;
        // Called once the flag and the kind are both set. It opens the overlay to the mouse, hands
        // the kind to the canvas and leaves at most one bar visible.
        overlay->updateInteractionState();
        EXPECT_FALSE(overlay->view()->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(overlay->canvas()->lineType, c.type);
        for (QWidget* bar :
             {overlay->orderButtonsView(), overlay->orderWarningView(), overlay->stopLossView()}) {
            // isVisibleTo asks whether the bar would show if the overlay did. The overlay is never
            // put on a screen here, so isVisible would be false for every bar.
            EXPECT_EQ(bar->isVisibleTo(overlay->view()), bar == c.shown);
        }
        overlay->setUserInteractionEnabled(false);
        overlay->updateInteractionState();
        for (QWidget* bar :
             {overlay->orderButtonsView(), overlay->orderWarningView(), overlay->stopLossView()}) {
            EXPECT_FALSE(bar->isVisibleTo(overlay->view()));
        }
    }
}

TEST(DrawViewTest, ShowsTheLinesOfTheShownKindsAtTheirPrices) {
    auto warning = lineOf(DrawLineType::warning, 110);
    auto order = lineOf(DrawLineType::conditionOrder, 100);
    auto position = lineOf(DrawLineType::positionLine, 90);
    auto overlay = ui::Screen::make<DrawView>(20, 0.5, std::vector{warning, order, position});
    overlay->view()->resize(390, 220);
    auto* canvas = overlay->canvas();
    canvas->setGeometry(0, 0, 390, 220);
    // The price range ends exactly at the position line's 90 and the warning's 110, so their views
    // land at the bottom and top safe edges.
    canvas->minPrice = 90;
    canvas->maxPrice = 110;

    overlay->drawingDisplayTemp = showing({DrawingDisplayItem::positionLine});
    canvas->selectedIndex = 0;
    // With false the selected index survives the reload; the later call with true clears it.
    overlay->reloadLines(false);
    // Warnings always show; orders only with their item.
    EXPECT_EQ(canvas->models, (std::vector{warning, position}));
    EXPECT_EQ(canvas->selectedIndex, 0u);
    ASSERT_EQ(canvas->lineViews().size(), 2u);
    // The line runs through the middle of its 20-point view: the top price at the safe top, the
    // bottom price at the height less the safe bottom.
    EXPECT_EQ(canvas->lineViews()[0]->frameTop(), 20 - 10);
    EXPECT_EQ(canvas->lineViews()[1]->frameTop(), 210);  // 219.5 - 10, rounded
    EXPECT_EQ(canvas->lineViews()[0]->width(), 390);

    overlay->drawingDisplayTemp = showing({DrawingDisplayItem::orderLine});
    overlay->reloadLines(true);
    EXPECT_EQ(canvas->models, (std::vector{warning, order}));
    EXPECT_FALSE(canvas->selectedIndex);
    EXPECT_EQ(canvas->lineViews().size(), 2u);

    RspQuote quote;
    quote.cd = "rb2610";
    quote.lp = 101;
    // Reaches the line views that already exist, without another reload.
    overlay->setQuote(quote);
    for (auto* view : canvas->lineViews()) EXPECT_EQ(view->quote->lp, 101);
}

TEST(DrawViewTest, PositionsAreFilteredByContract) {
    auto a = std::make_shared<RspPosition>();
    a->contractCode = "rb2610";
    auto b = std::make_shared<RspPosition>();
    b->contractCode = "cu2409";
    // The filter keeps order and repeats, so a is returned twice. When nothing matches the result
    // is empty.
    EXPECT_EQ(filterPositionsByContract({a, b, a}, "rb2610"), (std::vector{a, a}));
    EXPECT_TRUE(filterPositionsByContract({a, b}, "au2412").empty());
}

class DrawAnalysisViewTest : public testing::SettingsDBTest {
protected:
    // Every line belongs to u1 and is finished, so a line that does not show was left out for its
    // contract, series, day or cycle.
    DrawLineAnalysisBody line(std::string code, bool main) {
        DrawLineAnalysisBody l;
        l.userId = "u1";
        l.contractCode = std::move(code);
        l.isMainSeriel = main;
        l.isDone = true;
        return l;
    }
    // A failing ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    void store(DrawLineAnalysisBody l) { ASSERT_TRUE(DrawLineAnalysisModel::save(l, db_)); }

    std::shared_ptr<ContractCellModel> row(std::string code, bool main) {
        auto contract = std::make_shared<ContractModel>();
        contract->contractCode = std::move(code);
        return std::make_shared<ContractCellModel>(contract, main);
    }

    static std::vector<std::string> shownIds(const DrawAnalysisView& overlay) {
        std::vector<std::string> ids;
        for (const auto& l : overlay.canvas()->models) ids.push_back(*l->lineId);
        return ids;
    }
};

TEST_F(DrawAnalysisViewTest, ShowsTheContractsLinesOfTheDayOrCycle) {
    auto timeLine = [&](std::string id, std::string code, bool main,
                        std::optional<std::string> date) {
        auto l = line(std::move(code), main);
        l.lineId = std::move(id);
        l.isTimeLine = true;
        l.tradeDate = std::move(date);
        store(l);
    };
    // Line a fits the overlay set up below. Lines b, c and d each differ from it in one respect,
    // so each condition is tested on its own.
    timeLine("a", "rb2610", false, "2024-03-08");
    timeLine("b", "rb2610", true, "2024-03-08");   // the main series is another chart
    timeLine("c", "rb2610", false, "2024-03-07");  // another day
    timeLine("d", "cu2409", false, "2024-03-08");
    auto kline = line("rb2610", false);
    kline.lineId = "k";
    kline.isTimeLine = false;
    kline.cycleModel = KlineCycleModel{5, KlineCycleUnit::minute, true};
    store(kline);
    auto provider = std::make_shared<AnalysisLineProvider>(db_, [] { return std::string("u1"); });

    auto overlay = ui::Screen::make<DrawAnalysisView>(true, std::nullopt, 20, 0.5);
    // The result is dropped on purpose: the call is there so that the view exists before
    // reloadLines fills its canvas.
    overlay->view();
    overlay->lineProvider = provider;
    overlay->model = row("rb2610", false);
    overlay->tradeDate = "2024-03-08";
    overlay->drawingDisplayTemp = showing({DrawingDisplayItem::analysisLine});
    overlay->reloadLines(true);
    EXPECT_EQ(shownIds(*overlay), std::vector<std::string>{"a"});

    // With the analysis item off even the matching line a goes, though contract and day still fit.
    overlay->drawingDisplayTemp = showing({});
    overlay->reloadLines(true);
    EXPECT_TRUE(shownIds(*overlay).empty());

    // The stored cycle ends in true and this one in false, yet k is shown, so that last field does
    // not count in the match. The number does: 15 minutes below finds nothing.
    auto klineOverlay = ui::Screen::make<DrawAnalysisView>(
        false, KlineCycleModel{5, KlineCycleUnit::minute, false}, 20, 0.5);
    klineOverlay->view();
    klineOverlay->lineProvider = provider;
    klineOverlay->model = row("rb2610", false);
    klineOverlay->drawingDisplayTemp = showing({DrawingDisplayItem::analysisLine});
    klineOverlay->reloadLines(false);
    EXPECT_EQ(shownIds(*klineOverlay), std::vector<std::string>{"k"});
    // The cycle is read at each reload, so assigning the field and reloading is enough to change
    // the lines shown.
    klineOverlay->cycleModel = KlineCycleModel{15, KlineCycleUnit::minute, true};
    klineOverlay->reloadLines(false);
    EXPECT_TRUE(shownIds(*klineOverlay).empty());
}

TEST_F(DrawAnalysisViewTest, LeavingTheModeDropsTheLineBeingDrawn) {
    auto overlay = ui::Screen::make<DrawAnalysisView>(true, std::nullopt, 20, 0.5);
    overlay->view()->resize(390, 400);
    overlay->updateFrame(QRect(0, 0, 390, 300));
    EXPECT_EQ(overlay->canvas()->geometry(), QRect(0, 0, 390, 300));
    // The tool bar lies over the bottom of the overlay.
    EXPECT_EQ(overlay->analysisView()->geometry().bottom(), 399);

    overlay->setUserInteractionEnabled(true);
    overlay->lineType = DrawLineType::analysisLine;
    overlay->updateInteractionState();
    EXPECT_TRUE(overlay->analysisView()->isVisibleTo(overlay->view()));

    // Stands for a line begun but not completed, set directly so that no touches are needed.
    overlay->tempLine = std::make_shared<DrawLineAnalysisBody>();
    overlay->setUserInteractionEnabled(false);
    // This one call hides the tool bar, lets the mouse through to the chart again and releases the
    // pending line, so the next drawing starts without it.
    overlay->updateInteractionState();
    EXPECT_FALSE(overlay->analysisView()->isVisibleTo(overlay->view()));
    EXPECT_FALSE(overlay->tempLine);
    EXPECT_TRUE(overlay->view()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
}  // namespace fc
