// The price-line canvas on its own: where line views sit, how tags find lines after deletes and
// adds, and how the status of a line moves as it is tapped, dragged, saved and deleted.

#include <gtest/gtest.h>

#include "charts/price_line_view.h"
#include "drawing/draw_canvas.h"

namespace fc {
namespace {

std::shared_ptr<DrawLineBody> line(DrawLineType type, std::optional<double> price,
                                   DrawLineStatus status = DrawLineStatus::await,
                                   std::optional<std::string> id = "id") {
    auto l = std::make_shared<DrawLineBody>();
    l->lineType = type;
    l->price = price;
    l->status = status;
    l->orderId = std::move(id);
    l->direction = TradeDirection::buy;
    l->volume = 1;
    return l;
}

struct Recorder : DrawCanvasDelegate {
    std::vector<std::shared_ptr<DrawLineBody>> selected;
    std::vector<std::shared_ptr<DrawLineBody>> positionsTapped;
    void didSelectLine(const std::shared_ptr<DrawLineBody>& l, DrawLineType) override {
        selected.push_back(l);
    }
    void addStopLossLine(const std::shared_ptr<DrawLineBody>& p) override {
        positionsTapped.push_back(p);
    }
    void saveChangedLine(DrawLineType) override {}
    void discardChangedLine(std::size_t, std::size_t) override {}
};

class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() {
        canvas.resize(390, 220);
        canvas.minPrice = 90;
        canvas.maxPrice = 110;
        canvas.delegate = &recorder;
    }
    void rebuild(std::vector<std::shared_ptr<DrawLineBody>> lines) {
        canvas.models = std::move(lines);
        canvas.removeLineViews();
        for (std::size_t i = 0; i < canvas.models.size(); ++i)
            canvas.addLineView(static_cast<int>(i), canvas.models[i]);
    }
    PriceLineView* viewOf(std::size_t i) { return canvas.lineViews().at(i); }

    Recorder recorder;
    DrawCanvas canvas{{}, std::nullopt, 20, 0.5};
};

TEST_F(CanvasTest, PlacesLinesOverThePriceBandAndHidesWhatItCannotPlace) {
    rebuild({line(DrawLineType::warning, 110), line(DrawLineType::warning, 90),
             line(DrawLineType::warning, 100), line(DrawLineType::warning, 120),
             line(DrawLineType::warning, std::nullopt)});
    // The maximum's line runs at the top margin, the minimum's at the bottom margin.
    EXPECT_EQ(viewOf(0)->frameTop(), 10);
    EXPECT_EQ(viewOf(1)->frameTop(), 210);  // 220 - 0.5 - 10 rounded
    EXPECT_EQ(viewOf(2)->frameTop(), 110);  // 20 + (199.5 / 2) - 10 rounded
    // Each title lies in the band beside its line: hanging under it, or standing on it where
    // the band ends too soon.
    for (std::size_t i = 0; i < 3; ++i) {
        const QRectF title = viewOf(i)->titleRect().translated(viewOf(i)->pos());
        const double line = viewOf(i)->frameTop() + 10;
        EXPECT_GE(title.top(), 20 - 0.5) << i;
        EXPECT_LE(title.bottom(), 220 - 0.5) << i;
        EXPECT_EQ(viewOf(i)->titleAbove(), i == 1) << i;
        EXPECT_DOUBLE_EQ(i == 1 ? title.bottom() : title.top(), line - 0.5) << i;
    }
    // Resized, the canvas keeps its lines on their prices across its width.
    canvas.show();
    canvas.resize(300, 420);
    EXPECT_EQ(viewOf(1)->frameTop(), 410);
    EXPECT_EQ(viewOf(2)->frameTop(), 210);
    EXPECT_EQ(viewOf(2)->width(), 300);
    EXPECT_FALSE(viewOf(2)->titleAbove());
    canvas.hide();
    canvas.resize(390, 220);
    // Out of range or without a price: a hidden view that stays in the lists.
    ASSERT_EQ(canvas.lineViews().size(), 5u);
    EXPECT_FALSE(viewOf(0)->isHidden());
    EXPECT_TRUE(viewOf(3)->isHidden());
    EXPECT_TRUE(viewOf(4)->isHidden());
    EXPECT_EQ(viewOf(4)->model(), canvas.models[4]);
    EXPECT_EQ(canvas.lineViewTop(110), 10.0);

    // A range of one price places only that price; views never go missing.
    canvas.setPriceRange(100, 100, 100);
    ASSERT_EQ(canvas.lineViews().size(), 5u);
    EXPECT_FALSE(viewOf(2)->isHidden());
    EXPECT_TRUE(viewOf(0)->isHidden());
}

TEST_F(CanvasTest, TagsStillFindTheirLinesAfterADeleteAndAnAdd) {
    canvas.lineType = DrawLineType::warning;
    rebuild({line(DrawLineType::warning, 95), line(DrawLineType::warning, 100),
             line(DrawLineType::warning, 105)});
    EXPECT_EQ(canvas.lineTags(), (std::vector{0, 1, 2}));
    canvas.tapLine(1);
    ASSERT_EQ(canvas.selectedIndex, 1u);
    bool deleted = false;
    canvas.deleteCurrentLine({}, [&](const auto&) { deleted = true; });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(canvas.lineTags(), (std::vector{0, 2}));
    EXPECT_FALSE(canvas.selectedIndex);

    auto added = line(DrawLineType::warning, 101, DrawLineStatus::drawing, std::nullopt);
    added->isChange = true;
    canvas.addNewLine(added, {}, {});
    EXPECT_EQ(canvas.lineTags(), (std::vector{0, 2, 3}));
    EXPECT_EQ(canvas.selectedIndex, 2u);
    EXPECT_EQ(viewOf(2)->model(), added);

    // A tap finds the line by tag, not by position; the unsaved new line asks first.
    recorder.selected.clear();
    added->isChange = false;
    canvas.tapLine(2);
    EXPECT_EQ(canvas.selectedIndex, 1u);
    ASSERT_EQ(recorder.selected.size(), 1u);
    EXPECT_EQ(recorder.selected[0]->price, 105);
    EXPECT_EQ(added->status, DrawLineStatus::await);
}

TEST_F(CanvasTest, StatusFollowsTapsDragsSavesAndTheMode) {
    canvas.lineType = DrawLineType::conditionOrder;
    auto order = line(DrawLineType::conditionOrder, 100);
    auto other = line(DrawLineType::conditionOrder, 95);
    auto position = line(DrawLineType::positionLine, 98, DrawLineStatus::finish);
    auto warning = line(DrawLineType::warning, 104);
    rebuild({order, other, position, warning});

    // Lines of another kind, or shown only, are never selected.
    canvas.tapLine(3);
    canvas.tapLine(2);
    EXPECT_FALSE(canvas.selectedIndex);
    EXPECT_TRUE(recorder.positionsTapped.empty());

    canvas.tapLine(0);
    EXPECT_EQ(order->status, DrawLineStatus::drawing);
    EXPECT_FALSE(order->isChange);

    // A drag moves only the current line; its price follows the finger.
    canvas.dragLine(1, ui::GestureState::began, QPointF(100, 60));
    EXPECT_FALSE(other->changePrice);
    canvas.dragLine(0, ui::GestureState::began, QPointF(100, 60));
    canvas.dragLine(0, ui::GestureState::changed, QPointF(100, 120));
    EXPECT_TRUE(order->isChange);
    // The finger holds the line's middle: the price there on the band.
    const double dragged = 110 - (120 - 20) * 20 / 199.5;
    EXPECT_DOUBLE_EQ(*order->changePrice, dragged);
    EXPECT_EQ(viewOf(0)->frameTop(), 110);
    EXPECT_NEAR(*canvas.lineViewTop(dragged), 110, 1e-9);
    // Outside the band's reach nothing changes.
    canvas.dragLine(0, ui::GestureState::changed, QPointF(100, 215));
    EXPECT_DOUBLE_EQ(*order->changePrice, dragged);

    // Saving a condition-order line keeps it current; no argument edits nothing.
    canvas.updateCurrentLine(std::nullopt, std::nullopt, std::nullopt);
    std::shared_ptr<DrawLineBody> saved;
    canvas.saveCurrentLine({}, [&](const auto& l) { saved = l; });
    EXPECT_EQ(saved, order);
    EXPECT_EQ(order->price, dragged);
    EXPECT_EQ(canvas.selectedIndex, 0u);

    // A line without lots or side is reported, not saved.
    order->volume = 0;
    std::optional<std::int64_t> reportedLots = -1;
    canvas.saveCurrentLine([&](auto lots, auto) { reportedLots = lots; }, {});
    EXPECT_EQ(reportedLots, 0);

    // Revert and select: the old line goes back to its saved price, the new one is current.
    order->changePrice = 93;
    canvas.revertAndSelect(0, 1);
    EXPECT_FALSE(order->changePrice);
    EXPECT_EQ(order->status, DrawLineStatus::await);
    EXPECT_EQ(other->status, DrawLineStatus::drawing);
    EXPECT_EQ(canvas.selectedIndex, 1u);

    // In warning mode a save ends the selection; in stop-loss mode a position line starts one.
    canvas.lineType = DrawLineType::warning;
    canvas.tapLine(3);
    EXPECT_EQ(warning->status, DrawLineStatus::drawing);
    canvas.saveCurrentLine({}, {});
    EXPECT_EQ(warning->status, DrawLineStatus::await);
    EXPECT_FALSE(canvas.selectedIndex);
    canvas.lineType = DrawLineType::stopLoss;
    canvas.tapLine(2);
    ASSERT_EQ(recorder.positionsTapped.size(), 1u);
    EXPECT_EQ(recorder.positionsTapped[0], position);

    // A new line is refused while the current one is drawn with an unsaved change.
    auto first = line(DrawLineType::stopLoss, 97, DrawLineStatus::drawing, std::nullopt);
    first->isChange = true;
    canvas.addNewLine(first, {}, {});
    bool refused = false;
    canvas.addNewLine(line(DrawLineType::stopLoss, 96, DrawLineStatus::drawing, std::nullopt),
                      [&] { refused = true; }, {});
    EXPECT_TRUE(refused);
    EXPECT_EQ(canvas.models.size(), 5u);
}

TEST_F(CanvasTest, TitlesOfCloseLinesStandSideBySide) {
    // 100 and 100.5 lie 5 points apart, 105 far below the others' titles.
    rebuild({line(DrawLineType::warning, 100), line(DrawLineType::stopLoss, 100.5),
             line(DrawLineType::warning, 105)});
    const auto right = [&](std::size_t i) {
        return viewOf(i)->titleLeft() + viewOf(i)->titleWidth();
    };
    EXPECT_EQ(viewOf(0)->titleLeft(), 0);
    EXPECT_GE(viewOf(1)->titleLeft(), right(0));
    EXPECT_EQ(viewOf(2)->titleLeft(), 0);

    // Dragged apart, the second title goes back to the left end.
    canvas.lineType = DrawLineType::stopLoss;
    canvas.tapLine(1);
    canvas.updateCurrentLine(95, std::nullopt, std::nullopt);
    EXPECT_EQ(viewOf(1)->titleLeft(), 0);
}

// A quote redraws every title, but measures only those whose text it changed: a warning's title
// stays as it was, a position's profit is written anew.
TEST_F(CanvasTest, AQuoteMeasuresOnlyTheTitlesItChanges) {
    auto contract = std::make_shared<ContractModel>();
    contract->contractCode = "rb2610";
    contract->multiple = 10;
    canvas.contractLookup = [contract](const std::string&) { return contract; };
    auto quoteAt = [](double lp) {
        RspQuote q;
        q.cd = "rb2610";
        q.lp = lp;
        return q;
    };
    canvas.quote = quoteAt(100);
    auto position = line(DrawLineType::positionLine, 100, DrawLineStatus::finish);
    rebuild({line(DrawLineType::warning, 98), position, line(DrawLineType::warning, 102),
             line(DrawLineType::conditionOrder, 104)});
    const double evenWidth = viewOf(1)->titleWidth();  // "多1手, 0.00"

    const auto before = PriceLineView::titleMeasurements();
    for (int step = 1; step <= 10; ++step) {
        canvas.quote = quoteAt(100 + step);
        canvas.updateQuote();
    }
    EXPECT_EQ(PriceLineView::titleMeasurements() - before, 10u);
    // The same quote again changes no text.
    canvas.updateQuote();
    EXPECT_EQ(PriceLineView::titleMeasurements() - before, 10u);

    // A longer text has its own width: "多1手, -12345.00".
    canvas.quote = quoteAt(100 - 1234.5);
    canvas.updateQuote();
    EXPECT_EQ(viewOf(1)->look().title, "多1手, -12345.00");
    EXPECT_GT(viewOf(1)->titleWidth(), evenWidth);
}

}  // namespace
}  // namespace fc
