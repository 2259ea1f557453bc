#pragma once

#include <QtWidgets/qwidget.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "charts/kline_view.h"
#include "charts/kline_xy_view.h"
#include "indicator_charts/index_calculate_body.h"
#include "model/calendar_body.h"
#include "model/contract_cell_model.h"
#include "model/indicator_type.h"
#include "model/intraday_type.h"
#include "model/quote.h"
#include "model/time_line.h"
#include "ui/chart/chart_widget.h"
#include "ui/chart/combined_chart.h"
#include "ui/gesture.h"

namespace fc {

class LiveFigure;

// What the time line reads of the shared chart settings and keeps in them; the screen hands its
// view one. Without one, or for an operation left as it is, nothing is stored.
class TimeLineSources {
public:
    virtual ~TimeLineSources() = default;
    // The trading days of a product in the trading calendar; null while the calendar is unknown.
    virtual const std::vector<CalendarBody>* calendar(const std::string& productCode) {
        (void)productCode;
        return nullptr;
    }
    // The stored parameter values of the first setting of `type` (MACD or RSI) in the wave group.
    virtual std::optional<std::vector<int>> waveParams(IndicatorType type) {
        (void)type;
        return std::nullopt;
    }
    // The sub-chart indicator kept from the last time line, and keeping a new choice.
    virtual std::optional<IntradayType> savedIntradayType() { return std::nullopt; }
    virtual void saveIntradayType(IntradayType type) { (void)type; }
};

// The intraday time line of one contract: the price chart (a price and an average line for each
// shown day, the price axis symmetric around the reference price with the change as a
// percentage on the right) over the sub chart (volume, MACD, RSI or KD), with the overlay that
// draws the time axis, the cross-hair with its read-out and the latest-price marker. Day 0 is
// the current trading day, days 1 to 4 the earlier ones; a bar's index in `models()` is its x in
// both charts.
//
// A long press shows the cross-hair at the bar under the finger (it stays when the finger
// lifts); a tap hides it or, on the sub chart, switches to the next indicator; a pinch hides it
// or, when it ends, asks the screen for one earlier day more (the fingers moved together or
// stopped) or one fewer (ChartsDelegate::changeDayBack); the screen answers with reloadChart.
class TimeLineView : public QWidget {
public:
    explicit TimeLineView(std::optional<RspQuote> quote = std::nullopt,
                          std::weak_ptr<ChartsDelegate> delegate = {},
                          std::shared_ptr<TimeLineSources> sources = nullptr,
                          QWidget* parent = nullptr);
    ~TimeLineView() override;

    ui::chart::CombinedChart& priceChart() { return *price_; }
    ui::chart::CombinedChart& indexChart() { return *index_; }
    ui::chart::ChartWidget& priceWidget() { return *priceWidget_; }
    ui::chart::ChartWidget& indexWidget() { return *indexWidget_; }
    KLineXYView& xyView() { return *xyView_; }

    // The contract shown: its product code finds the trading periods of the time labels.
    std::shared_ptr<ContractCellModel> model;
    // Called whenever the price chart's scale may have moved: after every refresh of the axes
    // (the days, a quote, a cleared chart).
    std::function<void()> rescaled;

    // Keeps the days and rebuilds both charts, the time axis and the marker. Without a bar in
    // any shown day the charts keep what they showed. A shown cross-hair keeps its bar.
    void reloadChart(std::map<int, AllTimeLineModel> days, int dayBack);
    const std::map<int, AllTimeLineModel>& allModel() const { return days_; }
    const std::vector<TimeLineBody>& models() const { return models_; }
    int dayBack() const { return dayBack_; }

    // The minute of day 0 at `x` of the price chart: the time of the bar there, past the last
    // bar the trading minute as many places on; none while earlier days are shown or before any
    // bar. And back: the x of a minute of day 0 (a bar's time, or a minute after the last bar);
    // none when it cannot be placed.
    std::optional<std::string> minuteAt(double x) const;
    std::optional<double> xOfMinute(const std::string& time) const;

    // Empty charts ("空数据" sets) with no text.
    void clearCharts();
    // Forgets the bars, the quote and the indicator results before another contract, and hides
    // the cross-hair with its read-out; the charts keep what they show until clearCharts or
    // reloadChart.
    void reset();

    // A live quote: the last minute of day 0 follows the price and gains `volume` (before any
    // minute of day 0, the first minute is made); the axes, the sub chart, the marker and a
    // read-out on the last bar follow.
    void updateQuote(const RspQuote& quote, std::optional<std::int64_t> volume,
                     std::optional<double> averagePrice);
    // The running average price the next minute opens with, as a quote's average sets it: the
    // day's average once its minutes were loaded again (0: none until a quote brings one).
    void setAveragePrice(double averagePrice);
    // Appends a flat minute at the latest price, at the start of `now`'s minute, when that is
    // later than the last bar's time (a bar stamped ahead of the clock makes no new minute),
    // and before it the day's trading minutes the roll passed. Only once a quote with an
    // average came.
    void appendMinuteIfNeeded(TimePoint now);
    const std::optional<RspQuote>& quote() const { return quote_; }
    // Takes the quote as it is (the reference price and decimals of the next rebuild), without
    // touching the bars.
    void setQuote(std::optional<RspQuote> quote) { quote_ = std::move(quote); }

    IntradayType intradayType() const { return intradayType_; }
    const IndexCalculateBody& indexResults() const { return index_body_; }
    // The parameters the sub chart uses for MACD (12, 26, 9 by default) and RSI (7, 14): the
    // stored values that are not 0.
    std::vector<int> waveParams(IndicatorType type) const;

    // The bar of the cross-hair and the legend; the last bar while no cross-hair is shown.
    std::size_t currentSelectIndex() const { return currentSelectIndex_; }
    bool crossHairShown() const { return xyView_->crosshairShown(); }

    // Start and end of day 0's trading periods, from the last single-day rebuild that found them.
    std::optional<TimePoint> openDate() const { return openDate_; }
    std::optional<TimePoint> closeDate() const { return closeDate_; }

    // The scale's labels and the latest-price marker are figures of the quote the chart follows,
    // in the look of `figure` (none: live), which outlives the view; `showLook` after a change.
    void followFigure(const LiveFigure* figure);
    void showLook();

    // The gestures, by the point in the view's coordinates (the recognisers call them).
    void handleLongPress(QPointF at);
    void handleTap(QPointF at);
    void handlePinch(ui::GestureState state, double velocity);

    // Takes the colours of the appearance shown now: the frames and axes, the lines, the sub chart
    // and its legend. Run on every switch of the appearance.
    void applyColors();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setUpChart(ui::chart::CombinedChart& chart, int labels,
                    const ui::chart::EdgeInsets& insets, bool legend);
    std::vector<std::shared_ptr<ui::chart::LineDataSet>> makePriceDataSets();
    void layoutTimeLabels();
    void updateAxes();
    void updateLatestPriceMarker();
    void calculateIndex();
    void reloadIndexChart();
    void updateIndexLegend();
    void showCrossHair(ui::chart::CombinedChart& chart, QPointF chartPoint, QPointF overlayPoint);
    void hideCrossHair();
    void fillReadOut(double price, bool keepPrice);
    int decimals() const;
    ui::chart::LineDataSet* dayZeroPriceSet() const;

    std::optional<RspQuote> quote_;
    std::weak_ptr<ChartsDelegate> delegate_;
    std::shared_ptr<TimeLineSources> sources_;
    IntradayType intradayType_ = IntradayType::CJL;
    std::map<int, AllTimeLineModel> days_;
    int dayBack_ = 0;
    std::vector<TimeLineBody> models_;
    IndexCalculateBody index_body_;
    std::size_t currentSelectIndex_ = 0;
    std::optional<TimePoint> openDate_, closeDate_;
    std::optional<std::int64_t> number_;
    double avgPrice_ = 0;
    double lastVelocity_ = 0;
    double lastScale_ = 1.0;
    const LiveFigure* figure_ = nullptr;
    bool live_ = true;  // the look shown
    std::shared_ptr<ui::chart::CombinedChart> price_, index_;
    ui::chart::ChartWidget* priceWidget_ = nullptr;
    ui::chart::ChartWidget* indexWidget_ = nullptr;
    QWidget* bottomRule_ = nullptr;
    KLineXYView* xyView_ = nullptr;
    std::unique_ptr<ui::TapGesture> tap_;
    std::unique_ptr<ui::PinchGesture> pinch_;
    std::unique_ptr<ui::LongPressGesture> longPress_;
};

}  // namespace fc
