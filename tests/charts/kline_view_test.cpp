#include "charts/kline_view.h"

#include <QtGui/qcolor.h>
#include <QtGui/qfontmetrics.h>
#include <QtGui/qimage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bar_walk.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_number_text.h"
#include "intl/date_text.h"
#include "platform/user_defaults.h"
#include "support/picture.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"
#include "ui/chart/chart_renderer.h"
#include "ui/dynamic_color.h"
#include "ui/text_metrics.h"

namespace fc {
namespace {

using fc::testing::Driver;
using fc::testing::processUntilIdle;

TimePoint at(const char* text) {
    return *dateFromString("yyyy-MM-dd HH:mm:ss", text);
}

std::vector<TimeLineBody> walk7Bars(int count) {
    return fc::testing::walkBars(count, 7);
}

struct KLineHost : ChartsDelegate {
    std::vector<double> loads;
    void loadMore(double maxX) override { loads.push_back(maxX); }
};

RspQuote klineQuote(double lp) {
    RspQuote q;
    q.lp = lp;
    q.py = 1;
    return q;
}

// The x and y of every entry of every set, in order.
template <class Set>
std::vector<std::pair<double, double>> points(const ui::chart::ChartData<Set>& data) {
    std::vector<std::pair<double, double>> out;
    for (const auto& set : data.dataSets()) {
        for (const auto& e : set->entries()) out.emplace_back(e.x, e.y);
    }
    return out;
}

void setUpKLine(KLineView& view) {
    view.resize(390, 400);
    view.setIndicators(IndicatorChoice{IndicatorType::MA, {5, 10, 0, 20}},
                       IndicatorChoice{IndicatorType::CJL, {}},
                       IndicatorChoice{IndicatorType::MACD, {12, 26, 9}});
}

struct KLineFixture : ::testing::Test {
    std::shared_ptr<KLineHost> host = std::make_shared<KLineHost>();
    KLineView view{Preferences(platform::UserDefaults::standard()), klineQuote(3500), host};
    KLineFixture() {
        setUpKLine(view);
        view.show();
        processUntilIdle();
    }
    double visibleBars() const {
        // The bars that the content's width holds (the edges may be dragged a little past).
        auto& c = const_cast<KLineView&>(view).mainChart();
        return c.xAxis().axisRange() / c.viewPortHandler().scaleX();
    }
};

TEST_F(KLineFixture, ThreeChartsStackOverAStripAndSkipBarsWithoutPrices) {
    EXPECT_EQ(view.mainWidget().height(), 170);
    EXPECT_EQ(view.volumeWidget().geometry(), QRect(0, 170, 390, 80));
    EXPECT_EQ(view.waveWidget().geometry(), QRect(0, 250, 390, 130));

    auto bars = walk7Bars(200);
    bars[9].lowPrice.reset();
    view.reloadModels(bars, true);
    ASSERT_EQ(view.notEmptyModels().size(), 199u);
    auto candles = view.mainChart().data()->candleData->dataSetByLabel("candle_0");
    ASSERT_TRUE(candles);
    EXPECT_EQ(candles->entries()[9].open, *bars[10].openPrice);
    EXPECT_EQ(candles->entries()[9].x, 9);
    // The newest bars at the right edge, at most 150 bars, the same x maximum everywhere.
    EXPECT_DOUBLE_EQ(view.mainChart().highestVisibleX(), 199);
    EXPECT_LE(visibleBars(), 150 + 1e-9);
    EXPECT_EQ(view.currentSelectIndex(), 198u);
    EXPECT_EQ(view.volumeChart().xAxis().axisMaximum(), 199);
    EXPECT_EQ(view.waveChart().xAxis().axisMaximum(), 199);
    // The legends name the indicators with their non-zero parameters.
    ASSERT_FALSE(view.mainChart().legend().entries().empty());
    EXPECT_GT(view.mainChart().legend().neededHeight, 0);
    EXPECT_EQ(view.mainChart().legend().entries().size(), 3u);  // MA5, MA10, MA20
    EXPECT_FALSE(view.waveChart().legend().entries().empty());
}

TEST_F(KLineFixture, ChartsMoveTogetherWithin30To150BarsAndAskForOlderBarsOnce) {
    view.reloadModels(walk7Bars(400), true);
    Driver driver(&view);
    // A pinch on the wave chart zooms all three, no wider than 150 bars and no closer than 30.
    driver.pinch(&view.waveWidget(), QPoint(200, 60), 40, 300);
    EXPECT_NEAR(visibleBars(), 30, 1e-6);
    driver.pinch(&view.waveWidget(), QPoint(200, 60), 300, 10);
    driver.pinch(&view.waveWidget(), QPoint(200, 60), 300, 10);
    EXPECT_NEAR(visibleBars(), 150, 1e-6);
    for (auto* c : {&view.volumeChart(), &view.waveChart()}) {
        EXPECT_NEAR(c->lowestVisibleX(), view.mainChart().lowestVisibleX(), 1e-9);
        EXPECT_NEAR(c->viewPortHandler().scaleY(), 1, 1e-12);  // never zoomed vertically
    }
    // Dragging the volume chart right until the first bar shows asks once.
    for (int i = 0; i < 6; ++i) driver.drag(&view.volumeWidget(), QPoint(20, 40), QPoint(370, 40));
    EXPECT_DOUBLE_EQ(view.mainChart().lowestVisibleX(), 0);
    EXPECT_NEAR(view.waveChart().lowestVisibleX(), 0, 1e-9);
    ASSERT_EQ(host->loads.size(), 1u);
    EXPECT_EQ(host->loads[0], 399);
    EXPECT_TRUE(view.isRefresh);
    // Older bars arrived (prepended); the view stays at the same x and may ask again.
    auto older = walk7Bars(500);
    view.reloadModels(older, false);
    EXPECT_FALSE(view.isRefresh);
    driver.drag(&view.mainWidget(), QPoint(20, 80), QPoint(370, 80));
    EXPECT_EQ(host->loads.size(), 2u);
}

TEST_F(KLineFixture, CrossHairSelectsTheBarUnderTheTouchAndPanningComesBack) {
    view.reloadModels(walk7Bars(100), true);
    auto& chart = view.mainChart();
    double x = chart.pixelForValues(80.3, 0, ui::chart::AxisDependency::right).x;
    view.showCrossHair(x);
    EXPECT_TRUE(view.crossHairShown());
    EXPECT_EQ(view.currentSelectIndex(), 80u);
    EXPECT_FALSE(view.mainWidget().panEnabled());
    EXPECT_EQ(view.readOut().label2.text,
              decimalText(1, *view.notEmptyModels()[80].closePrice));  // the read-out follows
    EXPECT_EQ(view.barIndexForTouch(-1000), 0u);                       // clamped into the bars
    EXPECT_EQ(view.barIndexForTouch(1e6), 99u);
    view.hideCrossHair();
    EXPECT_FALSE(view.crossHairShown());
    for (auto* w : {&view.mainWidget(), &view.volumeWidget(), &view.waveWidget()}) {
        EXPECT_TRUE(w->panEnabled());
    }
    EXPECT_EQ(view.currentSelectIndex(), 99u);

    // By touch: a long press on the charts shows it, a tap hides it; a long press in the strip
    // under the charts leaves panning on.
    Driver driver(&view);
    driver.longPress(&view, std::chrono::milliseconds(600), QPoint(static_cast<int>(x), 100));
    EXPECT_TRUE(view.crossHairShown());
    EXPECT_EQ(view.currentSelectIndex(), 80u);
    driver.tap(&view, QPoint(200, 100));
    EXPECT_FALSE(view.crossHairShown());
    driver.longPress(&view, std::chrono::milliseconds(600), QPoint(200, 390));
    EXPECT_FALSE(view.crossHairShown());
    EXPECT_TRUE(view.mainWidget().panEnabled());
}

TEST_F(KLineFixture, WhileTheCrossHairShowsASlideMovesItFromBarToBar) {
    view.reloadModels(walk7Bars(100), true);
    auto& chart = view.mainChart();
    const double first = chart.lowestVisibleX();
    auto at = [&](double bar) {
        return QPoint(static_cast<int>(std::lround(chart.pixelForValues(bar + 0.3, 0).x)), 100);
    };
    Driver driver(&view);
    // Held until the cross-hair shows, then slid without lifting: the charts stay, the
    // cross-hair follows the finger.
    driver.holdAndDrag(&view.mainWidget(), at(60), at(70));
    ASSERT_TRUE(view.crossHairShown());
    EXPECT_EQ(view.currentSelectIndex(), 70u);
    EXPECT_DOUBLE_EQ(chart.lowestVisibleX(), first);
    // Lifted and slid again: the same.
    driver.drag(&view.mainWidget(), at(70), at(50));
    ASSERT_TRUE(view.crossHairShown());
    EXPECT_EQ(view.currentSelectIndex(), 50u);
    EXPECT_EQ(view.readOut().label2.text, decimalText(1, *view.notEmptyModels()[50].closePrice));
    EXPECT_DOUBLE_EQ(chart.lowestVisibleX(), first);
    // A tap hides it; then a slide pans the charts again.
    driver.tap(&view.mainWidget(), at(50));
    EXPECT_FALSE(view.crossHairShown());
    driver.drag(&view.mainWidget(), QPoint(100, 80), QPoint(200, 80));
    EXPECT_LT(chart.lowestVisibleX(), first);
}

TEST_F(KLineFixture, OnADesktopCtrlWheelZoomsAtThePointerAndTheWheelPans) {
    view.reloadModels(walk7Bars(400), true);
    auto& chart = view.mainChart();
    Driver driver(&view);
    const double wide = visibleBars();
    // Two notches away from the user zoom in around the pointer: the bar under it stays there.
    const QPoint pointer(100, 80);
    const double under = chart.valueForTouchPoint({100, 80}).x;
    driver.wheel(&view.mainWidget(), pointer, 2, Qt::ControlModifier);
    EXPECT_LT(visibleBars(), wide / 1.3);
    EXPECT_NEAR(chart.valueForTouchPoint({100, 80}).x, under, 0.5);
    for (auto* c : {&view.volumeChart(), &view.waveChart()})
        EXPECT_NEAR(c->lowestVisibleX(), chart.lowestVisibleX(), 1e-9);
    // Towards the user it zooms out again, no wider than before.
    driver.wheel(&view.waveWidget(), QPoint(200, 60), -6, Qt::ControlModifier);
    EXPECT_NEAR(visibleBars(), wide, 1e-6);

    // The plain wheel moves the bars sideways: away from the user to the earlier bars.
    const double newest = chart.highestVisibleX();
    driver.wheel(&view.volumeWidget(), QPoint(200, 40), 3);
    EXPECT_LT(chart.highestVisibleX(), newest - 5);
    EXPECT_NEAR(view.waveChart().lowestVisibleX(), chart.lowestVisibleX(), 1e-9);
    driver.wheel(&view.mainWidget(), QPoint(200, 40), -3);
    EXPECT_NEAR(chart.highestVisibleX(), newest, 1e-6);
    // While the cross-hair shows the wheel moves nothing.
    view.showCrossHair(200);
    const double shown = chart.lowestVisibleX();
    driver.wheel(&view.mainWidget(), QPoint(200, 40), 3);
    driver.wheel(&view.mainWidget(), QPoint(200, 40), 3, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(chart.lowestVisibleX(), shown);
}

TEST_F(KLineFixture, PriceLabelsTakeTheContractsDecimalsAndTheMarkerStaysOnTheMainChart) {
    // Bars falling from 4000 to 3000: scrolled back to the first ones, the latest price lies
    // far below the prices in view.
    std::vector<TimeLineBody> bars = walk7Bars(400);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double price = 4000 - 2.5 * static_cast<double>(i);
        bars[i].openPrice = price;
        bars[i].closePrice = price - 1;
        bars[i].highPrice = price + 1;
        bars[i].lowPrice = price - 2;
    }
    RspQuote quote = klineQuote(3001);
    quote.py = 0;  // a whole-number contract
    view.updateQuote(quote, std::nullopt);
    view.reloadModels(bars, true);
    const auto& axis = *view.mainChart().leftYAxisRenderer;
    const auto values = axis.labelValues();
    ASSERT_FALSE(values.empty());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(axis.axisLabelText(values[i], i).find('.'), std::string::npos);
    const QRect main = view.mainWidget().geometry();
    ASSERT_TRUE(view.latestPriceMarkerTop());
    Driver driver(&view);
    for (int i = 0; i < 4; ++i) driver.drag(&view.mainWidget(), QPoint(20, 80), QPoint(370, 80));
    ASSERT_LT(view.mainChart().highestVisibleX(), 300);
    ASSERT_TRUE(view.latestPriceMarkerTop());
    EXPECT_LE(*view.latestPriceMarkerTop() + 6, main.bottom() + 1);
    EXPECT_GE(*view.latestPriceMarkerTop(), main.top());
}

TEST_F(KLineFixture, PriceLabelsReadOverTheCandles) {
    // Tall falling candles behind every label at the chart's left edge.
    std::vector<TimeLineBody> bars = walk7Bars(100);
    for (auto& b : bars) {
        b.openPrice = 3590;
        b.closePrice = 3410;
        b.highPrice = 3600;
        b.lowPrice = 3400;
    }
    view.reloadModels(bars, true);
    QImage image(view.mainWidget().size(), QImage::Format_ARGB32);
    view.mainWidget().render(&image);
    const QColor fall = ui::toQColor(ChartColors::candleFall());
    const auto& axis = *view.mainChart().leftYAxisRenderer;
    const QFontMetrics metrics(ui::qtFont(view.mainChart().leftAxis().labelFont));
    const auto values = axis.labelValues();
    int labels = 0;
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {  // the outer two are not drawn
        const QString text = QString::fromStdString(axis.axisLabelText(values[i], i));
        const double y = view.mainChart().pixelForValues(0, values[i]).y - 6;
        const QRect label(3, static_cast<int>(y - metrics.height() / 2.0) + 1,
                          metrics.horizontalAdvance(text) - 2, metrics.height() - 2);
        int candle = 0;
        for (int px = label.left(); px <= label.right(); ++px) {
            for (int py = label.top(); py <= label.bottom(); ++py) {
                if (image.pixelColor(px, py) == fall) ++candle;
            }
        }
        EXPECT_EQ(candle, 0) << text.toStdString();
        ++labels;
    }
    EXPECT_GT(labels, 0);
}

TEST_F(KLineFixture, LongPressOnASubChartReadsItsValueAtTheFingerAndMovesNothing) {
    view.reloadModels(walk7Bars(100), true);
    int scrolls = 0;
    view.scrolling = [&] { ++scrolls; };
    auto& wave = view.waveChart();
    const double xv = std::floor(wave.lowestVisibleX()) + 12.7;
    const int px = static_cast<int>(std::lround(wave.pixelForValues(xv, 0).x));
    const double value = wave.valueForTouchPoint({static_cast<double>(px), 60}).y;
    Driver driver(&view);
    driver.longPress(&view, std::chrono::milliseconds(600), QPoint(px, 250 + 60));
    ASSERT_TRUE(view.crossHairShown());
    EXPECT_EQ(view.currentSelectIndex(), static_cast<std::size_t>(std::floor(xv)));
    EXPECT_EQ(view.readOut().price.text, decimalText(1, value));  // the wave value, not a price
    ASSERT_TRUE(wave.highlighted);
    EXPECT_DOUBLE_EQ(wave.highlighted->y, value);
    EXPECT_TRUE(std::isnan(view.mainChart().highlighted->y));  // the finger is not on it
    EXPECT_EQ(scrolls, 0);
    driver.tap(&view, QPoint(200, 100));
    EXPECT_FALSE(view.crossHairShown());
    EXPECT_EQ(view.currentSelectIndex(), 99u);
    driver.drag(&view.mainWidget(), QPoint(100, 80), QPoint(200, 80));
    EXPECT_GT(scrolls, 0);

    // The countdown sits at the right end over the time labels' strip and covers none of them;
    // clearing empties the charts, not the bars.
    view.setTimeLabelText(" 2分55秒 ");
    const QRect countdown = view.timeLabel().geometry();
    EXPECT_EQ(countdown.right(), 389);
    EXPECT_EQ(countdown.height(), 20);
    int labels = 0;
    for (std::size_t i = 0; i < view.xyView().drawLines().size(); ++i) {
        const QRectF label = view.xyView().gridLabelRect(i);
        if (label.isEmpty()) continue;
        ++labels;
        EXPECT_FALSE(label.intersects(QRectF(countdown))) << view.xyView().drawLines()[i].text;
    }
    EXPECT_GT(labels, 2);
    view.clearCharts();
    EXPECT_FALSE(view.mainChart().data()->candleData);
    EXPECT_FALSE(view.latestPriceMarkerTop());
    EXPECT_EQ(view.notEmptyModels().size(), 100u);
}

TEST_F(KLineFixture, LiveQuoteReplacesTheNewestBarAndNeverTheTrailingEmptyOne) {
    auto bars = walk7Bars(60);
    bars.push_back(TimeLineBody{});  // an empty bar at the end
    view.reloadModels(bars, true);
    const auto before = view.notEmptyModels().back();
    view.updateQuote(klineQuote(*before.highPrice + 5), 7);
    view.updateQuote(klineQuote(*before.lowPrice - 5), std::numeric_limits<std::int64_t>::max());
    const auto& after = view.notEmptyModels().back();
    EXPECT_EQ(*after.highPrice, *before.highPrice + 5);
    EXPECT_EQ(*after.lowPrice, *before.lowPrice - 5);
    EXPECT_EQ(*after.closePrice, *before.lowPrice - 5);
    EXPECT_EQ(*after.openPrice, *before.openPrice);
    EXPECT_EQ(after.volume, std::numeric_limits<std::int64_t>::max());  // clamped, not wrapped
    ASSERT_EQ(view.models().size(), 61u);
    EXPECT_EQ(view.models()[59], after);
    EXPECT_EQ(view.models()[60], TimeLineBody{});
    auto candles = view.mainChart().data()->candleData->dataSetByLabel("candle_0");
    EXPECT_EQ(candles->entries().back().close, *before.lowPrice - 5);
    EXPECT_EQ(candles->entries().back().x, 59);

    // The indicators follow the quotes: their charts are those of a view given the quoted bars.
    KLineView fresh{Preferences(platform::UserDefaults::standard()), klineQuote(3500), host};
    setUpKLine(fresh);
    fresh.reloadModels(view.models(), true);
    EXPECT_EQ(points(*view.volumeChart().data()->barData),
              points(*fresh.volumeChart().data()->barData));
    EXPECT_EQ(points(*view.waveChart().data()->lineData),
              points(*fresh.waveChart().data()->lineData));
    EXPECT_EQ(points(*view.waveChart().data()->barData),
              points(*fresh.waveChart().data()->barData));
}

TEST_F(KLineFixture, TimeLabelsShowTheBarsAtFixedPlacesInTheCycleForm) {
    view.reloadModels(walk7Bars(40), true);  // 30 of 40 minute bars shown, from 09:00
    ASSERT_EQ(view.timeLabels().size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(view.timeLabels()[i]) << i;
    EXPECT_EQ(view.timeLabels()[0]->size(), 5u);  // "HH:mm"
    EXPECT_EQ(view.timeLabels()[3]->substr(0, 3), "09:");
    struct Case {
        std::optional<KlineCycleModel> cycle;
        const char* pattern;
    };
    const Case cases[] = {
        {std::nullopt, "HH:mm"},
        {KlineCycleModel{1, KlineCycleUnit::day, true}, "MM/dd"},
        {KlineCycleModel{1, KlineCycleUnit::month, true}, "yyyy-MM"},
        {KlineCycleModel{1, KlineCycleUnit::season, true}, "yyyy-MM"},
        {KlineCycleModel{1, KlineCycleUnit::year, true}, "yyyy"},
    };
    for (const Case& c : cases) EXPECT_STREQ(timeLabelPattern(c.cycle), c.pattern);
    // Fewer bars than the width holds: nothing right of the last bar.
    view.reloadModels(walk7Bars(10), true);
    EXPECT_TRUE(view.timeLabels()[0]);
    EXPECT_FALSE(view.timeLabels()[4]);
}

// Bars of `minutes` each through the sessions of a product that trades at night, from the night
// of 2026-12-09 on: 21:00-23:00, 09:00-10:15, 10:30-11:30 and 13:30-15:00.
std::vector<TimeLineBody> sessionBars(int minutes, int count) {
    auto bars = walk7Bars(count);
    const int sessions[][2] = {{21 * 60, 23 * 60},
                               {9 * 60 + 24 * 60, 10 * 60 + 15 + 24 * 60},
                               {10 * 60 + 30 + 24 * 60, 11 * 60 + 30 + 24 * 60},
                               {13 * 60 + 30 + 24 * 60, 15 * 60 + 24 * 60}};
    TimePoint day = at("2026-12-09 00:00:00");
    std::size_t i = 0;
    while (i < bars.size()) {
        for (const auto& session : sessions) {
            for (int m = session[0]; m < session[1] && i < bars.size(); m += minutes)
                bars[i++].time = formatDate(day + std::chrono::minutes(m), "yyyy-MM-dd HH:mm:ss");
        }
        day += std::chrono::hours(24);
    }
    return bars;
}

// Under a chart of bars within a day the labels show the time of day; one whose bar lies on
// another day than the label before it names its day, so that they never repeat or run back.
TEST_F(KLineFixture, TimeLabelsNameTheDayOfALabelThatCrossesOne) {
    const auto bar = [](const char* time) {
        TimeLineBody b;
        if (time) b.time = time;
        return b;
    };
    const TimeLineBody night = bar("2026-12-14 22:45:00"), nextNight = bar("2026-12-15 22:45:00"),
                       nightEnd = bar("2026-12-15 23:00:00"), early = bar("2026-12-14 22:30:00"),
                       beforeMidnight = bar("2026-12-14 23:58:00"),
                       afterMidnight = bar("2026-12-15 00:01:00"), noTime = bar(nullptr),
                       unreadable = bar("22:45"), day1 = bar("2026-12-14 00:00:00"),
                       day2 = bar("2026-12-15 00:00:00");
    const KlineCycleModel quarter{15, KlineCycleUnit::minute, true},
        minute{1, KlineCycleUnit::minute, true}, hour{1, KlineCycleUnit::hour, true},
        days{1, KlineCycleUnit::day, true};
    struct Case {
        std::optional<KlineCycleModel> cycle;
        std::vector<const TimeLineBody*> bars;
        std::vector<std::optional<std::string>> texts;
    };
    const Case cases[] = {
        {quarter,
         {&early, &night, &nextNight, &nightEnd, nullptr},
         {"22:30", "22:45", "12/15 22:45", "23:00", std::nullopt}},
        {minute, {&beforeMidnight, &afterMidnight}, {"23:58", "12/15 00:01"}},
        {std::nullopt, {&night, &nightEnd}, {"22:45", "12/15 23:00"}},
        // Against the last label that has a bar: the places between without one are skipped.
        {hour,
         {&night, nullptr, &noTime, &unreadable, &nextNight},
         {"22:45", std::nullopt, std::nullopt, std::nullopt, "12/15 22:45"}},
        {days, {&day1, &day2}, {"12/14", "12/15"}},  // dates already
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeLabelTexts(c.bars, c.cycle), c.texts)
            << (c.cycle ? c.cycle->description() : "none");
    }

    // On the chart, wherever it is panned: read left to right, with each day carried on to the
    // labels after it, the labels only go forward; the grid's labels are the same.
    Driver driver(&view);
    // The bars of each cycle all lie in December.
    const struct {
        KlineCycleModel cycle;
        int minutes, bars;
    } charts[] = {{quarter, 15, 200},
                  {KlineCycleModel{30, KlineCycleUnit::minute, true}, 30, 150},
                  {hour, 60, 120},
                  {minute, 1, 200}};
    for (const auto& [cycle, minutes, count] : charts) {
        view.cycleModel = cycle;
        view.reloadModels(sessionBars(minutes, count), true);
        for (int pan = 0; pan < 4; ++pan) {
            const std::string when = cycle.description() + ", pan " + std::to_string(pan);
            std::string day = "?", last;
            int shown = 0;
            for (std::size_t i = 0; i < 5; ++i) {
                const auto& text = view.timeLabels()[i];
                EXPECT_EQ(view.xyView().drawLines()[i].text, text.value_or("")) << when;
                if (!text) continue;
                ++shown;
                const bool dated = text->size() > 5;
                // A dated label is compared with one before it only when that one's day is known.
                const bool comparable = !last.empty() && (!dated || day != "?");
                if (dated) day = text->substr(0, 5);
                const std::string read = day + " " + text->substr(text->size() - 5);
                if (comparable) {
                    EXPECT_GT(read, last) << when << " " << *text;
                }
                last = read;
            }
            EXPECT_GE(shown, 3) << when;
            driver.drag(&view.mainWidget(), QPoint(60, 80), QPoint(300, 80));
        }
    }
}

TEST(BarGrid, NewBarsStartOnTheCycleGridInTheMarketZone) {
    struct Case {
        std::int64_t number;
        KlineCycleUnit unit;
        const char* now;
        const char* start;
    };
    const Case cases[] = {
        {5, KlineCycleUnit::minute, "2026-05-13 10:07:30", "2026-05-13 10:05:00"},
        {1, KlineCycleUnit::minute, "2026-05-13 10:07:30", "2026-05-13 10:07:00"},
        {15, KlineCycleUnit::second, "2026-05-13 10:07:31", "2026-05-13 10:07:30"},
        {1, KlineCycleUnit::hour, "2026-05-13 10:59:59", "2026-05-13 10:00:00"},
        {4, KlineCycleUnit::hour, "2026-05-13 23:10:00", "2026-05-13 20:00:00"},
        {1, KlineCycleUnit::day, "2026-05-13 21:30:00", "2026-05-13 00:00:00"},
        {1, KlineCycleUnit::week, "2026-05-17 12:00:00", "2026-05-11 00:00:00"},  // Sunday
        {1, KlineCycleUnit::month, "2026-05-31 12:00:00", "2026-05-01 00:00:00"},
        {1, KlineCycleUnit::season, "2026-05-13 12:00:00", "2026-04-01 00:00:00"},
        {1, KlineCycleUnit::season, "2026-12-31 23:59:59", "2026-10-01 00:00:00"},
        {1, KlineCycleUnit::year, "2026-05-13 12:00:00", "2026-01-01 00:00:00"},
        {0, KlineCycleUnit::minute, "2026-05-13 10:07:30", "2026-05-13 10:07:00"},
    };
    for (const Case& c : cases) {
        KlineCycleModel cycle{c.number, c.unit, true};
        EXPECT_EQ(formatDate(barStartOnGrid(at(c.now), cycle), "yyyy-MM-dd HH:mm:ss"), c.start)
            << c.number << " " << text(c.unit) << " " << c.now;
    }
}

TEST_F(KLineFixture, NewBarOnTheGridOnceItsTimeHasComeAndNeverAheadOfTheClock) {
    auto bars = walk7Bars(40);  // the last bar at 09:39
    view.cycleModel = KlineCycleModel{5, KlineCycleUnit::minute, true};
    bars.back().time = "2026-05-13 10:00:00";
    view.reloadModels(bars, true);
    view.appendBarIfNeeded(at("2026-05-13 10:07:10"));
    ASSERT_EQ(view.models().size(), 41u);
    EXPECT_EQ(view.models().back().time, "2026-05-13 10:05:00");
    EXPECT_EQ(view.models().back().closePrice, 3500);
    EXPECT_EQ(view.currentSelectIndex(), 40u);  // the selection followed the newest bar
    // Before the newest bar has ended nothing is appended; at its end the next one follows.
    view.appendBarIfNeeded(at("2026-05-13 10:05:30"));
    view.appendBarIfNeeded(at("2026-05-13 10:09:59"));
    EXPECT_EQ(view.models().size(), 41u);
    view.appendBarIfNeeded(at("2026-05-13 10:10:00"));
    EXPECT_EQ(view.models().size(), 42u);
    EXPECT_EQ(view.models().back().time, "2026-05-13 10:10:00");
}

// A cross-hair held on the newest bar stays on it when the clock opens the next bar: its line, its
// read-out and the legends keep naming the bar under the finger.
TEST_F(KLineFixture, ACrossHairHeldOnTheNewestBarStaysOnItWhenTheNextOpens) {
    auto bars = walk7Bars(40);  // the last bar at 09:39
    view.cycleModel = KlineCycleModel{5, KlineCycleUnit::minute, true};
    bars.back().time = "2026-05-13 10:00:00";
    view.reloadModels(bars, true);
    const double x = view.mainChart().pixelForValues(39.3, 0, ui::chart::AxisDependency::right).x;
    Driver driver(&view);
    driver.longPress(&view, std::chrono::milliseconds(600), QPoint(static_cast<int>(x), 100));
    ASSERT_TRUE(view.crossHairShown());
    ASSERT_EQ(view.currentSelectIndex(), 39u);
    const std::string readOut = view.readOut().time.text;

    view.appendBarIfNeeded(at("2026-05-13 10:05:00"));
    ASSERT_EQ(view.models().size(), 41u);
    ASSERT_TRUE(view.mainChart().highlighted);
    EXPECT_EQ(view.mainChart().highlighted->x, 39);
    EXPECT_EQ(view.currentSelectIndex(), 39u);
    EXPECT_EQ(view.readOut().time.text, readOut);
}

// A quote joins the bar of its own time: the newest, or the one before when the clock opened the
// next bar before the market's last deals of the period came; a quote kept from before the bars,
// or past the newest bar's period, joins none (its bar is the host's to open). A bar the clock
// opened and nothing traded in yet opens at its first deal.
TEST_F(KLineFixture, AQuoteJoinsTheBarOfItsOwnTime) {
    view.cycleModel = KlineCycleModel{1, KlineCycleUnit::minute, true};
    auto quoteAt = [](double lp, const char* time) {
        RspQuote q = klineQuote(lp);
        q.time = std::string(time) + ".500";
        return q;
    };
    const auto bars = walk7Bars(60);  // the newest at 09:59
    struct Case {
        const char* time;
        QuotePlace place;
    };
    const Case cases[] = {
        {"2026-05-13 09:59:30", QuotePlace::newest},
        {"2026-05-13 09:58:59", QuotePlace::beforeNewest},
        {"2026-05-13 09:57:59", QuotePlace::none},
        {"2026-05-13 10:00:00", QuotePlace::after},
        {"2026-05-14 10:40:00", QuotePlace::after},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeQuote(bars, *view.cycleModel, at(c.time)), c.place) << c.time;
        EXPECT_EQ(placeQuote(bars, KlineCycleModel{1, KlineCycleUnit::day, true}, at(c.time)),
                  QuotePlace::newest)
            << c.time;
    }
    EXPECT_EQ(placeQuote(bars, *view.cycleModel, std::nullopt), QuotePlace::newest);

    view.reloadModels(bars, true);
    view.updateQuote(quoteAt(9000, "2026-05-14 10:40:00"), 50);
    view.updateQuote(quoteAt(9000, "2026-05-13 09:30:00"), 50);
    EXPECT_EQ(view.models(), bars);
    EXPECT_EQ(view.quote()->lp, 9000);  // the marker follows the latest price all the same

    view.appendBarIfNeeded(at("2026-05-13 10:00:00"));
    ASSERT_EQ(view.models().size(), 61u);
    const TimeLineBody opened = view.models().back();
    view.updateQuote(quoteAt(*bars.back().highPrice + 4, "2026-05-13 09:59:59"), 3);
    EXPECT_EQ(view.models().back(), opened);
    EXPECT_EQ(view.models()[59].highPrice, *bars.back().highPrice + 4);
    EXPECT_EQ(view.models()[59].volume, *bars.back().volume + 3);
    view.updateQuote(quoteAt(3511, "2026-05-13 10:00:00"), 2);
    view.updateQuote(quoteAt(3509, "2026-05-13 10:00:01"), 1);
    const TimeLineBody& newest = view.models().back();
    EXPECT_EQ(newest.openPrice, 3511);
    EXPECT_EQ(newest.highPrice, 3511);
    EXPECT_EQ(newest.lowPrice, 3509);
    EXPECT_EQ(newest.closePrice, 3509);
    EXPECT_EQ(newest.volume, 3);
}

bool near(const QColor& c, const ui::Color& expected) {
    QColor e = ui::toQColor(expected);
    return std::abs(c.red() - e.red()) < 40 && std::abs(c.green() - e.green()) < 40 &&
           std::abs(c.blue() - e.blue()) < 40;
}

TEST_F(KLineFixture, DrawnWithIndicatorsAndProbedAtTheCandles) {
    view.resize(390, 600);
    // The charts' colours are those of the dark theme, the app's default: draw them on its
    // background.
    ui::applyAppearance(ui::Appearance::dark);
    ui::setBackground(&view, ui::DynamicColor::named("c.bg"));
    view.reloadModels(walk7Bars(300), true);
    processUntilIdle();
    auto file = fc::testing::savePicture("kline-ma-cjl-macd", &view);
    ASSERT_TRUE(std::filesystem::exists(file));

    // Probe a rising and a falling candle with a tall body at points from the transformer, with
    // few bars so that a body is wide enough to be hollow.
    view.reloadModels(walk7Bars(40), true);
    // Without the lines, the grid and the labels, which may cross a body.
    for (auto& set : view.mainChart().data()->lineData->dataSets()) set->visible = false;
    view.mainChart().leftAxis().enabled = false;
    QImage image = ui::chart::renderChart(view.mainChart(), 3);
    auto candles = view.mainChart().data()->candleData->dataSetByLabel("candle_0");
    auto& chart = view.mainChart();
    int rising = 0, falling = 0;
    for (const auto& e : candles->entries()) {
        if (e.x < chart.lowestVisibleX() + 1 || e.x > chart.highestVisibleX() - 1) continue;
        auto top =
            chart.pixelForValues(e.x, std::max(e.open, e.close), ui::chart::AxisDependency::right);
        auto bottom =
            chart.pixelForValues(e.x, std::min(e.open, e.close), ui::chart::AxisDependency::right);
        if (bottom.y - top.y < 6) continue;
        auto mid =
            chart.pixelForValues(e.x, (e.open + e.close) / 2, ui::chart::AxisDependency::right);
        auto edge = chart.pixelForValues(e.x - 0.5 + 0.1, (e.open + e.close) / 2,
                                         ui::chart::AxisDependency::right);
        QColor centre =
            image.pixelColor(static_cast<int>(mid.x * 3 - 3), static_cast<int>(mid.y * 3));
        QColor outline =
            image.pixelColor(static_cast<int>(edge.x * 3 + 1), static_cast<int>(edge.y * 3));
        if (e.close > e.open) {
            EXPECT_EQ(centre.alpha(), 0) << e.x;  // hollow: the background shows through
            EXPECT_TRUE(near(outline, ChartColors::candleRise())) << e.x;
            ++rising;
        } else {
            EXPECT_TRUE(near(centre, ChartColors::candleFall())) << e.x;
            ++falling;
        }
    }
    EXPECT_GT(rising, 3);
    EXPECT_GT(falling, 3);
}

}  // namespace
}  // namespace fc
