#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qwidget.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "charts/circle_menu_view.h"
#include "charts/kline_alert_view.h"
#include "charts/kline_xy_view.h"
#include "indicator_charts/index_calculate_body.h"
#include "indicator_charts/indicator_series.h"
#include "model/indicator_type.h"
#include "model/kline_cycle_model.h"
#include "model/quote.h"
#include "model/time_line.h"
#include "store/indicator_group.h"
#include "store/indicator_model.h"
#include "store/pref.h"
#include "ui/chart/chart_widget.h"
#include "ui/chart/combined_chart.h"

namespace fc {

class LiveFigure;

struct KLineLocalSettings;

// What the chart views ask of the screen that hosts them.
class ChartsDelegate {
public:
    virtual ~ChartsDelegate() = default;
    // The user scrolled to the first bar: older bars are wanted before the bar at `maxX`.
    virtual void loadMore(double maxX) = 0;
    // The time line wants one earlier day more (or fewer).
    virtual void changeDayBack(bool increase) { (void)increase; }
    // The main chart's legend now needs this height (the drawing layers' top margin).
    virtual void legendHeightChanged(double height) { (void)height; }
    // A circular menu is about to open.
    virtual void menuWillShow() {}
    // A cycle was chosen in the circular menu.
    virtual void selectCycle(const std::optional<KlineCycleModel>& cycle) { (void)cycle; }
    // "setting" was chosen: 1 the indicator settings, 2 the cycle settings.
    virtual void openSettings(int type) { (void)type; }
};

// An indicator chosen for one of the charts, with its parameters as set.
struct IndicatorChoice {
    IndicatorType type = IndicatorType::MA;
    std::vector<int> params;

    // The parameters that are not 0, in order: what the calculators and legends get.
    std::vector<int> nonZeroParams() const;

    static IndicatorChoice from(const IndicatorModel& model);
};

// The start of the bar of `cycle` that holds `now`, on the cycle's grid in the market's zone: a
// 5-minute bar at 10:07:30 starts at 10:05, an hourly one at 10:00, a daily one at midnight, a
// weekly one on Monday, a monthly one on the 1st, a season at the start of its calendar quarter,
// a year on 1 January. A cycle whose number is below 1 counts as 1.
TimePoint barStartOnGrid(TimePoint now, const KlineCycleModel& cycle);

// The start of the bar that follows the newest one (started at `newestStart`, seconds since 1970;
// 0 when unknown) once `now` has reached that bar's end: the start of now's bar on the grid, or
// the newest bar's end when now is exactly there. None before, and none that would not come
// after the newest bar.
std::optional<TimePoint> nextBarStart(double newestStart, const KlineCycleModel& cycle,
                                      TimePoint now);

// The market time of a quote (its `time`, to the second); none when it has no readable time.
std::optional<TimePoint> quoteTime(const RspQuote& quote);

// Where a quote stamped `at` belongs among the priced bars `bars` (oldest first) of `cycle`: in
// the newest bar, in the one before it (a bar the clock opened before the market's last quote of
// the period before came), after the newest bar's period (its bar is not opened yet), or in none
// of them (a quote older than both, kept from before). Bars of a day or longer, and a quote
// without a time, go to the newest bar.
enum class QuotePlace { newest, beforeNewest, after, none };
QuotePlace placeQuote(std::span<const TimeLineBody> bars, const KlineCycleModel& cycle,
                      std::optional<TimePoint> at);

// A deal at `price` in `bar`: the close, the high and the low follow it and `volume` (when told)
// adds to the bar's. A bar not traded in yet (no volume, one price: opened at the close before
// it) opens at its first deal.
void joinDeal(TimeLineBody& bar, double price, std::optional<std::int64_t> volume);

// The date form of the time labels under the K-line chart: "HH:mm" for seconds, minutes, hours
// and without a cycle, "MM/dd" for days, "yyyy-MM" for weeks, months and seasons, "yyyy" for
// years.
const char* timeLabelPattern(const std::optional<KlineCycleModel>& cycle);

// The texts of the time labels under the K-line chart, left to right, for the bars under them
// (none: no bar there): each in the cycle's form (`timeLabelPattern`). Where that form is a time
// of day, a label whose bar lies on another day than the bar of the label before it also names
// its day: "MM/dd HH:mm". None for a place without a bar or a bar without a readable time.
std::vector<std::optional<std::string>> timeLabelTexts(std::span<const TimeLineBody* const> bars,
                                                       const std::optional<KlineCycleModel>& cycle);

// The candlestick chart of one contract in one cycle: the main chart (candles on the left value
// axis, which the right one follows, and the trend indicator), the volume chart and the wave
// chart, stacked and sharing the bar index as x. A drag or pinch on any of them moves all three;
// each shows 30 to 150 bars. The bars without a full set of prices are left out, so every x is
// an index into `notEmptyModels()`.
class KLineView : public QWidget {
public:
    // The cycle menu offers the enabled cycles of `prefs`.
    explicit KLineView(Preferences prefs, std::optional<RspQuote> quote = std::nullopt,
                       std::weak_ptr<ChartsDelegate> delegate = {}, QWidget* parent = nullptr);
    ~KLineView() override;

    ui::chart::CombinedChart& mainChart() { return *main_; }
    ui::chart::CombinedChart& volumeChart() { return *volume_; }
    ui::chart::CombinedChart& waveChart() { return *wave_; }
    ui::chart::ChartWidget& mainWidget() { return *mainWidget_; }
    ui::chart::ChartWidget& volumeWidget() { return *volumeWidget_; }
    ui::chart::ChartWidget& waveWidget() { return *waveWidget_; }

    // The indicators of the three charts; absent: the chart shows none (the main chart then
    // shows candles alone, without a legend).
    void setIndicators(std::optional<IndicatorChoice> trend, std::optional<IndicatorChoice> volume,
                       std::optional<IndicatorChoice> wave);
    const std::optional<IndicatorChoice>& trend() const { return trendChoice_; }
    const std::optional<IndicatorChoice>& volume() const { return volumeChoice_; }
    const std::optional<IndicatorChoice>& wave() const { return waveChoice_; }

    // The indicators of a group as stored (the menus and the settings read them through this;
    // by default the stored settings of the app's database).
    std::function<std::vector<IndicatorModel>(IndicatorGroup)> indicatorGroup;
    // The chart settings that keep the three charts' indicators, and their store, which keeps
    // a change at once; the page gives its own, then loads again. Without them the charts keep
    // their indicators to themselves.
    std::function<KLineLocalSettings*()> chartSettings;
    std::function<void()> saveChartSettings;
    // The indicators of the shared chart settings; without a stored volume or wave indicator the
    // first enabled one of its group; without shared settings those of fresh settings.
    void loadIndicatorSettings();
    // Takes changed indicator settings: each chart keeps its indicator while it is enabled (with
    // its parameters as now stored), else shows the first enabled one of its group, else none;
    // then computes and draws again with the stored quote. The volume of the last quote is not
    // added to the newest bar a second time.
    void reloadIndicatorSettings();

    // A tap at `at` (view points): hides the cross-hair, closes an open menu, or opens the menu of
    // the chart under it (the cycles on the main chart's left half, the trend indicators on its
    // right half, the volume or the wave indicators on the sub charts).
    void onSwitchIndex(QPointF at);
    CircleMenuView* menuView() const { return menuView_.data(); }
    // A choice of the circular menu of `type`.
    void onSwitchMenu(const CircleMenuData& data, int type);
    // Shows `model` in the chart of the menu type (1 trend, 3 volume, 4 wave); "clear" removes the
    // trend indicator. Choosing the indicator already shown changes nothing.
    void setIndicator(int menuType, const std::optional<IndicatorModel>& model, bool clear);
    // The height the main chart's legend takes.
    double legendHeight() const;

    // For the drawing tools: the bar at a point of the main chart, and the point of the bar with
    // the time `time` at `price`. Both count the bars the chart shows (those with all prices);
    // nothing where there is no such bar.
    std::optional<TimeLineBody> valueForPoint(QPointF point) const;
    std::optional<QPointF> lastCandlePoint(const std::optional<std::string>& time,
                                           double price) const;

    // The top of the latest-price marker (12 points wide at the right edge), in view points;
    // nothing before there are candles.
    std::optional<double> latestPriceMarkerTop() const { return markerTop_; }
    // Where the read-out panel is drawn while the cross-hair is shown.
    std::optional<QRectF> readOutFrame() const;

    // Replaces every bar and redraws; with `scrollToEnd` the newest bars come to the right edge,
    // otherwise the view port stays (after paging the same x then shows older bars). Without a
    // bar that has all four prices the charts keep what they showed.
    void reloadModels(std::vector<TimeLineBody> bars, bool scrollToEnd);
    const std::vector<TimeLineBody>& models() const { return models_; }
    const std::vector<TimeLineBody>& notEmptyModels() const { return notEmpty_; }

    // The axes, legends and selected bar for what is now visible. With `loadMore`, reaching the
    // first bar asks the delegate for older bars once, until the next reload.
    void refresh(bool loadMore);

    // A live quote: the bar of its period (`placeQuote`) follows the latest price and gains
    // `volume` (traded since the previous quote); the indicators are computed again. A quote of
    // no bar shown (kept from before the newest bar, or past its period) changes no bar.
    void updateQuote(const RspQuote& quote, std::optional<std::int64_t> volume);
    // The latest quote, kept without touching the bars (while the host's history request is under
    // way); the next refresh draws its marker.
    void setQuote(std::optional<RspQuote> quote) { quote_ = std::move(quote); }
    const std::optional<RspQuote>& quote() const { return quote_; }
    // Appends a flat bar at the latest price when `now` has passed the end of the newest bar; the
    // bar starts on the cycle's grid.
    void appendBarIfNeeded(TimePoint now);
    std::optional<KlineCycleModel> cycleModel;
    // The decimals of the contract's prices: the price texts follow them until a quote tells its
    // own (none: the contract is not known).
    std::optional<int> contractDecimals;

    // The time labels at 0, 1/4, 1/2, 3/4 and the whole of the width: the date of the bar there,
    // in the market's zone and the cycle's form; nothing where no bar lies (right of the last).
    const std::vector<std::optional<std::string>>& timeLabels() const { return timeLabels_; }

    // The selected bar: under the cross-hair while it is shown, else the last visible one.
    std::size_t currentSelectIndex() const { return currentSelectIndex_; }
    // The bar under a touch at `x` in the main chart's points, within the bars; nothing
    // without bars.
    std::optional<std::size_t> barIndexForTouch(double x) const;
    // Shows the cross-hair at the bar under `x` (panning is off meanwhile) or hides it. A long
    // press on the charts shows it and moves it with the finger; a tap hides it. A press in the
    // strip under the charts does neither.
    void showCrossHair(double x);
    void hideCrossHair();
    bool crossHairShown() const { return main_->highlighted.has_value(); }
    // The read-out of the selected bar while the cross-hair is shown.
    const KLineAlertView& readOut() const { return xyView_->alertView(); }
    // The layer over the charts: the time axis, the latest-price marker and the cross-hair with
    // its read-out.
    KLineXYView& xyView() const { return *xyView_; }
    // What is worked from the contract's quote (the legends, the highest and the lowest price,
    // the price axis's labels, the latest-price marker, the read-out) takes the look of
    // `figure` (none: live), which outlives the view; `showLook` after a change.
    void followFigure(const LiveFigure* figure);
    void showLook();

    bool isRefresh = true;  // a request for older bars is outstanding
    // Called after every pan or zoom of any of the charts.
    std::function<void()> scrolling;
    // Called whenever the main chart's scale may have moved: after every refresh of the axes
    // (new bars, a quote, a pan or zoom, an indicator, a new size).
    std::function<void()> rescaled;
    // The host's countdown to the next bar, in the bottom-right corner.
    void setTimeLabelText(const std::string& text);
    QLabel& timeLabel() { return *timeLabel_; }
    // Empties the three charts (the bars and indicator choices stay) and refreshes.
    void clearCharts();

    // Takes the colours of the appearance shown now: the frames and axes, the candles, the
    // indicator lines and the legends. Run on every switch of the appearance.
    void applyColors();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setUpMainChart();
    void setUpSubChart(ui::chart::CombinedChart& chart, int valueLabels, int xLabels,
                       bool bottomLabel);
    void calculateIndicators();
    void reloadMainChartData();
    void reloadVolumeChartData();
    void reloadWaveChartData();
    void updateLegends();
    // The legend of `chart` in the outage colour while the quote is not live.
    void giveLegendItsLook(ui::chart::CombinedChart& chart) const;
    void giveCandleLabelsTheirLook();
    void updateTimeLabels();
    void longPressed();
    // The cross-hair to the bar under `at` (in the view), on the chart there.
    void crossHairTo(QPointF at);
    void tapped();
    void updateLatestPriceMarker();
    void showCrossHairAt(double x, ui::chart::CombinedChart& chart, double value);
    void placeTimeLabel();
    void colorTimeLabel();
    void updateReadOut(double price, bool keepPrice);
    void chartMoved(ui::chart::CombinedChart& chart);
    void moveAllToEnd();
    void setXAxisMaximum();
    int precision() const;

    std::optional<RspQuote> quote_;
    Preferences prefs_;
    std::weak_ptr<ChartsDelegate> delegate_;
    std::optional<IndicatorChoice> trendChoice_, volumeChoice_, waveChoice_;
    std::vector<TimeLineBody> models_, notEmpty_;
    IndexKLineCalculateBody kline_;
    IndexLiangCangCalculateBody lc_;
    IndexMinorCalculateBody minor_;
    // The price columns of notEmpty_, read when the bars come and kept in step with the newest
    // bar; the indicators of each reload write into the last's storage.
    IndicatorWorkspace indicatorWork_;
    std::size_t currentSelectIndex_ = 0;
    std::vector<std::optional<std::string>> timeLabels_;
    std::unique_ptr<ui::LongPressGesture> longPress_;
    std::unique_ptr<ui::TapGesture> tap_;
    // While the cross-hair shows (the charts' own drags are off), a slide moves it.
    std::unique_ptr<ui::PanGesture> crossHairSlide_;
    KLineXYView* xyView_ = nullptr;
    QWidget* volumeLine_ = nullptr;
    QWidget* waveLine_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    std::optional<double> markerTop_;
    const LiveFigure* figure_ = nullptr;
    bool live_ = true;         // the look shown
    bool keepNewest_ = false;  // the newest bar was scrolled into view and the user kept it there
    QPointer<CircleMenuView> menuView_;
    class MenuDelegate;
    std::shared_ptr<MenuDelegate> menuDelegate_;
    std::shared_ptr<ui::chart::CombinedChart> main_, volume_, wave_;
    ui::chart::ChartWidget* mainWidget_ = nullptr;
    ui::chart::ChartWidget* volumeWidget_ = nullptr;
    ui::chart::ChartWidget* waveWidget_ = nullptr;
    class Delegate;
    std::shared_ptr<Delegate> chartDelegate_;
};

}  // namespace fc
