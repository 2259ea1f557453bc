// The K-line view's indicators, settings, circular menus, drawing-tool look-ups, latest-price
// marker and read-out panel.
#include <QtGui/qcolor.h>
#include <QtGui/qimage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>

#include "bar_walk.h"
#include "charts/kline_view.h"
#include "chartstyle/chart_colors.h"
#include "indicator_charts/sar_chart.h"
#include "intl/date_text.h"
#include "platform/user_defaults.h"
#include "store/k_line_local_settings.h"
#include "store/pref.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"
#include "ui/chart/chart_renderer.h"
#include "ui/dynamic_color.h"

namespace fc {
namespace {

using fc::testing::processUntilIdle;
using ui::chart::AxisDependency;

std::vector<TimeLineBody> walk(int count) {
    return fc::testing::walkBars(count, 11);
}

RspQuote quote(double lp) {
    RspQuote q;
    q.lp = lp;
    q.py = 1;
    return q;
}

// Each number becomes a parameter with an empty name. Passing enable as false makes an indicator
// that is passed over when the view looks for the first enabled one of a group.
IndicatorModel model(IndicatorType type, std::vector<std::int64_t> params, bool enable = true) {
    IndicatorModel m;
    m.type = type;
    m.enable = enable;
    for (std::int64_t p : params) m.params.push_back(IndicatorParamItem{"", p, {}});
    return m;
}

// Writes every call down as text, in order, so that a test can compare a whole sequence at once.
// Heights are cut to whole numbers and a missing cycle is written as "-".
struct Host : ChartsDelegate {
    std::vector<std::string> calls;
    void loadMore(double) override { calls.push_back("loadMore"); }
    void legendHeightChanged(double h) override {
        calls.push_back("legendHeight " + std::to_string(static_cast<int>(h)));
    }
    void menuWillShow() override { calls.push_back("menuWillShow"); }
    void selectCycle(const std::optional<KlineCycleModel>& c) override {
        calls.push_back("selectCycle " + (c ? c->description() : std::string("-")));
    }
    void openSettings(int type) override {
        calls.push_back("openSettings " + std::to_string(type));
    }
};

// The stored indicator settings the view reads, by group.
struct Stored {
    // SAR is switched off here and CJL in the volume group, so the menus leave them out, and OBV
    // becomes the first enabled volume indicator.
    std::vector<IndicatorModel> trend{model(IndicatorType::MA, {5, 10, 20}),
                                      model(IndicatorType::BOLL, {20, 2}),
                                      model(IndicatorType::SAR, {4, 2, 20}, false)};
    std::vector<IndicatorModel> volume{model(IndicatorType::CJL, {}, false),
                                       model(IndicatorType::OBV, {})};
    // WR has the single parameter 0 on purpose: choosing it exercises the replacement by 14.
    std::vector<IndicatorModel> wave{model(IndicatorType::MACD, {12, 26, 9}),
                                     model(IndicatorType::WR, {0})};
    // Hands out a copy, so a test's edit of stored reaches the view only when the view asks for
    // the group again. Any group other than trend and volume gets the wave list.
    std::vector<IndicatorModel> of(IndicatorGroup g) const {
        return g == IndicatorGroup::trend ? trend : g == IndicatorGroup::volume ? volume : wave;
    }
};

// Gives each test a shown view wired to settings the test can edit. The callbacks set in make()
// capture the fixture itself, so the view reads stored and settings as they are at the time of the
// call.
struct KLineMenuFixture : ::testing::Test {
    fc::testing::FreshAppFolders folders;
    const Preferences prefs{platform::UserDefaults::standard()};
    std::shared_ptr<Host> host = std::make_shared<Host>();
    Stored stored;
    // Held by pointer so that a test can call make() again and go on with a view of another
    // height.
    std::unique_ptr<KLineView> view;

    KLineLocalSettings settings;  // the chart settings the view keeps its indicators in

    // Only the trend has a saved choice. Volume and wave are left without one, so loading has to
    // fall back to the first enabled indicator of each group.
    KLineMenuFixture() {
        settings.klineTrend = model(IndicatorType::MA, {5, 10, 20});
        make(450);
    }

    // The callbacks come before loadIndicatorSettings(), which reads the groups and the saved
    // choices through them. Saving does nothing, as the tests look at settings directly. The view
    // is shown and the pending events are run before anything is measured.
    void make(int height) {
        view = std::make_unique<KLineView>(prefs, quote(3500), host);
        view->indicatorGroup = [this](IndicatorGroup g) { return stored.of(g); };
        view->chartSettings = [this] { return &settings; };
        view->saveChartSettings = [] {};
        view->loadIndicatorSettings();
        view->resize(390, height);
        view->show();
        processUntilIdle();
    }
    // An empty legend gives an empty string rather than an error. Callers compare with
    // rfind(title, 0) == 0, which holds only when the label starts with the title.
    std::string legendTitle(ui::chart::CombinedChart& chart) {
        auto e = chart.legend().entries();
        return e.empty() ? "" : e[0].label;
    }
};

TEST_F(KLineMenuFixture, EveryIndicatorOfTheMenusIsComputedDrawnAndNamed) {
    // 200 bars are well beyond the longest period used below, the 50 of DMA, so each indicator has
    // values to draw.
    view->reloadModels(walk(200), true);
    struct Case {
        IndicatorType type;
        std::vector<int> params;
        const char* title;  // the legend's first entry starts with it
    };
    const Case trends[] = {{IndicatorType::SAR, {4, 2, 20}, "SAR"},
                           {IndicatorType::PUBU, {4, 6, 9, 13, 18, 24}, "PUBU"},
                           {IndicatorType::BBI, {3, 6, 12, 24}, "BBI"}};
    for (const Case& c : trends) {
        // The current volume and wave are passed back in, so that only the trend changes from case
        // to case.
        view->setIndicators(IndicatorChoice{c.type, c.params}, view->volume(), view->wave());
        auto& data = *view->mainChart().data();
        // SAR is drawn as scatter points and the other two as lines, so the place to look for the
        // drawn sets depends on the type.
        const bool drawn = c.type == IndicatorType::SAR
                               ? data.scatterData && !data.scatterData->dataSets().empty()
                               : data.lineData && !data.lineData->dataSets().empty();
        EXPECT_TRUE(drawn) << c.title;
        EXPECT_EQ(legendTitle(view->mainChart()).rfind(c.title, 0), 0u) << c.title;
        EXPECT_TRUE(std::isfinite(view->mainChart().leftAxis().axisMinimum()));
    }
    const Case waves[] = {{IndicatorType::WR, {14}, "WR"},
                          {IndicatorType::BIAS, {6, 12, 24}, "BIAS"},
                          {IndicatorType::CCI, {14}, "CCI"},
                          {IndicatorType::PSY, {12, 6}, "PSY"},
                          {IndicatorType::CR, {26, 5, 10, 20}, "CR"},
                          {IndicatorType::DMA, {10, 50, 10}, "DMA"}};
    for (const Case& c : waves) {
        view->setIndicators(view->trend(), view->volume(), IndicatorChoice{c.type, c.params});
        auto& data = *view->waveChart().data();
        ASSERT_TRUE(data.lineData) << c.title;
        EXPECT_FALSE(data.lineData->dataSets().empty()) << c.title;
        EXPECT_EQ(legendTitle(view->waveChart()).rfind(c.title, 0), 0u) << c.title;
        // A NaN or an infinity that reached the axis would leave the chart without a usable range,
        // so both ends are checked as well as their order.
        const double lo = view->waveChart().leftAxis().axisMinimum();
        const double hi = view->waveChart().leftAxis().axisMaximum();
        EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi) && lo <= hi) << c.title;
    }
    // SAR's setting is in hundredths: 4, 2, 20 computes with 0.04, 0.02 and 0.2.
    view->setIndicators(IndicatorChoice{IndicatorType::SAR, {4, 2, 20}}, view->volume(),
                        view->wave());
    // The expected points come straight from SARChart with the converted factors. Both sides do
    // the same arithmetic on the same bars, which is why the y values can be compared exactly.
    auto expected = SARChart::makeScatterData(
        SARChart::calculate(view->notEmptyModels(), 0.04, 0.02, 0.2).second.get());
    auto shown = view->mainChart().data()->scatterData;
    ASSERT_EQ(shown->dataSets().size(), expected->dataSets().size());
    for (std::size_t i = 0; i < shown->dataSets().size(); ++i) {
        auto a = shown->dataSets()[i]->entries(), b = expected->dataSets()[i]->entries();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k].y, b[k].y);
    }
    ui::applyAppearance(ui::Appearance::dark);
    // SAR is still the trend from the step above and OBV the volume indicator from the stored
    // settings; together with CR they give the picture its name.
    view->setIndicators(view->trend(), view->volume(),
                        IndicatorChoice{IndicatorType::CR, {26, 5, 10, 20}});
    processUntilIdle();
    fc::testing::savePicture("kline-sar-obv-cr", view.get());
    // WR whose only parameter is 0 computes with 14.
    view->setIndicators(view->trend(), view->volume(), IndicatorChoice{IndicatorType::WR, {0}});
    ASSERT_TRUE(view->waveChart().data()->lineData);
    EXPECT_FALSE(view->waveChart().data()->lineData->dataSets().empty());
}

TEST_F(KLineMenuFixture, SettingsGiveTheChartsTheirIndicatorsAndAReloadCountsVolumeOnce) {
    // The stored trend; no stored volume or wave: the first enabled of each group.
    ASSERT_TRUE(view->trend());
    EXPECT_EQ(view->trend()->type, IndicatorType::MA);
    EXPECT_EQ(view->volume()->type, IndicatorType::OBV);
    EXPECT_EQ(view->wave()->type, IndicatorType::MACD);

    auto bars = walk(80);
    bars.push_back(TimeLineBody{});  // the series ends with an empty bar
    view->reloadModels(bars, true);
    // notEmptyModels() leaves the trailing empty bar out, so back() is the last walked bar, the
    // one the quote should join.
    const std::int64_t volume = *view->notEmptyModels().back().volume;
    view->updateQuote(quote(3600), 5);
    EXPECT_EQ(*view->notEmptyModels().back().volume, volume + 5);

    // MA's periods change and MACD is switched off: MA stays with its new periods, the wave chart
    // takes the first enabled wave indicator.
    stored.trend[0] = model(IndicatorType::MA, {7, 14, 0});
    stored.wave[0].enable = false;
    view->reloadIndicatorSettings();
    // The third period is 0, which means unused: {7, 14, 0} counts as {7, 14}, and the legend
    // starts with MA7.
    EXPECT_EQ(view->trend()->nonZeroParams(), (std::vector<int>{7, 14}));
    EXPECT_EQ(view->wave()->type, IndicatorType::WR);
    // The replacement is also written to the settings, so the saved choice no longer names the
    // indicator that was switched off.
    EXPECT_EQ(settings.klineWave->type, IndicatorType::WR);
    EXPECT_EQ(legendTitle(view->mainChart()).rfind("MA7:", 0), 0u);
    // The last quote's volume is not added again, and the newest bar is not doubled.
    EXPECT_EQ(*view->notEmptyModels().back().volume, volume + 5);
    // 80 walked bars and the empty one make 81. Index 80 must still be empty and index 79 must
    // keep the quoted close of 3600, so the reload neither appended a bar nor lost the quote.
    EXPECT_EQ(view->models().size(), 81u);
    EXPECT_EQ(view->models()[80], TimeLineBody{});
    EXPECT_EQ(*view->models()[79].closePrice, 3600);

    // Nothing enabled in a group: that chart shows no indicator.
    for (auto& m : stored.volume) m.enable = false;
    view->reloadIndicatorSettings();
    EXPECT_FALSE(view->volume());
}

TEST_F(KLineMenuFixture, TapsOpenTheMenuOfTheChartUnderThemAndItsChoicesApply) {
    prefs.setEnabledKlineCycles(
        {{1, KlineCycleUnit::minute, true}, {1, KlineCycleUnit::day, true}});
    view->reloadModels(walk(100), true);
    // The charts of a 450-point view: main 0-220, volume 220-300, wave 300-430.
    ASSERT_EQ(view->volumeWidget().geometry(), QRect(0, 220, 390, 80));
    struct Case {
        QPointF at;
        int type;
        const char* label;
        double top;
        std::size_t slices;
    };
    // In the main chart the side decides: x 50 opens the cycles and x 300 the trend indicators.
    // The type numbers are the ones onSwitchMenu() takes as its second argument: 1 trend, 2 cycle,
    // 3 volume, 4 wave.
    const Case cases[] = {
        {{50, 100}, 2, "kline", 120, 3},    // two cycles and "setting"
        {{300, 100}, 1, "trend", 120, 4},   // MA, BOLL, "clear", "setting"
        {{200, 260}, 3, "volume", 235, 2},  // 220 + 100 - (125 - 40)
        {{200, 350}, 4, "wave", 295, 3},    // 450 < 60 + 130 + 300: 450 - 155
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the exact comparison below sees only what this one
        // opening tap reported.
        host->calls.clear();
        view->onSwitchIndex(c.at);
        auto* menu = view->menuView();
        ASSERT_TRUE(menu) << c.label;
        EXPECT_EQ(menu->type(), c.type);
        EXPECT_EQ(menu->label(), c.label);
        EXPECT_DOUBLE_EQ(menu->pieRect()->top(), c.top) << c.label;
        EXPECT_EQ(menu->sliceData().size(), c.slices) << c.label;
        EXPECT_EQ(host->calls, std::vector<std::string>{"menuWillShow"});
        view->onSwitchIndex(c.at);  // the next tap closes it
        EXPECT_FALSE(view->menuView());
    }
    view->onSwitchIndex({200, 440});  // the strip under the charts
    EXPECT_FALSE(view->menuView());

    // Choices: another trend indicator, the same one with other parameters, "clear", "setting",
    // a cycle.
    host->calls.clear();
    view->onSwitchMenu(model(IndicatorType::BOLL, {20, 2}), 1);
    EXPECT_EQ(view->trend()->type, IndicatorType::BOLL);
    EXPECT_EQ(settings.klineTrend->type, IndicatorType::BOLL);
    ASSERT_EQ(host->calls.size(), 1u);
    // Only the start is compared, because the height that follows comes from the legend's layout.
    EXPECT_EQ(host->calls[0].rfind("legendHeight", 0), 0u);
    // Choosing the type that is already shown changes nothing: the parameters stay 20 and 2
    // although the choice carries 30 and 3.
    view->onSwitchMenu(model(IndicatorType::BOLL, {30, 3}), 1);
    EXPECT_EQ(view->trend()->params, (std::vector<int>{20, 2}));
    view->onSwitchMenu(std::string("clear"), 1);
    EXPECT_FALSE(view->trend());
    // "clear" has to empty the saved choice too, or the next load would bring the indicator back;
    // the legend and the line data go with it.
    EXPECT_FALSE(settings.klineTrend);
    EXPECT_TRUE(view->mainChart().legend().entries().empty());
    EXPECT_FALSE(view->mainChart().data()->lineData);
    view->onSwitchMenu(model(IndicatorType::CJL, {}), 3);
    EXPECT_EQ(view->volume()->type, IndicatorType::CJL);
    host->calls.clear();
    // The number given to openSettings() is not the menu's type: the cycle menu, type 2, asks for
    // 2, but the wave menu, type 4, asks for 1.
    view->onSwitchMenu(std::string("setting"), 2);
    view->onSwitchMenu(std::string("setting"), 4);
    view->onSwitchMenu(KlineCycleModel{1, KlineCycleUnit::day, true}, 2);
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"openSettings 2", "openSettings 1", "selectCycle 1日"}));

    // By touch: a tap on the right half opens the trend menu, a tap on its first slice shows MA.
    fc::testing::Driver driver(view.get());
    driver.tap(view.get(), QPoint(300, 100));
    // A QPointer turns null when its object is deleted, so the check after the tap can tell a
    // destroyed menu from one that is merely hidden, without touching freed memory.
    QPointer<CircleMenuView> menu = view->menuView();
    ASSERT_TRUE(menu);
    fc::testing::advance(std::chrono::milliseconds(700));
    const QRectF pie = *menu->pieRect();
    // The slice's middle angle is in degrees and cos and sin need radians. The tap goes 90 from
    // the pie's centre along that angle; at 0 degrees it would be straight to the right, and as y
    // grows downwards, larger angles turn clockwise.
    const double a = menu->pie().middleAngle(0) * M_PI / 180;
    driver.tap(menu, QPoint(static_cast<int>(pie.center().x() + 90 * std::cos(a)),
                            static_cast<int>(pie.center().y() + 90 * std::sin(a))));
    processUntilIdle();
    EXPECT_TRUE(menu.isNull());
    EXPECT_FALSE(view->menuView());
    EXPECT_EQ(view->trend()->type, IndicatorType::MA);

    // Without a host the choices still apply.
    host.reset();
    view->onSwitchMenu(model(IndicatorType::BOLL, {20, 2}), 1);
    // With nobody to open the settings this must pass without effect, and the BOLL chosen just
    // before has to remain.
    view->onSwitchMenu(std::string("setting"), 1);
    EXPECT_EQ(view->trend()->type, IndicatorType::BOLL);
}

TEST_F(KLineMenuFixture, LookUpsCountTheBarsTheChartShows) {
    // Dropping bar 9 shifts every later bar one place left: x 40 shows bars[41] and x 39 shows
    // bars[40].
    auto bars = walk(60);
    bars[9].lowPrice.reset();  // dropped: x 9 is the former 11th bar
    view->reloadModels(bars, true);
    auto& chart = view->mainChart();
    // The bar the cross-hair shows there: the candle whose centre lies at or left of the point.
    const auto at = chart.pixelForValues(40.4, 3500, AxisDependency::left);
    // 40.4 rounds down to x 40, hence bars[41]. The second point, 39.6, is nearer to 40 but still
    // belongs to x 39, hence bars[40].
    auto bar = view->valueForPoint({at.x, at.y});
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->time, bars[41].time);
    const auto left = chart.pixelForValues(39.6, 3500, AxisDependency::left);
    EXPECT_EQ(view->valueForPoint({left.x, left.y})->time, bars[40].time);
    // The look-up and the cross-hair have to agree on the bar for the same point, on either side
    // of a candle's centre.
    for (const auto& p : {at, left}) {
        view->showCrossHair(p.x);
        EXPECT_EQ(view->notEmptyModels().at(view->currentSelectIndex()).time,
                  view->valueForPoint({p.x, p.y})->time);
    }
    view->hideCrossHair();

    // The way back, from a time and a price to a point: bars[41] is found at x 40. The height must
    // equal that of the first point, since both stand for a price of 3500.
    auto point = view->lastCandlePoint(bars[41].time, 3500);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x(), chart.pixelForValues(40, 3500, AxisDependency::left).x, 1e-9);
    EXPECT_NEAR(point->y(), at.y, 1e-9);
    EXPECT_FALSE(view->lastCandlePoint(bars[9].time, 3500));  // not among the bars shown
    EXPECT_FALSE(view->lastCandlePoint(std::string("2000-01-01 00:00:00"), 3500));
    // 59 bars remain, at x 0 to 58, so x 70 lies to the right of the last one and has no bar.
    const auto right = chart.pixelForValues(70, 3500, AxisDependency::left);
    EXPECT_FALSE(view->valueForPoint({right.x, right.y}));
}

// Each of the three channels must differ by less than the tolerance on its own, which allows for
// edges blended with what lies behind them. Alpha is not compared.
bool near(const QColor& c, const QColor& e, int tolerance = 40) {
    return std::abs(c.red() - e.red()) < tolerance && std::abs(c.green() - e.green()) < tolerance &&
           std::abs(c.blue() - e.blue()) < tolerance;
}

TEST_F(KLineMenuFixture, MarkerReadOutAndPriceLabelsAreDrawnWhereTheyBelong) {
    ui::applyAppearance(ui::Appearance::dark);
    // Replaces the fixture's view of 450 by a taller one, so references to the old view's charts
    // must not be kept across this call.
    make(600);
    view->cycleModel = KlineCycleModel{1, KlineCycleUnit::minute, true};
    view->reloadModels(walk(120), true);
    // The quote repeats the newest close and brings no volume, so the marker's height can be
    // worked out from the last bar, at x 119.
    const double lp = *view->notEmptyModels().back().closePrice;
    view->updateQuote(quote(lp), std::nullopt);
    processUntilIdle();
    auto& chart = view->mainChart();
    const double y = chart.pixelForValues(119, lp, AxisDependency::left).y;
    ASSERT_TRUE(view->latestPriceMarkerTop());
    // The marker starts 3 above the price's own height, but never above the view's top: a price at
    // y 2 would give -1 and is held at 0.
    EXPECT_NEAR(*view->latestPriceMarkerTop(), std::max(0.0, y - 3), 1e-9);

    // The cross-hair on the right: the panel goes to the left edge, under the legend.
    const double x = chart.pixelForValues(115, 0, AxisDependency::right).x;
    view->showCrossHair(x);
    auto frame = view->readOutFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->left(), 0);
    EXPECT_EQ(frame->width(), 80);
    EXPECT_DOUBLE_EQ(frame->top(), view->legendHeight());
    processUntilIdle();
    auto file = fc::testing::savePicture("kline-cross-hair-read-out", view.get());
    ASSERT_TRUE(std::filesystem::exists(file));
    QImage image = view->grab().toImage();
    // The grabbed image is in device pixels. With a ratio of 2, the point (388, 10) of the view is
    // the pixel (776, 20), which the lambda below works out.
    const double scale = image.devicePixelRatio();
    auto pixel = [&](double px, double py) {
        return image.pixelColor(static_cast<int>(px * scale), static_cast<int>(py * scale));
    };
    // The marker at the right edge and the panel's background, drawn by the axis overlay.
    EXPECT_TRUE(view->xyView().latestPriceShown());
    // Adding 3 to the marker's top leads back to the height of the price, inside the marker, and x
    // 388 is just within the right edge of the 390 wide view.
    EXPECT_TRUE(
        near(pixel(388, *view->latestPriceMarkerTop() + 3), ui::namedQColor("c.line.common.4")));
    EXPECT_TRUE(near(pixel(frame->left() + 1, frame->top() + 1), ui::namedQColor("c.bg.main")));
    // A cross-hair on the left sends it to the right edge; hidden, it is not drawn.
    view->showCrossHair(chart.pixelForValues(75, 0, AxisDependency::right).x);
    EXPECT_TRUE(view->readOutFrame());  // in the middle it stays where it was
    EXPECT_EQ(view->readOutFrame()->left(), 0);
    view->showCrossHair(20);
    // The panel is 80 wide, so against the right edge it starts at 310.
    EXPECT_EQ(view->readOutFrame()->left(), 390 - 80);
    view->hideCrossHair();
    EXPECT_FALSE(view->readOutFrame());

    // The highest visible high is labelled: its pointer runs from the candle towards the middle.
    QImage rendered = ui::chart::renderChart(chart, 3);
    // The starting value lies below any price, so the first visible candle always replaces it.
    double highest = -1e300, hx = 0;
    for (const auto& e : chart.data()->candleData->dataSetByLabel("candle_0")->entries()) {
        // A candle reaches half a bar to each side of its x, so one that is only partly in view
        // still counts.
        if (e.x < chart.lowestVisibleX() - 0.5 || e.x > chart.highestVisibleX() + 0.5) continue;
        // Only a strictly higher high takes over, so of several equal ones the leftmost is kept.
        if (e.high > highest) highest = e.high, hx = e.x;
    }
    const auto top = chart.pixelForValues(hx, highest, AxisDependency::left);
    // In the left half the pointer runs to the right, in the right half to the left. With a
    // content width of 390, a candle at 100 is probed at 108, which is pixel 324 in the picture
    // drawn at three times the size.
    const double towards = top.x < chart.viewPortHandler().contentWidth() / 2 ? 8 : -8;
    const QColor pointer =
        rendered.pixelColor(static_cast<int>((top.x + towards) * 3), static_cast<int>(top.y * 3));
    // The tolerance is wider than the usual 40, as a thin line blends more with its background.
    EXPECT_TRUE(near(pointer, ui::toQColor(ChartColors::candleRise()), 60))
        << pointer.name().toStdString();
}

}  // namespace
}  // namespace fc
