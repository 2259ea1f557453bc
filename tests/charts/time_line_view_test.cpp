#include "charts/time_line_view.h"

#include <QtGui/qcolor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_number_text.h"
#include "intl/date_text.h"
#include "support/picture.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"
#include "ui/chart/chart_renderer.h"
#include "ui/dynamic_color.h"

namespace fc {
namespace {

TimePoint timeAt(const char* text) {
    return *dateFromString("yyyy-MM-dd HH:mm:ss", text);
}

// A trading day with a night session (21:00-23:00 the evening before) and three day periods:
// 120 + 75 + 60 + 90 = 345 minutes. `count` bars from 21:00 on, minute after minute; the first
// three have no average yet.
AllTimeLineModel nightDay(int count) {
    AllTimeLineModel day;
    day.tradeDate = "2026-05-13";
    day.timeList = std::vector<FrameListBody>{
        {"2026-05-12 21:00:00", "2026-05-12 23:00:00"},
        {"2026-05-13 09:00:00", "2026-05-13 10:15:00"},
        {"2026-05-13 10:30:00", "2026-05-13 11:30:00"},
        {"2026-05-13 13:30:00", "2026-05-13 15:00:00"},
    };
    std::vector<TimeLineBody> bars;
    double price = 3500, sum = 0;
    for (int i = 0; i < count; ++i) {
        price += std::sin(i / 9.0) * 2.5;
        sum += price;
        TimeLineBody b;
        b.closePrice = b.openPrice = b.highPrice = b.lowPrice = price;
        if (i >= 3) b.avgPrice = sum / (i + 1);
        b.volume = 50 + (i * 37) % 200;
        b.time = formatDate(timeAt("2026-05-12 21:00:00") + std::chrono::minutes(i),
                            "yyyy-MM-dd HH:mm:ss");
        bars.push_back(b);
    }
    day.models = bars;
    return day;
}

AllTimeLineModel dayOf(int count, const char* tradeDate) {
    AllTimeLineModel day = nightDay(count);
    day.tradeDate = tradeDate;
    return day;
}

RspQuote timeLineQuote(double lp) {
    RspQuote q;
    q.lp = lp;
    q.pslp = 3490;
    q.py = 0;
    return q;
}

struct Delegate : ChartsDelegate {
    void loadMore(double) override {}
    void changeDayBack(bool zoomOut) override { asked.push_back(zoomOut); }
    std::vector<bool> asked;
};

// The calendar of the product "ag": the day of nightDay, and days with other periods.
std::map<std::string, std::vector<CalendarBody>> calendar{
    {"ag",
     {CalendarBody{{{{"2026-05-12 21:00:00", "2026-05-12 23:00:00"},
                     {"2026-05-13 09:00:00", "2026-05-13 10:15:00"},
                     {"2026-05-13 10:30:00", "2026-05-13 11:30:00"},
                     {"2026-05-13 13:30:00", "2026-05-13 15:00:00"}}},
                   "2026-05-13",
                   {},
                   {}},
      CalendarBody{{{{"2026-05-14 09:00:00", "2026-05-14 15:00:00"}}}, "2026-05-14", {}, {}},
      CalendarBody{{{{"2026-05-15 09:00:00", "2026-05-15 10:15:00"},
                     {"2026-05-15 10:30:00", "2026-05-15 11:30:00"},
                     {"2026-05-15 13:30:00", "2026-05-15 15:00:00"}}},
                   "2026-05-15",
                   {},
                   {}},
      // A start that does not parse counts as 1970: a span of decades, counted, not walked.
      CalendarBody{{{{"garbage", "2026-05-18 15:00:00"}}}, "2026-05-18", {}, {}}}}};

struct TimeLineFixture : ::testing::Test {
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    std::map<IndicatorType, std::vector<int>> stored;
    std::vector<IntradayType> saved;
    TimeLineView view{timeLineQuote(3500), delegate, sources()};

    // The stored settings as the fixture's calendar, parameters and kept choices.
    struct Sources : TimeLineSources {
        explicit Sources(TimeLineFixture& test) : t(test) {}
        const std::vector<CalendarBody>* calendar(const std::string& product) override {
            auto it = fc::calendar.find(product);
            return it == fc::calendar.end() ? nullptr : &it->second;
        }
        std::optional<std::vector<int>> waveParams(IndicatorType type) override {
            auto it = t.stored.find(type);
            if (it == t.stored.end()) return std::nullopt;
            return it->second;
        }
        void saveIntradayType(IntradayType type) override { t.saved.push_back(type); }
        TimeLineFixture& t;
    };
    std::shared_ptr<TimeLineSources> sources() { return std::make_shared<Sources>(*this); }

    TimeLineFixture() {
        auto contract = std::make_shared<ContractModel>();
        contract->contractCode = "ag2606";
        contract->productCode = "ag";
        view.model = std::make_shared<ContractCellModel>(contract, false);
        view.resize(390, 600);
        view.show();
        fc::testing::processUntilIdle();
    }
};

TEST_F(TimeLineFixture, DaysBecomePriceAndAverageLinesWithoutFalseZeros) {
    std::map<int, AllTimeLineModel> days{{0, nightDay(30)}, {2, nightDay(270)}};
    view.reloadChart(days, 2);
    auto data = view.priceChart().data()->lineData;
    ASSERT_EQ(data->dataSetCount(), 4u);
    EXPECT_EQ(data->dataSets()[0]->label, "2_avg");
    EXPECT_EQ(data->dataSets()[3]->label, "0_price");
    EXPECT_EQ(data->dataSets()[3]->entries().front().x, 270);
    EXPECT_EQ(data->dataSets()[3]->entries().back().x, 299);
    EXPECT_EQ(view.priceChart().xAxis().axisMaximum(), 345 + 270);
    EXPECT_EQ(view.indexChart().xAxis().axisMaximum(), 345 + 270);
    // A missing average is a gap, never a value of 0 that would drag the axis down.
    EXPECT_TRUE(std::isnan(data->dataSets()[2]->entries()[0].y));
    EXPECT_GT(view.priceChart().leftAxis().axisMinimum(), 3000);
    // Symmetric around the previous settlement price, the right axis as fractions of it.
    auto& left = view.priceChart().leftAxis();
    EXPECT_NEAR((left.axisMaximum() / 1.0001 + left.axisMinimum() / 0.9999) / 2, 3490, 1e-6);
    EXPECT_NEAR(view.priceChart().rightAxis().axisMinimum(), (left.axisMinimum() - 3490) / 3490,
                1e-9);
    EXPECT_EQ(view.currentSelectIndex(), 299u);

    // Days without bars leave the lines as they were.
    view.reloadChart({{0, AllTimeLineModel{}}}, 0);
    EXPECT_EQ(view.priceChart().data()->lineData->dataSetCount(), 4u);
}

TEST_F(TimeLineFixture, LiveQuoteMovesTheLastMinuteAndMinutesRollOnlyForward) {
    view.reloadChart({{0, nightDay(30)}}, 0);  // the last bar at 21:29
    view.updateQuote(timeLineQuote(3600), 5, 3510);
    const auto& last = view.allModel().at(0).models->back();
    EXPECT_EQ(last.closePrice, 3600);
    EXPECT_EQ(last.highPrice, 3600);
    EXPECT_EQ(view.models().back(), last);
    EXPECT_EQ(view.priceChart().data()->lineData->dataSetByLabel("0_price")->entries().back().y,
              3600);
    auto before = *last.volume;
    view.updateQuote(timeLineQuote(3600), std::numeric_limits<std::int64_t>::max(), 3510);
    EXPECT_EQ(view.models().back().volume, std::numeric_limits<std::int64_t>::max());  // clamped
    EXPECT_GT(*view.models().back().volume, before);

    // The clock still in the last bar's minute, or behind it: no new minute, however often.
    for (const char* now : {"2026-05-12 21:29:59", "2026-05-12 21:10:00"}) {
        view.appendMinuteIfNeeded(timeAt(now));
        EXPECT_EQ(view.models().size(), 30u) << now;
    }
    view.appendMinuteIfNeeded(timeAt("2026-05-12 21:30:20"));
    ASSERT_EQ(view.models().size(), 31u);
    EXPECT_EQ(view.models().back().time, "2026-05-12 21:30:00");
    EXPECT_EQ(view.models().back().avgPrice, 3510);
    EXPECT_EQ(view.allModel().at(0).models->size(), 31u);
    EXPECT_EQ(view.currentSelectIndex(), 30u);
}

// A roll that comes late makes the trading minutes it passed too, flat at the last price, so
// that every minute keeps its place on the day's axis; the breaks make none.
TEST_F(TimeLineFixture, ALateMinuteRollMakesTheTradingMinutesItPassed) {
    const struct {
        int bars;  // from 21:00 on
        const char* now;
        std::vector<std::string> made;
    } cases[] = {
        {30, "2026-05-12 21:32:05", {"21:30", "21:31", "21:32"}},
        {120, "2026-05-13 09:01:59", {"09:00", "09:01"}},  // over the night's end
        {120, "2026-05-13 09:00:00", {"09:00"}},
    };
    for (const auto& c : cases) {
        view.reloadChart({{0, nightDay(c.bars)}}, 0);
        view.updateQuote(timeLineQuote(3600), 5, 3510);
        view.appendMinuteIfNeeded(timeAt(c.now));
        std::vector<std::string> made;
        for (std::size_t i = static_cast<std::size_t>(c.bars); i < view.models().size(); ++i) {
            made.push_back(view.models()[i].time->substr(11, 5));
            EXPECT_EQ(view.models()[i].closePrice, 3600) << c.now;
            EXPECT_EQ(view.models()[i].volume, 0) << c.now;
        }
        EXPECT_EQ(made, c.made) << c.now;
        EXPECT_EQ(view.allModel().at(0).models->size(), view.models().size()) << c.now;
        EXPECT_EQ(view.currentSelectIndex(), view.models().size() - 1) << c.now;
    }
}

bool nearColor(const QColor& c, const ui::Color& e) {
    QColor q = ui::toQColor(e);
    return std::abs(c.red() - q.red()) < 40 && std::abs(c.green() - q.green()) < 40 &&
           std::abs(c.blue() - q.blue()) < 40;
}

// The whole view as drawn, 3 pixels a point.
QImage drawn(QWidget& view) {
    QImage image(view.width() * 3, view.height() * 3, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(3);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// Whether a pixel within `radius` pixels of the point (in points) has about the colour.
bool colourNear(const QImage& image, double x, double y, const ui::Color& colour, int radius = 2) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = static_cast<int>(x * 3) + dx, py = static_cast<int>(y * 3) + dy;
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            if (nearColor(image.pixelColor(px, py), colour)) return true;
        }
    }
    return false;
}

// The share of the box of the volume panel's lowest label drawn in the page's background.
double lowestVolumeLabelOnBackground(TimeLineView& view) {
    const QImage image = drawn(view);
    auto& index = view.indexChart();
    const double zeroY = index.pixelForValues(0, index.leftAxis().axisMinimum()).y;
    const double labelY = zeroY + index.leftAxis().labelYOffset;
    const double boxTop = view.indexWidget().geometry().top() + labelY - 5;
    const double boxBottom = view.indexWidget().geometry().top() + std::min(labelY + 5, zeroY - 1);
    const QRect labelBox(static_cast<int>((index.viewPortHandler().contentLeft() + 1) * 3),
                         static_cast<int>(boxTop * 3), 20 * 3,
                         static_cast<int>((boxBottom - boxTop) * 3));
    int background = 0;
    for (int y = labelBox.top(); y <= labelBox.bottom(); ++y) {
        for (int x = labelBox.left(); x <= labelBox.right(); ++x) {
            background += nearColor(image.pixelColor(x, y), *ui::namedColor("c.bg.main"));
        }
    }
    return static_cast<double>(background) / (labelBox.width() * labelBox.height());
}

TEST_F(TimeLineFixture, ADayWithANightSessionIsDrawnAndProbed) {
    // The charts' colours are those of the dark theme, the app's default: draw them on its
    // background.
    ui::applyAppearance(ui::Appearance::dark);
    view.reloadChart({{0, nightDay(200)}}, 0);
    view.updateQuote(timeLineQuote(3497), 4, 3499);
    fc::testing::processUntilIdle();
    auto file = fc::testing::savePicture("time-line-night-session", &view);
    ASSERT_TRUE(std::filesystem::exists(file));

    auto& chart = view.priceChart();
    QImage image = drawn(view);
    // The average line at a bar with an average, the price line at its last minute.
    auto avg = view.models()[150].avgPrice.value();
    auto p = chart.pixelForValues(150, avg);
    EXPECT_TRUE(colourNear(image, p.x, p.y, ChartColors::lineAvg()));
    auto last = chart.pixelForValues(199, 3497);
    EXPECT_TRUE(colourNear(image, last.x, last.y, ChartColors::lineMain()));
    // The bound limit line at the axis minimum, in the grid colour over the background.
    auto bottom = chart.pixelForValues(300, chart.leftAxis().axisMinimum());
    EXPECT_NE(image.pixelColor(static_cast<int>(bottom.x * 3), static_cast<int>(bottom.y * 3)),
              image.pixelColor(static_cast<int>(bottom.x * 3), static_cast<int>(bottom.y * 3) - 9));
    // Nothing drawn past the last minute: the background there.
    auto beyond = chart.pixelForValues(260, avg);
    EXPECT_FALSE(colourNear(image, beyond.x, beyond.y, ChartColors::lineMain()));
    EXPECT_FALSE(colourNear(image, beyond.x, beyond.y, ChartColors::lineAvg()));
    // The marker at the right edge, centred on the latest price.
    EXPECT_TRUE(colourNear(image, 390 - 3, last.y, *ui::namedColor("c.line.common.4"), 1));
    // The first time label's solid line at the left edge of the plot.
    EXPECT_EQ(view.xyView().timeLabels().front().text, "21:00");

    // The volume panel's lowest label lies on the background, not among the bars under it: on
    // the view drawn again after a change of theme, and on one made in the theme it is shown in
    // (the app's own case).
    EXPECT_GT(lowestVolumeLabelOnBackground(view), 0.5);
    TimeLineView fresh{timeLineQuote(3500), delegate, sources()};
    fresh.model = view.model;
    fresh.resize(390, 600);
    fresh.show();
    fresh.reloadChart({{0, nightDay(200)}}, 0);
    fresh.updateQuote(timeLineQuote(3497), 4, 3499);
    fc::testing::processUntilIdle();
    EXPECT_GT(lowestVolumeLabelOnBackground(fresh), 0.5);
}

TEST_F(TimeLineFixture, EarlierDaysWithACrossHairAndMACDAreDrawn) {
    ui::applyAppearance(ui::Appearance::dark);
    view.reloadChart(
        {{2, dayOf(345, "2026-05-11")}, {1, dayOf(345, "2026-05-12")}, {0, nightDay(200)}}, 2);
    view.handleTap(QPointF(view.indexWidget().geometry().center()));  // MACD
    auto& chart = view.priceChart();
    auto at = chart.pixelForValues(500.5, 3500);
    view.handleLongPress({at.x, 150});
    fc::testing::processUntilIdle();
    fc::testing::savePicture("time-line-three-days-crosshair", &view);

    QImage image = drawn(view);
    // The separator where today starts, the cross-hair through the pressed point.
    const double todayX = 390.0 / chart.xAxis().axisMaximum() * 690;
    EXPECT_TRUE(colourNear(image, todayX + 0.5, 300, *ui::namedColor("c.rise"), 1));
    EXPECT_TRUE(colourNear(image, view.xyView().crosshairX() + 0.25, 400,
                           *ui::namedColor("c.line.reticle"), 1));
    EXPECT_EQ(view.xyView().dayLines().size(), 3u);
    EXPECT_EQ(view.xyView().dayLines()[2].text, "05/13");
}

TEST_F(TimeLineFixture, ACrossHairOnTheLastBarFollowsNewMinutesAndItsReadOut) {
    view.reloadChart({{0, nightDay(30)}}, 0);
    // Before a quote with an average no minute is made.
    view.updateQuote(timeLineQuote(3550), std::nullopt, std::nullopt);
    view.appendMinuteIfNeeded(timeAt("2026-05-12 21:30:00"));
    EXPECT_EQ(view.models().size(), 30u);

    const auto& chart = view.priceChart();
    auto lastPoint = chart.pixelForValues(29, 3500);
    view.handleLongPress({lastPoint.x + 2, lastPoint.y});
    ASSERT_EQ(view.currentSelectIndex(), 29u);
    view.updateQuote(timeLineQuote(3601), 2, 3510);
    EXPECT_EQ(view.xyView().alertView().latestPrice.text, "3601");  // the panel follows
    view.appendMinuteIfNeeded(timeAt("2026-05-12 21:30:00"));
    EXPECT_EQ(view.currentSelectIndex(), 30u);
    EXPECT_TRUE(view.crossHairShown());  // a rebuild keeps the cross-hair

    auto early = chart.pixelForValues(5.5, 3500);
    view.handleLongPress({early.x, early.y});
    ASSERT_EQ(view.currentSelectIndex(), 5u);
    view.updateQuote(timeLineQuote(3602), 1, 3510);
    view.appendMinuteIfNeeded(timeAt("2026-05-12 21:31:30"));
    EXPECT_EQ(view.models().size(), 32u);
    EXPECT_EQ(view.currentSelectIndex(), 5u);
    EXPECT_EQ(view.xyView().alertView().time.text, "21:05");

    // Without a contract the minute roll does nothing.
    view.model.reset();
    view.appendMinuteIfNeeded(timeAt("2026-05-12 21:50:00"));
    EXPECT_EQ(view.models().size(), 32u);
}

// A minute the quotes made reads out the day's change and the open interest of its quote, as
// the minutes of the history do.
TEST_F(TimeLineFixture, AMinuteMadeByQuotesReadsOutItsChangeAndOpenInterest) {
    view.reloadChart({{0, nightDay(30)}}, 0);
    RspQuote quote = timeLineQuote(3476);  // 14 under the reference of 3490
    quote.tr = 152000;
    view.updateQuote(quote, 2, 3480);
    view.appendMinuteIfNeeded(timeAt("2026-05-12 21:30:00"));
    ASSERT_EQ(view.models().size(), 31u);
    quote.lp = 3475;
    quote.tr = 152004;
    view.updateQuote(quote, 1, 3480);

    const auto& chart = view.priceChart();
    auto last = chart.pixelForValues(30, 3475);
    view.handleLongPress({last.x + 1, last.y});
    ASSERT_EQ(view.currentSelectIndex(), 30u);
    const auto& panel = view.xyView().alertView();
    EXPECT_EQ(panel.latestPrice.text, "3475");
    EXPECT_EQ(panel.chg.text, "-15");
    EXPECT_EQ(panel.gain.text, percentText(-15.0 / 3490));
    EXPECT_EQ(panel.totalNum.text, "152004");
}

// ---- The overlay ------------------------------------------------------------------------------

TEST(KLineXYViewTest, CrossHairStaysOnThePlotAndThePanelChangesSidesOnlyUnderTheFinger) {
    KLineXYView overlay{false};
    overlay.resize(375, 600);
    EXPECT_EQ(overlay.alertLeft(), 295);  // at the right edge at first
    struct Case {
        double x, y;
        double xPos, yPos, panelLeft;
    };
    const Case cases[] = {
        {200, 300, 199.75, 299.75, 295},  // between the edges: the panel stays
        {300, 10, 299.75, 20, 0},         // under the panel: it moves left; y held at the top
        {200, 590, 199.75, 580, 0},       // in the bottom strip: held 20 above the bottom
        {50, 100, 49.75, 99.75, 295},     // under the panel on the left: it moves right
        {400, 100, 375, 99.75, 0},        // beyond the width: at the right edge
    };
    for (const Case& c : cases) {
        overlay.showCrosshair(c.x, c.y, 100);  // `top` counts only on the K-line
        EXPECT_TRUE(overlay.crosshairShown());
        EXPECT_EQ(overlay.crosshairX(), c.xPos) << c.x << "," << c.y;
        EXPECT_EQ(overlay.crosshairY(), c.yPos) << c.x << "," << c.y;
        EXPECT_EQ(overlay.alertLeft(), c.panelLeft) << c.x << "," << c.y;
    }
    overlay.setAlertShown(true);
    overlay.hideCrosshair();
    EXPECT_FALSE(overlay.crosshairShown());
    EXPECT_FALSE(overlay.alertShown());

    KLineXYView kline{true};
    kline.resize(375, 600);
    kline.showCrosshair(100, 30, 35);
    EXPECT_EQ(kline.crosshairTop(), 35);
    EXPECT_EQ(kline.crosshairY(), 35);
}

TEST(KLineXYViewTest, LatestPriceMarkerIsCentredOnThePriceButNeverAboveTheTop) {
    KLineXYView overlay{false};
    overlay.resize(375, 600);
    EXPECT_FALSE(overlay.latestPriceShown());
    overlay.showLatestPrice(10, 1);
    EXPECT_EQ(overlay.latestPriceTop(), 0);
    overlay.showLatestPrice(10, 100);
    EXPECT_EQ(overlay.latestPriceTop(), 97);
    for (double bad : {NAN, INFINITY}) {
        overlay.showLatestPrice(10, bad);
        EXPECT_EQ(overlay.latestPriceTop(), 97);
    }
    EXPECT_TRUE(overlay.latestPriceShown());
}

TEST(KLineXYViewTest, DaySeparatorsStandWhereTheirDaysStart) {
    KLineXYView overlay{false};
    overlay.resize(375, 600);
    overlay.updateDays(0, {{0, dayOf(30, "2026-05-13")}}, 345);
    EXPECT_EQ(overlay.bandWidth(), 0);
    EXPECT_TRUE(overlay.dayLines().empty());

    const double unit = 375.0 / 615;
    overlay.updateDays(1, {{1, dayOf(270, "2026-05-12")}, {0, dayOf(30, "2026-05-13")}}, 615);
    ASSERT_EQ(overlay.dayLines().size(), 2u);
    EXPECT_EQ(overlay.dayLines()[0].x, 0);
    EXPECT_EQ(overlay.dayLines()[0].text, "05/12");
    EXPECT_DOUBLE_EQ(overlay.dayLines()[1].x, unit * 270);
    EXPECT_EQ(overlay.dayLines()[1].text, "05/13");
    EXPECT_DOUBLE_EQ(overlay.bandWidth(), unit * 270);

    // Day 1 missing between days 2 and 0: today still starts after day 2's bars.
    overlay.updateDays(2, {{2, dayOf(270, "2026-05-11")}, {0, dayOf(30, "not a date")}}, 615);
    ASSERT_EQ(overlay.dayLines().size(), 2u);
    EXPECT_DOUBLE_EQ(overlay.dayLines()[1].x, unit * 270);
    EXPECT_EQ(overlay.dayLines()[1].text, "");
    EXPECT_DOUBLE_EQ(overlay.bandWidth(), unit * 270);

    // No width to divide: nothing is placed at an infinite x.
    overlay.updateDays(1, {{1, dayOf(3, "2026-05-12")}, {0, AllTimeLineModel{}}}, 0);
    EXPECT_TRUE(overlay.dayLines().empty());
    EXPECT_EQ(overlay.bandWidth(), 0);
}

TEST(KLineXYViewTest, TimeLabelTextsNeverRunIntoEachOther) {
    struct Label {
        const char* text;
        double x;
    };
    struct Case {
        const char* what;
        std::vector<Label> labels;  // the first and the last are the axis' ends
        std::vector<std::size_t> drawn;
    };
    const std::vector<Case> cases = {
        {"room for all",
         {{"09:00", 0.5}, {"10:15/10:30", 130}, {"11:30/13:30", 260}, {"15:00", 389.5}},
         {0, 1, 2, 3}},
        {"a long night leaves two breaks close together: the later text is left out",
         {{"21:00", 0.5},
          {"01:00/09:00", 170},
          {"10:15/10:30", 240},
          {"11:30/13:30", 280},
          {"15:00", 389.5}},
         {0, 1, 2, 4}},
        {"the end of the axis goes first",
         {{"09:00", 0.5}, {"11:30/13:30", 370}, {"15:00", 389.5}},
         {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KLineXYView overlay{false};
        overlay.resize(390, 600);
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            overlay.addTimeLabel(c.labels[i].text, i == 0, i + 1 == c.labels.size(), c.labels[i].x);
        }
        const auto placed = overlay.placedTimeLabels();
        std::vector<std::size_t> drawn;
        for (const auto& p : placed) drawn.push_back(p.index);
        EXPECT_EQ(drawn, c.drawn);
        for (std::size_t i = 1; i < placed.size(); ++i) {
            EXPECT_LT(placed[i - 1].rect.right(), placed[i].rect.left()) << i;
        }
        ASSERT_FALSE(placed.empty());
        EXPECT_GE(placed.front().rect.left(), 0);
        EXPECT_LE(placed.back().rect.right(), 390);
        EXPECT_EQ(overlay.timeLabels().size(), c.labels.size());  // every line stays
    }
}

TEST(KLineXYViewTest, KLineGridDatesTheBarsUnderItAndHidesPastTheLast) {
    ui::chart::CombinedChart chart;
    chart.setMinOffset(0);
    chart.setExtraOffsets({0, 0, 0, 0});
    std::vector<ui::chart::ChartEntry> entries;
    std::vector<TimeLineBody> bars;
    for (int i = 0; i < 10; ++i) {
        entries.emplace_back(i, 100 + i);
        TimeLineBody b;
        b.time = formatDate(timeAt("2024-03-05 09:30:00") + std::chrono::hours(24 * i),
                            "yyyy-MM-dd HH:mm:ss");
        bars.push_back(b);
    }
    auto data = std::make_shared<ui::chart::CombinedChartData>();
    data->lineData = std::make_shared<ui::chart::LineChartData>(
        std::vector{std::make_shared<ui::chart::LineDataSet>(entries)});
    chart.setData(data);
    chart.xAxis().setAxisMinimum(0);
    chart.xAxis().setAxisMaximum(20);
    chart.setFrameSize(375, 300);
    chart.notifyDataSetChanged();

    KLineXYView overlay{true};
    overlay.resize(375, 300);
    overlay.updateDrawLabels(chart, bars, KlineCycleModel{1, KlineCycleUnit::day, true}, 30);
    EXPECT_EQ(overlay.gridTop(), 30);
    const auto& lines = overlay.drawLines();
    EXPECT_TRUE(lines[0].shown);
    EXPECT_EQ(lines[0].text, "03/05");
    EXPECT_TRUE(lines[1].shown);
    EXPECT_EQ(lines[1].text, "03/10");  // x 5 at a quarter of the width
    for (std::size_t i : {2u, 3u, 4u}) {
        EXPECT_FALSE(lines[i].shown) << i;
        EXPECT_EQ(lines[i].text, "") << i;
    }
    overlay.updateDrawLabels(chart, bars, KlineCycleModel{5, KlineCycleUnit::minute, true}, 30);
    EXPECT_EQ(overlay.drawLines()[0].text, "09:30");
    overlay.updateDrawLabels(chart, {}, std::nullopt, 30);
    EXPECT_FALSE(overlay.drawLines()[0].shown);
}

// ---- Time labels, axes, marker ------------------------------------------------------------------

TEST_F(TimeLineFixture, TimeLabelsStandOnTheMinutesOfTheTradingPeriods) {
    struct Label {
        std::string text;
        bool first, last;
        int instant;
    };
    struct Case {
        const char* date;
        int instants;
        std::vector<Label> labels;
    };
    const Case cases[] = {
        // One period of 360 minutes: a label every two hours; 15:00 is both S + 3Q and the end
        // and stands once.
        {"2026-05-14",
         361,
         {{"09:00", true, false, 0},
          {"11:00", false, false, 120},
          {"13:00", false, false, 240},
          {"15:00", false, true, 360}}},
        {"2026-05-15",
         228,
         {{"09:00", true, false, 0},
          {"10:15/10:30", false, false, 76},
          {"11:30/13:30", false, false, 137},
          {"15:00", false, true, 227}}},
        // The night session opens the day.
        {"2026-05-13",
         349,
         {{"21:00", true, false, 0},
          {"23:00/09:00", false, false, 121},
          {"10:15/10:30", false, false, 197},
          {"11:30/13:30", false, false, 258},
          {"15:00", false, true, 348}}},
    };
    for (const Case& c : cases) {
        view.reloadChart({{0, dayOf(30, c.date)}}, 0);
        const auto& labels = view.xyView().timeLabels();
        ASSERT_EQ(labels.size(), c.labels.size()) << c.date;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].text, c.labels[i].text) << c.date;
            EXPECT_EQ(labels[i].isFirst, c.labels[i].first) << c.date << " " << i;
            EXPECT_EQ(labels[i].isLast, c.labels[i].last) << c.date << " " << i;
            EXPECT_DOUBLE_EQ(labels[i].x, c.labels[i].instant * 389.0 / c.instants + 0.5);
        }
    }
    EXPECT_EQ(view.openDate(), timeAt("2026-05-12 21:00:00"));
    EXPECT_EQ(view.closeDate(), timeAt("2026-05-13 15:00:00"));

    // A period from 1970 (a start that does not parse) is counted, not walked minute by minute.
    view.reloadChart({{0, dayOf(30, "2026-05-18")}}, 0);
    ASSERT_FALSE(view.xyView().timeLabels().empty());
    EXPECT_EQ(view.xyView().timeLabels().back().text, "15:00");
    EXPECT_TRUE(view.xyView().timeLabels().back().isLast);

    // A day without a calendar entry keeps the dates; earlier days replace the labels by
    // separators.
    view.reloadChart({{0, dayOf(30, "2026-06-01")}}, 0);
    EXPECT_TRUE(view.xyView().timeLabels().empty());
    EXPECT_EQ(view.openDate(), timeFromSeconds(0));  // from the 1970 start, kept
    view.reloadChart({{1, dayOf(30, "2026-05-13")}, {0, dayOf(30, "2026-05-14")}}, 1);
    EXPECT_TRUE(view.xyView().timeLabels().empty());
    EXPECT_EQ(view.xyView().dayLines().size(), 2u);
}

TEST(TimeLineAxesTest, ReferenceFromTheQuoteOrTheFirstCloseAndAnEmptyDayWithoutEither) {
    TimeLineView view;
    view.resize(390, 600);
    view.show();
    fc::testing::processUntilIdle();
    view.clearCharts();
    for (auto* chart : {&view.priceChart(), &view.indexChart()}) {
        ASSERT_EQ(chart->data()->lineData->dataSetCount(), 1u);
        EXPECT_EQ(chart->data()->lineData->dataSets()[0]->label, "空数据");
        EXPECT_EQ(chart->noDataText, "");
    }
    // Neither bars nor a quote: the empty day's range, finite and the right way round.
    const auto& left = view.priceChart().leftAxis();
    EXPECT_TRUE(std::isfinite(left.axisMinimum()) && std::isfinite(left.axisMaximum()));
    EXPECT_LT(left.axisMinimum(), left.axisMaximum());
    EXPECT_NEAR((left.axisMinimum() / 0.9999 + left.axisMaximum() / 1.0001) / 2, 499999999999.5, 1);
    EXPECT_TRUE(std::isfinite(view.priceChart().rightAxis().axisMinimum()));

    // Without a quote the first close is the reference.
    view.reloadChart({{0, nightDay(50)}}, 0);
    const double first = *view.models().front().closePrice;
    EXPECT_NEAR((left.axisMinimum() / 0.9999 + left.axisMaximum() / 1.0001) / 2, first, 1e-6);
    ASSERT_EQ(left.limitLines().size(), 2u);
    EXPECT_EQ(left.limitLines()[0].limit, left.axisMinimum());
    EXPECT_EQ(left.limitLines()[1].limit, left.axisMaximum());
}

TEST_F(TimeLineFixture, LatestPriceMarkerSitsAtTheLastMinuteAndTheLatestPrice) {
    view.reloadChart({{0, nightDay(80)}}, 0);
    auto& chart = view.priceChart();
    EXPECT_TRUE(view.xyView().latestPriceShown());
    EXPECT_DOUBLE_EQ(view.xyView().latestPriceTop(), chart.pixelForValues(79, 3500).y - 3);
    view.updateQuote(timeLineQuote(3540), 1, 3501);
    EXPECT_DOUBLE_EQ(view.xyView().latestPriceTop(), chart.pixelForValues(79, 3540).y - 3);
}

// ---- Gestures -----------------------------------------------------------------------------------

TEST_F(TimeLineFixture, LongPressTapAndPinchDriveTheCrossHairTheSubChartAndTheDayCount) {
    // Without bars a pinch still reaches the screen; long press and tap do nothing.
    view.handlePinch(ui::GestureState::ended, 0);
    view.handleLongPress({100, 100});
    EXPECT_FALSE(view.crossHairShown());
    EXPECT_EQ(delegate->asked, std::vector<bool>{true});

    view.reloadChart({{0, nightDay(200)}}, 0);
    auto& chart = view.priceChart();
    const double middle = chart.pixelForValues(0, 3500).y;
    view.handleLongPress({1, middle});
    EXPECT_EQ(view.currentSelectIndex(), 0u);
    EXPECT_TRUE(view.crossHairShown());
    EXPECT_TRUE(view.xyView().alertShown());
    EXPECT_EQ(view.xyView().alertView().time.text, "21:00");
    view.handleLongPress({389, middle});  // right of the last minute
    EXPECT_EQ(view.currentSelectIndex(), 199u);
    view.handleLongPress({chart.pixelForValues(120.7, 3500).x, middle});
    EXPECT_EQ(view.currentSelectIndex(), 120u);

    // On the sub chart the panel reads the volume under the finger, not a price.
    const QRect sub = view.indexWidget().geometry();
    view.handleLongPress(QPointF(sub.center()));
    EXPECT_LT(std::stod(view.xyView().alertView().price.text), 1000);

    // A tap hides the cross-hair and selects the last bar again.
    view.handleTap(QPointF(sub.center()));
    EXPECT_FALSE(view.crossHairShown());
    EXPECT_FALSE(view.xyView().alertShown());
    EXPECT_EQ(view.currentSelectIndex(), 199u);
    EXPECT_EQ(view.intradayType(), IntradayType::CJL);

    // Taps on the price chart do nothing; on the sub chart they go round the indicators, each
    // kept for the next time line.
    view.handleTap({100, middle});
    EXPECT_EQ(view.intradayType(), IntradayType::CJL);
    for (int i = 0; i < 4; ++i) view.handleTap(QPointF(sub.center()));
    EXPECT_EQ(saved, (std::vector<IntradayType>{IntradayType::MACD, IntradayType::RSI,
                                                IntradayType::KD, IntradayType::CJL}));

    // A pinch over a cross-hair only hides it; otherwise its end asks for a day more or less.
    view.handleLongPress({100, middle});
    view.handlePinch(ui::GestureState::ended, 1);
    EXPECT_FALSE(view.crossHairShown());
    EXPECT_EQ(delegate->asked.size(), 1u);
    view.handlePinch(ui::GestureState::changed, 1);
    view.handlePinch(ui::GestureState::ended, 0.2);
    view.handlePinch(ui::GestureState::cancelled, -0.1);
    EXPECT_EQ(delegate->asked, (std::vector<bool>{true, false, true}));
}

TEST_F(TimeLineFixture, RealTouchesReachTheGestures) {
    fc::testing::Driver driver(&view);
    view.reloadChart({{0, nightDay(200)}}, 0);
    driver.longPress(&view, std::chrono::milliseconds(600), QPoint(150, 200));
    EXPECT_TRUE(view.crossHairShown());
    driver.tap(&view, QPoint(150, 200));
    EXPECT_FALSE(view.crossHairShown());
    const QRect sub = view.indexWidget().geometry();
    driver.tap(&view, sub.center());
    EXPECT_EQ(view.intradayType(), IntradayType::MACD);
    driver.pinch(&view, QPoint(195, 200), 200, 100);  // fingers together: one day more
    driver.pinch(&view, QPoint(195, 200), 100, 200);
    EXPECT_EQ(delegate->asked, (std::vector<bool>{true, false}));

    // On a desktop Ctrl + wheel is the pinch (towards the user: fingers together); the plain
    // wheel asks for nothing.
    driver.wheel(&view, QPoint(195, 200), -1, Qt::ControlModifier);
    driver.wheel(&view, QPoint(195, 200), 2, Qt::ControlModifier);
    driver.wheel(&view, QPoint(195, 200), 1);
    EXPECT_EQ(delegate->asked, (std::vector<bool>{true, false, true, false}));
}

// ---- Sub chart ----------------------------------------------------------------------------------

TEST_F(TimeLineFixture, SubChartIndicatorsTakeTheStoredWaveParametersAndTheSelectedBar) {
    stored[IndicatorType::RSI] = {6, 0, 12};
    view.reloadChart({{0, nightDay(120)}}, 0);
    auto& chart = view.indexChart();
    auto legend = [&] {
        std::vector<std::string> out;
        for (const auto& e : chart.legend().entries()) out.push_back(e.label);
        return out;
    };
    EXPECT_EQ(legend(), std::vector<std::string>{"CJL"});
    const QPointF sub = QPointF(view.indexWidget().geometry().center());

    view.handleTap(sub);  // MACD, nothing stored: the defaults
    EXPECT_EQ(legend().front(), "MACD(12,26,9)");
    ASSERT_TRUE(view.indexResults().MACD);
    EXPECT_EQ(view.indexResults().MACD->DIFF.size(), 120u);
    EXPECT_TRUE(chart.data()->lineData && chart.data()->barData);

    view.handleTap(sub);  // RSI: the stored values that are not 0
    EXPECT_EQ(legend().front(), "RSI(6,12)");
    stored[IndicatorType::RSI] = {0, 0};
    view.updateQuote(timeLineQuote(3520), 1, 3505);
    EXPECT_EQ(legend().front(), "RSI(7,14)");

    view.handleTap(sub);  // KD, the value at the selected bar
    EXPECT_EQ(legend().front(), "KD(9,3,3)");
    const auto atLast = legend();
    view.handleLongPress({1, sub.y()});
    ASSERT_EQ(view.currentSelectIndex(), 0u);
    EXPECT_NE(legend(), atLast);
    view.handleTap(sub);
    EXPECT_EQ(legend(), atLast);

    // After a reset the results are empty and the legend shows zeros.
    view.reset();
    EXPECT_EQ(legend()[1], "K:0.00");
    EXPECT_TRUE(view.models().empty());
    view.updateQuote(timeLineQuote(3700), 5, 3600);  // kept, nothing else happens
    EXPECT_EQ(view.quote()->lp, 3700);
    EXPECT_TRUE(view.models().empty());
}
}  // namespace
}  // namespace fc
