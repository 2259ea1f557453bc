#include "charts/time_line_view.h"

#include <QtGui/qcolor.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "chartstyle/chart_colors.h"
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

RspQuote timeLineQuote(double lp) {
    RspQuote q;
    q.lp = lp;
    q.pslp = 3490;
    q.py = 0;
    return q;
}

struct TimeLineFixture : ::testing::Test {
    TimeLineView view{timeLineQuote(3500)};
    TimeLineFixture() {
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
    view.appendMinuteIfNeeded(timeAt("2026-05-12 21:31:20"));
    ASSERT_EQ(view.models().size(), 31u);
    EXPECT_EQ(view.models().back().time, "2026-05-12 21:31:00");
    EXPECT_EQ(view.models().back().avgPrice, 3510);
    EXPECT_EQ(view.allModel().at(0).models->size(), 31u);
    EXPECT_EQ(view.currentSelectIndex(), 30u);
}

bool nearColor(const QColor& c, const ui::Color& e) {
    QColor q = ui::toQColor(e);
    return std::abs(c.red() - q.red()) < 40 && std::abs(c.green() - q.green()) < 40 &&
           std::abs(c.blue() - q.blue()) < 40;
}

TEST_F(TimeLineFixture, ADayWithANightSessionIsDrawnAndProbed) {
    // The charts' colours are those of the dark theme, the app's default: draw them on its
    // background.
    ui::applyAppearance(ui::Appearance::dark);
    ui::setBackground(&view, ui::DynamicColor::named("c.bg"));
    view.reloadChart({{0, nightDay(200)}}, 0);
    fc::testing::processUntilIdle();
    auto file = fc::testing::savePicture("time-line-night-session", &view);
    ASSERT_TRUE(std::filesystem::exists(file));

    auto& chart = view.priceChart();
    QImage image = ui::chart::renderChart(chart, 3);
    // The average line at a bar with an average, and the bound limit line at the axis minimum.
    auto avg = view.models()[150].avgPrice.value();
    auto p = chart.pixelForValues(150, avg);
    bool found = false;
    for (int dy = -2; dy <= 2 && !found; ++dy) {
        found =
            nearColor(image.pixelColor(static_cast<int>(p.x * 3), static_cast<int>(p.y * 3) + dy),
                      ChartColors::lineAvg());
    }
    EXPECT_TRUE(found);
    auto bottom = chart.pixelForValues(300, chart.leftAxis().axisMinimum());
    EXPECT_GT(
        image.pixelColor(static_cast<int>(bottom.x * 3), static_cast<int>(bottom.y * 3)).alpha(),
        0);
    // Nothing drawn past the last minute.
    auto beyond = chart.pixelForValues(260, avg);
    EXPECT_EQ(
        image.pixelColor(static_cast<int>(beyond.x * 3), static_cast<int>(beyond.y * 3)).alpha(),
        0);
}

}  // namespace
}  // namespace fc
