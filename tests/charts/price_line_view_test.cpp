/*
 * Checks the labelled price lines of a chart at three depths: the text a price becomes, the look a
 * view derives from a line model, a quote and a contract, and the pixels it paints. Small builders
 * make those three inputs, and the contract lookup answers for the code that the quotes carry, so
 * a test leaves the normal path by changing that code. Most tests compare looks without showing a
 * widget. The later ones paint onto a chart in a chosen theme. The theme is shared by the whole
 * process, so it must be set before colours are looked up or drawn.
 */
#include "charts/price_line_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/picture.h"
#include "support/theme_audit.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"
#include "ui/dynamic_color.h"
#include "ui/named_color.h"

namespace fc {
namespace {

// The code has to be the one contractWith answers for. With another code the view gets no contract
// and falls back to whole prices and a profit of zero.
RspQuote quoteAt(double lp) {
    RspQuote q;
    q.cd = "rb2610";
    q.lp = lp;
    return q;
}

// The contract of the quotes: `decimals` decimals, multiplier 10, in `currency` (CNY).
PriceLineView::ContractLookup contractWith(std::int64_t decimals, std::string currency = "CNY") {
    // Both arguments are captured by value, because the returned function is called after they
    // have gone out of scope. Each successful call builds a new contract, so views share no
    // contract object.
    return [decimals, currency](const std::string& code) -> std::shared_ptr<const ContractModel> {
        if (code != "rb2610") return nullptr;
        auto c = std::make_shared<ContractModel>();
        c->contractCode = code;
        c->precisions = decimals;
        c->multiple = 10;
        c->currencyId = currency;
        return c;
    };
}

// Leaves isChange, changePrice and trailing at the model's defaults. A test that needs a dragged,
// stop-loss or trailing line sets them on the returned object, which it shares through the
// pointer.
std::shared_ptr<DrawLineBody> line(DrawLineType type, DrawLineStatus status, double price,
                                   std::optional<TradeDirection> direction = std::nullopt,
                                   std::int64_t volume = 1, std::optional<double> tick = {}) {
    auto m = std::make_shared<DrawLineBody>();
    m->lineType = type;
    m->status = status;
    m->price = price;
    m->direction = direction;
    m->volume = volume;
    m->tickSize = tick;
    return m;
}

TEST(PriceLineViewTest, PricesSnapToWholeTicksCountedInDecimals) {
    struct Case {
        double price;
        std::optional<double> tick;
        int decimals;
        const char* text;
    };
    // The price is moved to the nearest multiple of the tick before it is written. 3512.2 lies 0.2
    // above 3512.0, less than half of 0.5, so it goes down, and the text still has its one
    // decimal. 3500.1 is 17500.5 ticks of 0.2 and goes up to 3500.2. A tick of 0.0 has to behave
    // like no tick.
    const Case cases[] = {
        {3512.4, 0.5, 1, "3512.5"},   // remainder 0.4 of 0.5 goes up
        {3512.25, 0.5, 1, "3512.5"},  // exactly half a tick goes up
        {3512.2, 0.5, 1, "3512.0"},
        {3500.3, 0.2, 1, "3500.4"},  // 17501.5 ticks: in doubles the remainder is not half
        {3500.1, 0.2, 1, "3500.2"},
        {3500.39, 0.2, 1, "3500.4"},
        {12.345, std::nullopt, 2, "12.35"},  // no tick: rounded half away from zero
        {12.345, 0.0, 2, "12.35"},
        {3500, 1, 0, "3500"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PriceLineView::priceText(c.price, c.tick, c.decimals), c.text) << c.price;
    }
}

TEST(PriceLineViewTest, EachKindWritesItsTitleColoursAndLine) {
    using Look = PriceLineView::Look;
    struct Case {
        std::shared_ptr<DrawLineBody> model;
        double lp;
        int decimals;
        Look look;
    };
    // Marks the line as being moved, which makes the title show changePrice in place of price: a
    // line stored at 3500 and dragged to 3512.4 with a tick of 0.5 reads 3512.5.
    auto dragged = [](std::shared_ptr<DrawLineBody> m, double to) {
        m->isChange = true;
        m->changePrice = to;
        return m;
    };
    // A stop-loss line takes its figure from changePrice even when nobody is dragging it, so the
    // price alone would not be enough here.
    auto stop = [](TradeDirection direction, double at) {
        auto m = line(DrawLineType::stopLoss, DrawLineStatus::await, at, direction, 1);
        m->changePrice = at;  // the canvas fills it with the price
        return m;
    };
    // Rows with the status drawing expect false and "c.line.dash", the others true and
    // "c.secondary". Stop and position lines have the four-part dash pattern, the other kinds {2,
    // 2}. A position's title is filled by the sign of its profit, not by its direction: long 2
    // from 3500 to 3510 gives 10 * 2 * 10 = 200.00, while short 3 from 3500.1 to 3500.2 gives -0.1
    // * 3 * 10 = -3.00.
    const Case cases[] = {
        {line(DrawLineType::pendingLine, DrawLineStatus::finish, 3500, TradeDirection::buy, 2, 1),
         3505,
         0,
         {"挂单3500, 买2手", "white", "c.flat", true, {2, 2}, "c.secondary"}},
        {line(DrawLineType::pendingLine, DrawLineStatus::drawing, 3500, std::nullopt, 2, 1),
         3505,
         0,
         {"挂单3500, 2手", "white", "c.flat", false, {2, 2}, "c.line.dash"}},
        {dragged(line(DrawLineType::conditionOrder, DrawLineStatus::drawing, 3500,
                      TradeDirection::sell, 1, 0.5),
                 3512.4),
         3505,
         1,
         {"3512.5, 卖开1手", "white", "c.bg.sell", false, {2, 2}, "c.line.dash"}},
        {line(DrawLineType::conditionOrder, DrawLineStatus::await, 3500, TradeDirection::buy, 3),
         3505,
         0,
         {"3500, 买开3手", "white", "c.bg.buy", true, {2, 2}, "c.secondary"}},
        {line(DrawLineType::warning, DrawLineStatus::await, 3600),
         3505,
         1,
         {"预警价格:3600.0", "white", "c.flat", true, {2, 2}, "c.secondary"}},
        // Long: at or below the last price a stop-loss, above it a take-profit; short: reversed.
        {stop(TradeDirection::buy, 3490),
         3500,
         0,
         {"3490 止损1手", "white", "c.bg.sell", true, {5, 2, 1, 2}, "c.secondary"}},
        {stop(TradeDirection::buy, 3500),
         3500,
         0,
         {"3500 止损1手", "white", "c.bg.sell", true, {5, 2, 1, 2}, "c.secondary"}},
        {stop(TradeDirection::buy, 3520),
         3500,
         0,
         {"3520 止盈1手", "white", "c.bg.buy", true, {5, 2, 1, 2}, "c.secondary"}},
        {stop(TradeDirection::sell, 3520),
         3500,
         0,
         {"3520 止损1手", "white", "c.bg.sell", true, {5, 2, 1, 2}, "c.secondary"}},
        {stop(TradeDirection::sell, 3490),
         3500,
         0,
         {"3490 止盈1手", "white", "c.bg.buy", true, {5, 2, 1, 2}, "c.secondary"}},
        {line(DrawLineType::positionLine, DrawLineStatus::finish, 3500, TradeDirection::buy, 2),
         3510,
         0,
         {"多2手, 200.00CNY", "white", "c.bg.buy", true, {5, 2, 1, 2}, "c.secondary"}},
        {line(DrawLineType::positionLine, DrawLineStatus::finish, 3500.1, TradeDirection::sell, 3),
         3500.2,
         1,
         {"空3手, -3.00CNY", "white", "c.bg.sell", true, {5, 2, 1, 2}, "c.secondary"}},
    };
    for (const Case& c : cases) {
        // Neither update nor show is called, so the constructor alone has to work out the complete
        // look from the model, the quote and the contract.
        PriceLineView view(QRect(0, 0, 375, 20), c.model, quoteAt(c.lp), contractWith(c.decimals));
        EXPECT_EQ(view.look(), c.look) << c.look.title;
        // The handle depends on the status alone: a line still being drawn has one, whatever its
        // kind, and a waiting or finished line has none.
        EXPECT_EQ(view.handleShown(), c.model->status == DrawLineStatus::drawing) << c.look.title;
    }
}

TEST(PriceLineViewTest, APositionsProfitEndsWithItsCurrencyButNotWithAnIdNumber) {
    // A currency id that is only a number is a key, not a unit: written after the profit it
    // would read as further digits ("-510.001").
    struct Case {
        const char* currency;
        double lp;
        const char* title;
    };
    // The profit is the price difference times 2 lots times the multiplier 10: 3474.5 gives -25.5
    // * 20 = -510.00 and 3500.75 gives 0.75 * 20 = 15.00. It keeps two decimals although the
    // contract here has none, so its format does not follow the contract's precision. An empty
    // currency adds nothing, just like a numeric one.
    const Case cases[] = {
        {"CNY", 3510, "多2手, 200.00CNY"}, {"1", 3510, "多2手, 200.00"},
        {"1", 3474.5, "多2手, -510.00"},   {"12", 3500.75, "多2手, 15.00"},
        {"", 3510, "多2手, 200.00"},
    };
    for (const Case& c : cases) {
        auto position =
            line(DrawLineType::positionLine, DrawLineStatus::finish, 3500, TradeDirection::buy, 2);
        PriceLineView view(QRect(0, 0, 375, 20), position, quoteAt(c.lp),
                           contractWith(0, c.currency));
        EXPECT_EQ(view.look().title, c.title) << c.currency << " " << c.lp;
    }
}

// One view goes through all the steps, and later expectations build on the look left by earlier
// ones, so the order of the updates matters.
TEST(PriceLineViewTest, WithoutAQuoteOrAContractTheLineKeepsWhatItHas) {
    auto pending =
        line(DrawLineType::pendingLine, DrawLineStatus::drawing, 3500.55, TradeDirection::buy, 1);
    // The lookup would find a contract, so the missing quote alone is what keeps the title from
    // being written. The handle is still shown, because it needs only the model's status.
    PriceLineView view(QRect(0, 0, 375, 20), pending, std::nullopt, contractWith(1));
    EXPECT_EQ(view.look(), PriceLineView::Look{});  // the set-up look: "--" on a yellow line
    EXPECT_TRUE(view.handleShown());

    // Unknown contract: no decimals, no multiplier.
    view.quote = quoteAt(3500);
    // The lookup returns null for this code, which leads to the path without a contract while a
    // last price is present.
    view.quote->cd = "other";
    view.update(pending);
    // With no decimals to keep and no tick set, 3500.55 is rounded to the whole number 3501.
    EXPECT_EQ(view.look().title, "挂单3501, 买1手");
    auto position =
        line(DrawLineType::positionLine, DrawLineStatus::finish, 3000, TradeDirection::buy, 1);
    view.update(position);
    // The price has moved by 500, but without a multiplier the profit comes out as zero. There is
    // no currency to append either, and a profit of zero takes the flat background instead of a
    // buy or sell one.
    EXPECT_EQ(view.look().title, "多1手, 0.00");
    EXPECT_EQ(view.look().titleBackground, "c.flat");
    EXPECT_FALSE(view.handleShown());

    // A position line that is not finished is not redrawn; an analysis line changes nothing.
    const auto before = view.look();
    position->status = DrawLineStatus::await;
    // The volume changes along with the status so that a redraw would be noticed: the title would
    // then begin with 5 lots instead of 1.
    position->volume = 5;
    view.update(position);
    auto analysis = line(DrawLineType::analysisLine, DrawLineStatus::drawing, 1);
    view.update(analysis);
    EXPECT_EQ(view.look(), before);
    // The position was waiting, so this handle comes from the analysis line, whose status is
    // drawing. The handle is updated even for a line that leaves the look untouched.
    EXPECT_TRUE(view.handleShown());
}

// Which links the figures of each kind of line come from: a line whose link is lost is kept, any
// other stays live.
TEST(PriceLineViewTest, AFigureIsKeptWhileALinkItComesFromIsLost) {
    // The changed price equals the old one on purpose: the figure stops depending on the links
    // because the line is being edited, not because its price differs.
    auto edited = [](std::shared_ptr<DrawLineBody> m) {
        m->isChange = true;
        m->changePrice = m->price;
        return m;
    };
    // Differs from the plain stop in the trailing flag alone, and that flag is what adds the
    // market link to the trade link.
    auto trailing = line(DrawLineType::stopLoss, DrawLineStatus::await, 3490, TradeDirection::buy);
    trailing->trailing = true;
    struct Case {
        const char* name;
        std::shared_ptr<DrawLineBody> model;
        bool quote;  // whether the market link counts
        bool trade;  // whether the trade link counts
    };
    const Case cases[] = {
        {"position",
         line(DrawLineType::positionLine, DrawLineStatus::finish, 3500, TradeDirection::buy), true,
         true},
        {"pending order",
         line(DrawLineType::pendingLine, DrawLineStatus::finish, 3500, TradeDirection::buy), false,
         true},
        {"condition order",
         line(DrawLineType::conditionOrder, DrawLineStatus::await, 3500, TradeDirection::buy),
         false, true},
        {"stop", line(DrawLineType::stopLoss, DrawLineStatus::await, 3490, TradeDirection::buy),
         false, true},
        {"trailing stop", trailing, true, true},
        {"warning", line(DrawLineType::warning, DrawLineStatus::await, 3600), false, false},
        {"condition order being moved",
         edited(line(DrawLineType::conditionOrder, DrawLineStatus::drawing, 3500,
                     TradeDirection::buy)),
         false, false},
        {"stop being moved",
         edited(line(DrawLineType::stopLoss, DrawLineStatus::drawing, 3490, TradeDirection::buy)),
         false, false},
    };
    for (const Case& c : cases) {
        for (const LinksLive links : {LinksLive{}, LinksLive{.quote = false, .trade = true},
                                      LinksLive{.quote = true, .trade = false}}) {
            // A link that the line does not need counts as up. With the market lost and trade up,
            // a pending order gives (false or true) and true, so it stays live, while a position
            // gives (false or false) and is kept.
            const bool live = (links.quote || !c.quote) && (links.trade || !c.trade);
            EXPECT_EQ(lineFiguresLive(*c.model, links), live)
                << c.name << " market " << links.quote << " trade " << links.trade;
        }
    }
}

// The lines whose figures came over a link, as shown while it is lost.
std::vector<std::shared_ptr<DrawLineBody>> keptLines() {
    // Builds new models on each call, so a test can hand them to several views without touching
    // another test's lines. The stop needs changePrice because its title is written from it.
    auto stop = line(DrawLineType::stopLoss, DrawLineStatus::await, 3490, TradeDirection::buy, 2);
    stop->changePrice = 3490;
    // Warnings are left out because their figures depend on neither link, so losing one never
    // turns them into kept figures.
    return {
        line(DrawLineType::pendingLine, DrawLineStatus::finish, 3357, TradeDirection::buy, 2),
        line(DrawLineType::conditionOrder, DrawLineStatus::await, 3500, TradeDirection::sell),
        stop,
        line(DrawLineType::positionLine, DrawLineStatus::finish, 3512, TradeDirection::buy, 2),
    };
}

// Every title reads against the chart in both themes, and kept figures (their link lost) are
// written and framed in the outage colour on the chart's own background, never filled like a live
// profit of zero.
TEST(PriceLineViewTest, TitlesReadInBothThemesAndKeptFiguresAreNotFilledLikeALiveZero) {
    auto stop = line(DrawLineType::stopLoss, DrawLineStatus::await, 3490, TradeDirection::buy, 2);
    stop->changePrice = 3490;
    struct Case {
        std::shared_ptr<DrawLineBody> model;
        bool live;
    };
    // The live position opened at 3510 meets a quote of 3510, so its profit is exactly zero. That
    // is the fill a kept figure must not be mistaken for. The condition order without a direction
    // covers the title that is neither buy nor sell.
    std::vector<Case> cases = {
        {line(DrawLineType::pendingLine, DrawLineStatus::finish, 3357, TradeDirection::buy, 2),
         true},
        {line(DrawLineType::conditionOrder, DrawLineStatus::await, 3500), true},
        {line(DrawLineType::conditionOrder, DrawLineStatus::await, 3500, TradeDirection::buy),
         true},
        {line(DrawLineType::conditionOrder, DrawLineStatus::await, 3500, TradeDirection::sell),
         true},
        {line(DrawLineType::warning, DrawLineStatus::await, 3600), true},
        {stop, true},
        {line(DrawLineType::positionLine, DrawLineStatus::finish, 3510, TradeDirection::buy, 2),
         true},
    };
    for (const auto& kept : keptLines()) cases.push_back({kept, false});
    // The appearance applies to the whole process, so the one found here is put back after the
    // loops for the tests that follow.
    const ui::Appearance before = ui::currentAppearance();
    for (const auto appearance : {ui::Appearance::light, ui::Appearance::dark}) {
        ui::applyAppearance(appearance);
        for (const Case& c : cases) {
            QWidget chart;
            chart.resize(375, 60);
            ui::setBackground(&chart, ui::DynamicColor::named("c.bg.main"));
            auto* view =
                new PriceLineView(QRect(0, 10, 375, 20), c.model, quoteAt(3510), contractWith(0));
            // The constructor has already written a look with the default links. Setting the links
            // does not rewrite it in this sequence, so update is called again before the look is
            // read.
            view->links = {.quote = c.live, .trade = c.live};
            view->update(c.model);
            // Passes ownership of the view to the chart, which deletes it at the end of the round.
            // It happens before show, since Qt shows the children a widget has at that moment but
            // not ones added later.
            view->setParent(&chart);
            chart.show();
            fc::testing::processUntilIdle();
            const std::string what =
                view->look().title + (appearance == ui::Appearance::dark ? " dark" : " light");
            QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
            chart.render(&image);
            // What lies behind the text: inside the title's box, left of its text.
            const QRectF box = view->titleRect().translated(view->pos());
            // The image has one pixel per point and the box was moved into the chart's
            // coordinates, so box positions serve directly as pixel positions.
            const QColor behind =
                image.pixelColor(static_cast<int>(box.left()) + 2, static_cast<int>(box.top()) + 3);
            // "white" is a plain word in the look and not a theme colour, so it is translated here
            // instead of being looked up by name.
            const QColor ink = view->look().titleColor == "white"
                                   ? QColor(Qt::white)
                                   : ui::namedQColor(view->look().titleColor);
            EXPECT_GE(fc::testing::contrastRatio(ink, behind), 3.0) << what;
            if (!c.live) {
                EXPECT_EQ(view->look().titleBackground, "c.bg.main") << what;
                EXPECT_EQ(view->look().titleFrame, "c.stale") << what;
                EXPECT_EQ(view->look().titleColor, "c.stale") << what;
            } else {
                EXPECT_TRUE(view->look().titleBackground) << what;
                EXPECT_FALSE(view->look().titleFrame) << what;
            }
        }
    }
    ui::applyAppearance(before);
}

// A title over a candle or the time line's price line, live or kept: nothing behind it shows
// through, so its text reads as over the bare chart ("多2手, -20.00" never reads "-2▮.00").
TEST(PriceLineViewTest, NothingDrawnBehindATitleShowsThroughIt) {
    const ui::Appearance before = ui::currentAppearance();
    for (const auto appearance : {ui::Appearance::light, ui::Appearance::dark}) {
        ui::applyAppearance(appearance);
        for (const bool live : {false, true})
            for (const auto& model : keptLines()) {
                // The title's box drawn over the chart, with and without a candle across it.
                auto drawn = [&](bool candle) {
                    // Each call builds its own chart, so the two pictures compared below differ in
                    // the candle and nothing else.
                    QWidget chart;
                    chart.resize(375, 60);
                    ui::setBackground(&chart, ui::DynamicColor::named("c.bg.main"));
                    auto* view = new PriceLineView(QRect(0, 10, 375, 20), model, quoteAt(3510),
                                                   contractWith(0));
                    view->links = {.quote = live, .trade = live};
                    view->update(model);
                    const QRectF box = view->titleRect().translated(view->pos());
                    if (candle) {
                        auto* body = new QWidget(&chart);
                        ui::setBackground(body, ui::DynamicColor::named("c.bg.sell"));
                        // The candle is 8 points wide, centred on the title's box and as tall as
                        // the chart, so it crosses the text and would show above and below it.
                        body->setGeometry(static_cast<int>(box.center().x()) - 4, 0, 8, 60);
                    }
                    view->setParent(&chart);
                    // The candle became a child of the chart first. Raising the view keeps the
                    // title on top, without which the candle would cover it and the comparison
                    // would fail.
                    view->raise();
                    chart.show();
                    fc::testing::processUntilIdle();
                    // Painted at two pixels a point, so the box must be doubled as well before it
                    // is cut out, because copy counts in pixels.
                    QImage image(chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(2);
                    chart.render(&image);
                    // The box's pixels, clear of its edges' antialiasing.
                    return image.copy(QRectF(box.topLeft() * 2, box.size() * 2)
                                          .toAlignedRect()
                                          .adjusted(1, 1, -1, -1));
                };
                const std::string what =
                    std::string(live ? "live " : "kept ") +
                    (model->lineType == DrawLineType::positionLine ? "position" : "order");
                // The pixels must match exactly, so even a slightly transparent title fails over
                // the candle.
                EXPECT_EQ(drawn(true), drawn(false))
                    << what << (appearance == ui::Appearance::dark ? " dark" : " light");
            }
    }
    ui::applyAppearance(before);
}

TEST(PriceLineViewTest, LinesAreDrawn) {
    // Set before painting and before the expected colour is looked up, so that both come from the
    // same theme.
    ui::applyAppearance(ui::Appearance::dark);
    QWidget canvas;
    canvas.resize(375, 120);
    ui::setBackground(&canvas, ui::DynamicColor::named("c.bg.main"));
    auto sell = line(DrawLineType::conditionOrder, DrawLineStatus::drawing, 3512.4,
                     TradeDirection::sell, 1, 0.5);
    auto stopLine =
        line(DrawLineType::stopLoss, DrawLineStatus::await, 3490, TradeDirection::buy, 2, 1);
    stopLine->changePrice = 3490;
    auto position =
        line(DrawLineType::positionLine, DrawLineStatus::finish, 3500, TradeDirection::buy, 2);
    int y = 10;
    for (const auto& m : {sell, stopLine, position}) {
        // The canvas is passed as parent and owns the views. They start at 10, 45 and 80 and are
        // 20 high, so the middle of the first is at 20, the height sampled below.
        new PriceLineView(QRect(0, y, 375, 20), m, quoteAt(3510), contractWith(1), &canvas);
        y += 35;
    }
    canvas.show();
    fc::testing::processUntilIdle();
    auto file = fc::testing::savePicture("price-lines", &canvas);
    QImage image(375 * 3, 120 * 3, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(3);
    canvas.render(&image);
    // The solid line of the line being placed (its middle at 20), right of its title and clear
    // of the handle.
    const QColor at = image.pixelColor(300 * 3, 20 * 3);
    const QColor expected = ui::namedQColor("c.line.dash");
    // Adds up the differences of the three channels and allows less than 60 in total, so a
    // slightly blended edge pixel still passes.
    EXPECT_LT(std::abs(at.red() - expected.red()) + std::abs(at.green() - expected.green()) +
                  std::abs(at.blue() - expected.blue()),
              60);
}

}  // namespace
}  // namespace fc
