/*
 * Draws the intraday minute line of one to five days with an indicator chart below it, and keeps
 * both current as quotes and minutes arrive. reloadChart flattens the days, oldest first, into
 * models_, where a bar's index is also its x on both charts; selection, read-out and the time
 * lookups rest on that. The days in days_ are the lasting copy from which models_ is rebuilt, so
 * live changes go into both. After the bars change, the axes, indicator values, sub chart, legend
 * and price marker are renewed in turn. Cross-hair, time labels and marker are drawn by an overlay
 * lying over both charts.
 */
#include "charts/time_line_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "charts/index_alert.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicator_charts/cjl_chart.h"
#include "indicator_charts/index_range.h"
#include "indicator_charts/kdj_chart.h"
#include "indicator_charts/macd_chart.h"
#include "indicator_charts/rsi_chart.h"
#include "intl/date_text.h"
#include "net/live_figure.h"
#include "ui/appearance.h"
#include "ui/chart/chart_renderer.h"
#include "ui/dynamic_color.h"
#include "ui/named_color.h"

namespace fc {

using ui::chart::AxisDependency;
using ui::chart::CombinedChart;
using ui::chart::LineDataSet;

namespace {

// Bar times are read and written with this one pattern, so a minute formatted here can be matched
// as plain text in xOfMinute.
constexpr const char* kBarTimePattern = "yyyy-MM-dd HH:mm:ss";
// Also the mark by which applyColors recognises charts emptied by clearCharts, so it must stay
// different from the "<day>_price" and "<day>_avg" labels.
constexpr const char* kEmptyLabel = "空数据";
constexpr double kIndexChartHeight = 180;
constexpr double kTimeLineBottomStrip = 20;
// Upper bound on the minutes one roll may fill in: 1440 steps.
constexpr std::int64_t kMinutesADay = 24 * 60;

// A value that is absent or 0 is no value: the line is broken there instead of dropping to 0.
double valueOrGap(const std::optional<double>& v) {
    // NAN keeps the entry's place on the x axis while giving it no height, so the later bars do
    // not shift left.
    return v && *v != 0 ? *v : NAN;
}

// Highlighting is switched off in the set itself because the cross-hair is drawn by the overlay,
// not by the chart.
std::shared_ptr<LineDataSet> lineSet(std::vector<ui::chart::ChartEntry> entries, std::string label,
                                     const ui::Color& color) {
    auto set = std::make_shared<LineDataSet>(std::move(entries), std::move(label));
    set->setColor(color);
    set->drawValues = false;
    set->drawHorizontalHighlightIndicator = false;
    set->drawVerticalHighlightIndicator = false;
    set->highlightEnabled = false;
    set->highlightColor = ChartColors::reticle();
    set->lineWidth = 1;
    set->drawCircles = false;
    set->circleRadius = 0;
    set->circleHoleRadius = 0;
    return set;
}

// The value of a series at bar i, the first or last one outside the series; 0 for no series.
template <class Series>
double clampedValue(const Series& series, std::size_t i) {
    // Without this test size() - 1 would wrap round on an empty series. The clamp also lets the
    // legend be drawn with a selected index left over from a longer list of bars.
    if (series.empty()) return 0;
    return series[std::min(i, series.size() - 1)].y;
}

// Adds a volume change to a running volume, held between 0 and the largest 64-bit value: 5 and -8
// give 0, not -3. When the sum overflows, the sign of `b` tells the direction, upwards to the
// maximum or downwards to 0.
std::int64_t addClampedVolume(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    }
    return std::max<std::int64_t>(sum, 0);
}

// The palette holds a fixed colour, not a link to the theme, so applyColors has to call this again
// after a change of appearance.
void colorBottomRule(QWidget* rule) {
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, ui::toQColor(ChartColors::grid()));
    rule->setPalette(palette);
}

// The colour of a price chart's line by its label ("<day>_price" or "<day>_avg").
const ui::Color& priceLineColor(const std::string& label) {
    // Decided by the suffix alone, so a label without "_avg" gets the main colour; applyColors
    // therefore skips the placeholder set before asking.
    return label.ends_with("_avg") ? ChartColors::lineAvg() : ChartColors::lineMain();
}

// Seconds since 1970, with 0 for an absent or unreadable time. Callers that cannot work without a
// time test for 0.
double secondsOf(const std::optional<std::string>& text) {
    if (!text) return 0;
    auto t = dateFromString(kBarTimePattern, *text);
    return t ? secondsSince1970(*t) : 0;
}

// A day's trading periods as minute numbers since 1970, [first, end) each, in their order; a
// period whose sides cannot be read is left out.
std::vector<std::pair<std::int64_t, std::int64_t>> tradingMinutes(
    const std::optional<std::vector<FrameListBody>>& periods) {
    // The end minute is outside the period: 09:00 to 10:15 gives 75 minutes, the last of them
    // 10:14. This differs from layoutTimeLabels, which counts both ends.
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    if (!periods) return out;
    for (const FrameListBody& p : *periods) {
        const double s = secondsOf(p.startDateTime), e = secondsOf(p.endDateTime);
        if (s == 0 || e <= s) continue;
        out.emplace_back(static_cast<std::int64_t>(std::floor(s / 60)),
                         static_cast<std::int64_t>(std::floor(e / 60)));
    }
    return out;
}

// The trading minute `steps` after minute `from` (plain minutes past the periods, or without
// them).
std::int64_t minuteAfter(const std::vector<std::pair<std::int64_t, std::int64_t>>& periods,
                         std::int64_t from, std::int64_t steps) {
    // Walks the periods, using up `left` on the minutes each still has after `cursor`. With
    // periods [100, 105) and [200, 210), from 103 and 3 steps: the first period gives minute 104
    // and leaves 2, the second starts at 200, so the answer is 200 + 2 - 1 = 201.
    std::int64_t cursor = from, left = steps;
    for (const auto& [first, end] : periods) {
        // Nothing of this period lies after the cursor: its last minute is end - 1, which the
        // cursor has reached or passed.
        if (end <= cursor + 1) continue;
        const std::int64_t next = std::max(cursor + 1, first);
        if (left <= end - next) return next + left - 1;
        left -= end - next;
        cursor = end - 1;
    }
    // The periods are used up, or there were none: the remaining steps are counted as ordinary
    // minutes from the last position.
    return cursor + left;
}

// How many trading minutes lie after minute `from` up to minute `to`.
std::int64_t minutesBetween(const std::vector<std::pair<std::int64_t, std::int64_t>>& periods,
                            std::int64_t from, std::int64_t to) {
    // Where the periods say nothing about the span, because it ends before the first or starts at
    // or after the last trading minute, plain minutes are counted.
    if (periods.empty() || to < periods.front().first || from >= periods.back().second - 1)
        return to - from;
    std::int64_t count = 0;
    // Each period adds its overlap with the minutes from + 1 to `to`. For [100, 105) and [200,
    // 210), from 103 to 201 gives 1 + 2 = 3, the reverse of the example in minuteAfter. The floor
    // of 0 keeps periods outside the span from subtracting.
    for (const auto& [first, end] : periods)
        count += std::max<std::int64_t>(0, std::min(to + 1, end) - std::max(from + 1, first));
    return count;
}

}  // namespace

TimeLineView::TimeLineView(std::optional<RspQuote> quote, std::weak_ptr<ChartsDelegate> delegate,
                           std::shared_ptr<TimeLineSources> sources, QWidget* parent)
    : QWidget(parent),
      quote_(std::move(quote)),
      delegate_(std::move(delegate)),
      sources_(std::move(sources)),
      price_(std::make_shared<CombinedChart>()),
      index_(std::make_shared<CombinedChart>()) {
    // The user's last sub chart is restored here and saved again by handleTap; CJL stands in when
    // nothing was saved.
    if (sources_) intradayType_ = sources_->savedIntradayType().value_or(IntradayType::CJL);
    setUpChart(*price_, 7, {20, 0.5, 0.5, 0.5}, false);
    setUpChart(*index_, 4, {10, 0.5, 0, 0.5}, true);
    // The volume and index labels lie over the bars at the panel's left edge: on a backdrop of
    // the chart's background, so they read (set again when the theme changes).
    index_->leftAxis().labelBackgroundColor = ui::namedColor("c.bg.main");
    indexWidget_ = new ui::chart::ChartWidget(index_, this);
    priceWidget_ = new ui::chart::ChartWidget(price_, this);
    // Dragging is off for both charts, since a change of their x range by hand would part the bars
    // from the time labels, which are placed on the overlay by width alone.
    for (auto* w : {priceWidget_, indexWidget_}) w->setPanEnabled(false);
    bottomRule_ = new QWidget(indexWidget_);
    bottomRule_->setAutoFillBackground(true);
    colorBottomRule(bottomRule_);
    xyView_ = new KLineXYView(false, this);

    tap_ = std::make_unique<ui::TapGesture>(this);
    tap_->action = [this](ui::GestureRecognizer& g) { handleTap(g.location()); };
    pinch_ = std::make_unique<ui::PinchGesture>(this);
    pinch_->action = [this](ui::GestureRecognizer& g) {
        // The sign of the last change of scale: fingers moving apart is above 0.
        const double scale = static_cast<ui::PinchGesture&>(g).scale();
        // Keeps the direction of the last real movement. A scale going 1.0, 1.3, 1.2 ends with
        // about -0.1, and an ending event that repeats 1.2 does not overwrite it, because an
        // unchanged scale is ignored.
        if (g.state() == ui::GestureState::began) {
            lastVelocity_ = scale - 1.0;
            lastScale_ = scale;
        } else if (g.state() == ui::GestureState::changed && scale != lastScale_) {
            lastVelocity_ = scale - lastScale_;
            lastScale_ = scale;
        }
        handlePinch(g.state(), lastVelocity_);
        if (g.state() == ui::GestureState::ended || g.state() == ui::GestureState::cancelled) {
            lastScale_ = 1.0;
        }
    };
    longPress_ = std::make_unique<ui::LongPressGesture>(this);
    longPress_->action = [this](ui::GestureRecognizer& g) {
        const auto s = g.state();
        // The end of the press also places the cross-hair and does not remove it, so the read-out
        // stays after the finger lifts until a tap or a pinch hides it.
        if (s == ui::GestureState::began || s == ui::GestureState::changed ||
            s == ui::GestureState::ended) {
            handleLongPress(g.location());
        }
    };
    tap_->requireToFail(longPress_.get());  // the release of a long press is no tap
    ui::setBackground(this, ui::DynamicColor::named("c.bg.main"));
}

TimeLineView::~TimeLineView() = default;

// Shared set-up of the two charts; they differ in label count, insets and legend. Zoom is switched
// off because a pinch here changes the number of days instead.
void TimeLineView::setUpChart(CombinedChart& c, int labels, const ui::chart::EdgeInsets& insets,
                              bool legend) {
    c.pinchZoomEnabled = c.scaleXEnabled = c.scaleYEnabled = c.doubleTapToZoomEnabled = false;
    configureLeftAxis(c, labels);
    configureRightAxis(c, labels);
    configureXAxis(c, 5);
    configureChartFrame(c, false, ui::Color(0, 0, 0, 0), false, ChartColors::grid(), {}, insets);
    // With the text empty, a chart that has no data shows no message.
    c.noDataText.clear();
    c.noDataTextAlignment = ui::chart::TextAlignment::center;
    c.noDataTextColor = ChartColors::main();
    c.noDataFont = ui::Font::system(14);
    auto& l = c.legend();
    l.enabled = legend;
    // No symbol and no space for one: the legend is plain text, used as the line of indicator
    // values at the top left of the sub chart.
    l.form = ui::chart::LegendForm::empty;
    l.formSize = l.formToTextSpace = l.xOffset = l.yOffset = 0;
    l.xEntrySpace = 30;
    l.horizontalAlignment = ui::chart::Legend::HorizontalAlignment::left;
    l.verticalAlignment = ui::chart::Legend::VerticalAlignment::top;
}

void TimeLineView::resizeEvent(QResizeEvent*) {
    const int w = width(), h = height();
    const int index = static_cast<int>(kIndexChartHeight);
    // The sub chart keeps its fixed height above the bottom strip and the price chart takes the
    // rest. At a height of 500 the price chart gets 300, the sub chart 300 to 480, and the strip
    // the last 20. Below 200 the top is held at 0, which leaves the price chart no height.
    const int indexTop = std::max(0, h - static_cast<int>(kTimeLineBottomStrip) - index);
    indexWidget_->setGeometry(0, indexTop, w, index);
    priceWidget_->setGeometry(0, 0, w, indexTop);
    bottomRule_->setGeometry(0, index - 1, w, 1);
    // The charts need their new frame sizes before the marker below is placed, as its position is
    // worked out from the price chart's pixels.
    price_->setFrameSize(w, indexTop);
    index_->setFrameSize(w, kIndexChartHeight);
    xyView_->setGeometry(0, 0, w, h);
    xyView_->raise();
    // The time axis and the marker are laid out for the width.
    if (models_.empty()) return;
    // The labels are placed in pixels for a given width, so they are dropped and laid out again.
    // Clock times are shown for a single day and left out when several days share the axis.
    xyView_->clearTimeLabels();
    if (dayBack_ == 0) layoutTimeLabels();
    xyView_->updateDays(dayBack_, days_, price_->xAxis().axisMaximum());
    updateLatestPriceMarker();
}

bool TimeLineView::event(QEvent* event) {
    if (event->type() == ui::appearanceChangeEvent()) applyColors();
    return QWidget::event(event);
}

// Renews the colours that were copied into charts and sets when they were made. The price lines
// are recoloured in place, while the sub chart is rebuilt from the values already calculated.
void TimeLineView::applyColors() {
    applyFrameColors(*price_);
    applyFrameColors(*index_);
    index_->leftAxis().labelBackgroundColor = ui::namedColor("c.bg.main");
    colorBottomRule(bottomRule_);
    if (const auto& data = price_->data(); data && data->lineData) {
        for (const auto& set : data->lineData->dataSets()) {
            if (set->label == kEmptyLabel) continue;
            set->setColor(priceLineColor(set->label));
            set->highlightColor = ChartColors::reticle();
        }
    }
    // Charts emptied by clearCharts stay empty.
    const auto& sets = price_->data() && price_->data()->lineData
                           ? price_->data()->lineData->dataSets()
                           : std::span<const std::shared_ptr<LineDataSet>>{};
    // After clearCharts the bars may still be in models_, so testing models_ alone would bring the
    // sub chart back on a mere change of theme.
    const bool cleared = !sets.empty() && sets.front()->label == kEmptyLabel;
    if (!models_.empty() && !cleared) {
        updateAxes();
        reloadIndexChart();
        updateIndexLegend();
    }
    priceWidget_->update();
    indexWidget_->update();
}

// The clamp to 0 to 10 keeps an odd value in a quote or contract from reaching the number
// formatting.
int TimeLineView::decimals() const {
    // Until a quote tells them, the contract's own decimals.
    if (quote_) return static_cast<int>(std::clamp<std::int64_t>(quote_->py, 0, 10));
    if (model && model->contract)
        return static_cast<int>(std::clamp<std::int64_t>(model->contract->precisions, 0, 10));
    return 2;
}

// The price line of the present day as the chart holds it, or null when that day has no bars or
// the charts were cleared. The chart's data owns the set, so the pointer must not be kept across
// setData.
LineDataSet* TimeLineView::dayZeroPriceSet() const {
    const auto& data = price_->data();
    if (!data || !data->lineData) return nullptr;
    return data->lineData->dataSetByLabel("0_price").get();
}

// ---- Rebuild
// -------------------------------------------------------------------------------------

void TimeLineView::reloadChart(std::map<int, AllTimeLineModel> days, int dayBack) {
    // The parameter is a copy, which lets appendMinuteIfNeeded pass days_ itself.
    days_ = std::move(days);
    dayBack_ = std::clamp(dayBack, 0, 4);
    // Must come first: it refills models_, which the steps below read. If no day has bars, the
    // charts keep their former data and the method stops here.
    auto sets = makePriceDataSets();
    if (models_.empty()) return;
    auto data = std::make_shared<ui::chart::CombinedChartData>();
    data->lineData = std::make_shared<ui::chart::LineChartData>(std::move(sets));
    price_->setData(data);
    updateAxes();
    calculateIndex();
    // An open cross-hair stays on its bar, pulled back if there are now fewer. Without one the
    // selection moves to the newest bar, so the legend shows the latest values.
    if (!crossHairShown()) {
        currentSelectIndex_ = models_.size() - 1;
    } else {
        currentSelectIndex_ = std::min(currentSelectIndex_, models_.size() - 1);
    }
    reloadIndexChart();
    updateIndexLegend();
    xyView_->updateDays(dayBack_, days_, price_->xAxis().axisMaximum());
    updateLatestPriceMarker();
}

// Builds an average and a price line for each day that has bars, and refills models_ in the same
// order. A day without bars takes no room between its neighbours. With 3 bars on day 1 and 2 on
// day 0, day 1 has x 0 to 2 and day 0 has x 3 and 4.
std::vector<std::shared_ptr<LineDataSet>> TimeLineView::makePriceDataSets() {
    // Day 0 has room to the end of its trading periods, the earlier days as many bars as they
    // had.
    double maximum = 0;
    if (auto it = days_.find(0); it != days_.end()) maximum += it->second.totalMinutes();
    for (int d = 1; d <= dayBack_; ++d) {
        if (auto it = days_.find(d); it != days_.end() && it->second.models) {
            maximum += static_cast<double>(it->second.models->size());
        }
    }
    models_.clear();
    xyView_->clearTimeLabels();
    if (dayBack_ == 0) layoutTimeLabels();
    std::vector<std::shared_ptr<LineDataSet>> sets;
    double offset = 0;
    // Counting down puts the oldest day on the left and day 0 at the end, so models_.back() is the
    // bar that live quotes change.
    for (int d = dayBack_; d >= 0; --d) {
        auto it = days_.find(d);
        if (it == days_.end() || !it->second.models || it->second.models->empty()) continue;
        const auto& bars = *it->second.models;
        std::vector<ui::chart::ChartEntry> price, average;
        price.reserve(bars.size());
        average.reserve(bars.size());
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const double x = offset + static_cast<double>(i);
            price.emplace_back(x, valueOrGap(bars[i].closePrice));
            average.emplace_back(x, valueOrGap(bars[i].avgPrice));
        }
        models_.insert(models_.end(), bars.begin(), bars.end());
        std::string avgLabel = std::to_string(d) + "_avg";
        std::string priceLabel = std::to_string(d) + "_price";
        // The colours are looked up before the labels are moved into the sets. Inside the calls
        // the order of evaluation is open, and the lookup could read a label already moved away.
        const ui::Color& avgColor = priceLineColor(avgLabel);
        const ui::Color& priceColor = priceLineColor(priceLabel);
        sets.push_back(lineSet(std::move(average), std::move(avgLabel), avgColor));
        sets.push_back(lineSet(std::move(price), std::move(priceLabel), priceColor));
        offset += static_cast<double>(bars.size());
    }
    // Never narrower than the bars: a day without its periods still shows all of them.
    for (auto* c : {price_.get(), index_.get()}) {
        // Both charts get the same maximum so that a bar and its indicator value stand in the same
        // column.
        c->xAxis().setAxisMaximum(std::max(maximum, offset));
    }
    return sets;
}

// Empties the two charts by giving each one placeholder set. The bars and quote are left alone;
// reset is what drops those.
void TimeLineView::clearCharts() {
    auto empty = std::make_shared<ui::chart::CombinedChartData>();
    empty->lineData = std::make_shared<ui::chart::LineChartData>(std::vector{
        std::make_shared<LineDataSet>(std::vector<ui::chart::ChartEntry>{}, kEmptyLabel)});
    price_->setData(empty);
    auto emptyIndex = std::make_shared<ui::chart::CombinedChartData>();
    emptyIndex->lineData = std::make_shared<ui::chart::LineChartData>(std::vector{
        std::make_shared<LineDataSet>(std::vector<ui::chart::ChartEntry>{}, kEmptyLabel)});
    index_->setData(emptyIndex);
    updateAxes();
    indexWidget_->update();
}

void TimeLineView::reset() {
    // A read-out belongs to the minute it reads: it goes with the bars.
    if (crossHairShown()) hideCrossHair();
    xyView_->clearTimeLabels();
    // Emptied before the legend is updated, so the legend falls back to zeros instead of showing
    // the old contract's values.
    index_body_ = IndexCalculateBody{};
    models_.clear();
    days_.clear();
    avgPrice_ = 0;
    number_.reset();
    // With the quote gone, decimals() falls back to the contract's own decimals and updateAxes to
    // the first bar's close.
    quote_.reset();
    updateIndexLegend();
}

// ---- Axes, time labels, marker
// -------------------------------------------------------------------

void TimeLineView::followFigure(const LiveFigure* figure) {
    figure_ = figure;
    xyView_->followFigure(figure);
    showLook();
}

void TimeLineView::showLook() {
    xyView_->showLook();
    const bool live = !figure_ || figure_->live();
    // The axis labels depend on the live state through the outage colour, so the axes are rebuilt
    // when that state turns and not at each call.
    if (live_ == live) return;
    live_ = live;
    updateAxes();
}

// Sets both value axes around the reference price: the quote's `pslp`, else the close of the first
// bar, else 0. A reference that is not finite also becomes 0, as it would spoil the range and the
// labels.
void TimeLineView::updateAxes() {
    double reference = 0;
    if (quote_) {
        reference = quote_->pslp;
    } else if (!models_.empty() && models_.front().closePrice) {
        reference = *models_.front().closePrice;
    }
    if (!std::isfinite(reference)) reference = 0;
    const auto look = figure_ ? figure_->outageColor() : std::nullopt;
    installAxisRenderers(*price_, decimals(), reference, 0,
                         look ? ui::namedColor(*look) : std::nullopt);
    IndexRange::updateTimeLinePriceAxis(*price_, models_, reference);
    IndexRange::updateTimeLineIndexAxis(*index_, index_body_, intradayType_);
    priceWidget_->update();
    indexWidget_->update();
    // Called last, when both axes have their new ranges, so a listener can ask xOfMinute for fresh
    // positions.
    if (rescaled) rescaled();
}

// Places the clock times of day 0 under the charts, from the calendar entry whose date is that
// day's trade date. Without a contract, trade date or matching entry with periods, nothing is
// placed and openDate_ keeps its value.
void TimeLineView::layoutTimeLabels() {
    if (!model || !model->contract) return;
    auto day = days_.find(0);
    if (day == days_.end() || !day->second.tradeDate || day->second.tradeDate->empty()) return;
    const std::vector<CalendarBody>* calendar =
        sources_ ? sources_->calendar(model->contract->productCode) : nullptr;
    if (!calendar) return;
    const std::vector<FrameListBody>* periods = nullptr;
    for (const CalendarBody& body : *calendar) {
        if (body.nowDate == day->second.tradeDate) {
            if (body.frameList) periods = &*body.frameList;
            break;
        }
    }
    if (!periods || periods->empty()) return;

    struct Period {
        double start, end;
        std::int64_t minutes;
    };
    std::vector<Period> spans;
    for (const FrameListBody& p : *periods) {
        const double s = secondsOf(p.startDateTime), e = secondsOf(p.endDateTime);
        spans.push_back({s, e, static_cast<std::int64_t>(std::trunc((e - s) / 60))});
    }
    openDate_ = timeFromSeconds(spans.front().start);
    closeDate_ = timeFromSeconds(spans.back().end);

    auto hhmm = [](double seconds) { return formatDate(timeFromSeconds(seconds), "HH:mm"); };
    std::vector<std::pair<double, std::string>> labels;
    if (spans.size() == 1) {
        const Period& p = spans.front();
        // A quarter of the session rounded up to whole hours. For 09:30 to 15:00, 330 minutes give
        // 1.375 hours, so the step is 2 hours: 09:30, 11:30, 13:30 and 15:30, then the end at
        // 15:00. The 15:30 label is past the end and is dropped when the labels are placed below.
        const double quarter = std::ceil(static_cast<double>(p.minutes) * 0.25 / 60) * 3600;
        for (int k = 0; k < 4; ++k) {
            labels.emplace_back(p.start + k * quarter, hhmm(p.start + k * quarter));
        }
        labels.emplace_back(p.end, hhmm(p.end));
    } else {
        for (std::size_t i = 0; i < spans.size(); ++i) {
            std::string text = hhmm(spans[i].start);
            // Where one period ends and the next begins, a single label names both, such as
            // "10:15/10:30", and it stands at the later period's start.
            if (i > 0) text = hhmm(spans[i - 1].end) + "/" + text;
            labels.emplace_back(spans[i].start, std::move(text));
        }
        labels.emplace_back(spans.back().end, hhmm(spans.back().end));
    }

    // The minute instants run period after period, both ends of each included. Each instant
    // that equals a label time takes the first such label. The instants are counted, not made:
    // a period whose times do not parse may span decades.
    std::int64_t count = 0;
    std::vector<std::int64_t> firstIndex;
    for (const Period& p : spans) {
        firstIndex.push_back(count);
        // Both ends count, so 75 minutes make 76 instants. A period that ends before it starts has
        // negative minutes and adds nothing.
        if (p.minutes >= 0) count += p.minutes + 1;
    }
    if (count <= 0) return;
    std::vector<std::pair<std::int64_t, const std::string*>> placed;
    for (std::size_t l = 0; l < labels.size(); ++l) {
        const double t = labels[l].first;
        bool earlier = false;
        for (std::size_t k = 0; k < l && !earlier; ++k) earlier = labels[k].first == t;
        if (earlier) continue;  // that instant belongs to the first label of its time
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // A label belongs to a period if it lies a whole number of minutes after its start and
            // not beyond its end. Its place is then the period's first index plus those minutes,
            // so breaks between periods take no room on the axis.
            const double steps = (t - spans[i].start) / 60;
            if (steps < 0 || steps != std::floor(steps) ||
                steps > static_cast<double>(spans[i].minutes)) {
                continue;
            }
            // Points into `labels`, which must not grow from here on or the pointers would dangle.
            placed.emplace_back(firstIndex[i] + static_cast<std::int64_t>(steps),
                                &labels[l].second);
        }
    }
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const double n = static_cast<double>(count);
    const double w = width();
    for (const auto& [j, text] : placed) {
        // Instants are spread evenly over the width. With 76 instants and a width of 761, one step
        // is 10 pixels and the last instant stands at 750.5. The two flags mark the first and last
        // instant.
        xyView_->addTimeLabel(*text, j == 0, j == count - 1,
                              static_cast<double>(j) * (w - 1) / n + 0.5);
    }
}

// Puts the marker at the last bar of day 0 and at the height of the latest price. It depends on
// the axis ranges and frame sizes, so it has to run after updateAxes and after a resize.
void TimeLineView::updateLatestPriceMarker() {
    LineDataSet* set = dayZeroPriceSet();
    if (!set) return;
    const double x = set->empty() ? 0 : set->entries().back().x;
    const double y = quote_ ? quote_->lp : 0;
    auto point = price_->pixelForValues(x, y, AxisDependency::left);
    // The point goes from the price chart's coordinates to this view's and then to the overlay's.
    const QPointF at = xyView_->mapFrom(this, priceWidget_->mapTo(this, QPointF(point.x, point.y)));
    xyView_->showLatestPrice(at.x(), at.y());
}

// ---- Sub chart
// -----------------------------------------------------------------------------------

std::vector<int> TimeLineView::waveParams(IndicatorType type) const {
    std::vector<int> params;
    if (sources_) {
        if (auto stored = sources_->waveParams(type)) {
            for (int v : *stored) {
                // Zero entries are dropped as unset. If nothing is left, as with a stored {0, 0},
                // the defaults apply: 7 and 14 for RSI, otherwise the MACD triple.
                if (v != 0) params.push_back(v);
            }
        }
    }
    if (params.empty()) {
        params = type == IndicatorType::RSI ? std::vector<int>{7, 14} : std::vector<int>{12, 26, 9};
    }
    return params;
}

// Recalculates the chosen indicator alone. Results of the others stay as they were and may be out
// of date, which is why handleTap calls this before it shows another type.
void TimeLineView::calculateIndex() {
    switch (intradayType_) {
        case IntradayType::CJL:
            index_body_.CJL = CJLChart::calculateIntraday(models_);
            break;
        case IntradayType::MACD:
            index_body_.MACD = MACDChart::calculate(models_, waveParams(IndicatorType::MACD));
            break;
        case IntradayType::RSI:
            index_body_.RSI = RSIChart::calculate(models_, waveParams(IndicatorType::RSI));
            break;
        case IntradayType::KD: {
            // KD takes fixed parameters, unlike MACD and RSI, which follow the stored settings.
            constexpr int kParams[] = {9, 3, 3};
            index_body_.KD = KDChart::calculate(models_, kParams);
            break;
        }
    }
}

void TimeLineView::reloadIndexChart() {
    if (models_.empty()) return;
    // Starting from new chart data means that bars left from the former indicator do not stay
    // behind a type that has lines alone.
    auto data = std::make_shared<ui::chart::CombinedChartData>();
    switch (intradayType_) {
        case IntradayType::CJL:
            data->barData = CJLChart::makeChartData(index_body_.CJL.get(), *index_, true);
            break;
        case IntradayType::MACD: {
            auto [lines, bars] =
                MACDChart::makeChartData(index_body_.MACD.get(), *index_, std::nullopt, 0.1);
            data->lineData = std::move(lines);
            data->barData = std::move(bars);
            break;
        }
        case IntradayType::RSI:
            data->lineData = RSIChart::makeLineData(index_body_.RSI.get(), *index_, std::nullopt);
            break;
        case IntradayType::KD:
            data->lineData = KDChart::makeLineData(index_body_.KD.get(), *index_);
            break;
    }
    index_->setData(data);
    indexWidget_->update();
}

// Writes the indicator values at the selected bar into the legend. An indicator without a result
// reads as 0, so this may be called after a reset.
void TimeLineView::updateIndexLegend() {
    const std::size_t i = currentSelectIndex_;
    const int d = decimals();
    switch (intradayType_) {
        case IntradayType::CJL:
            IndexAlert::setCJLLegend(*index_, false, std::nullopt);
            break;
        case IntradayType::MACD: {
            const auto params = waveParams(IndicatorType::MACD);
            const MACDBody* m = index_body_.MACD.get();
            IndexAlert::setMACDLegend(*index_, params, d, m ? clampedValue(m->DIFF, i) : 0,
                                      m ? clampedValue(m->DEA, i) : 0,
                                      m ? clampedValue(m->MACD, i) : 0);
            break;
        }
        case IntradayType::RSI: {
            const auto params = waveParams(IndicatorType::RSI);
            const RSIBody* r = index_body_.RSI.get();
            IndexAlert::setRSILegend(*index_, params, d, r ? clampedValue(r->rsi7, i) : 0,
                                     r ? clampedValue(r->rsi14, i) : 0);
            break;
        }
        case IntradayType::KD: {
            const KDBody* k = index_body_.KD.get();
            IndexAlert::setKDLegend(*index_, d, k ? clampedValue(k->k, i) : 0,
                                    k ? clampedValue(k->d, i) : 0);
            break;
        }
    }
    // The new text can have another size, so the legend is measured before the chart works out its
    // layout again.
    ui::chart::measureLegend(*index_);
    index_->notifyDataSetChanged();
    indexWidget_->update();
}

// ---- Gestures
// ------------------------------------------------------------------------------------

void TimeLineView::handleLongPress(QPointF at) {
    if (models_.empty()) return;
    if (priceWidget_->geometry().contains(at.toPoint())) {
        // The chart expects a point in its own coordinates, while the overlay needs the one in
        // this view's, so both are passed. A press on the bottom strip touches neither chart and
        // does nothing.
        showCrossHair(*price_, at - priceWidget_->pos(), at);
    } else if (indexWidget_->geometry().contains(at.toPoint())) {
        showCrossHair(*index_, at - indexWidget_->pos(), at);
    }
}

// Needs at least one bar, since the last index is size() - 1; handleLongPress has checked that.
void TimeLineView::showCrossHair(CombinedChart& chart, QPointF chartPoint, QPointF overlayPoint) {
    const auto value = chart.valueForTouchPoint({chartPoint.x(), chartPoint.y()});
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
    const double last = static_cast<double>(models_.size() - 1);
    // The fraction is cut off, so a touch at 12.9 reads bar 12. Touches left of the first bar or
    // in the empty part of the day read the nearest end.
    currentSelectIndex_ = static_cast<std::size_t>(std::clamp(std::trunc(value.x), 0.0, last));
    updateIndexLegend();
    xyView_->setAlertShown(true);
    fillReadOut(value.y, false);
    const QPointF overlay = xyView_->mapFrom(this, overlayPoint);
    // The cross-hair stands where the finger is, not snapped to the selected bar.
    xyView_->showCrosshair(overlay.x(), overlay.y(), 0);
}

void TimeLineView::fillReadOut(double price, bool keepPrice) {
    if (models_.empty()) return;
    const std::size_t i = std::min(currentSelectIndex_, models_.size() - 1);
    // The bar before is passed along for comparison; the first bar has none and is given itself.
    xyView_->alertView().updateTimeLine(models_[i], models_[i == 0 ? 0 : i - 1], price, keepPrice,
                                        quote_);
    xyView_->update();
}

void TimeLineView::hideCrossHair() {
    xyView_->hideCrosshair();
    // The selection goes back to the newest bar, so the legend follows the latest values again.
    // This also lets updateQuote and appendMinuteIfNeeded see the selection as being on the last
    // bar.
    currentSelectIndex_ = models_.empty() ? 0 : models_.size() - 1;
    updateIndexLegend();
}

void TimeLineView::handleTap(QPointF at) {
    if (models_.empty()) return;
    // A tap with the cross-hair open just closes it, wherever it falls; the indicator does not
    // change with the same tap.
    if (crossHairShown()) {
        hideCrossHair();
        return;
    }
    if (!indexWidget_->geometry().contains(at.toPoint())) return;
    // The indicators come round in a ring: CJL, MACD, RSI, KD and back to CJL.
    switch (intradayType_) {
        case IntradayType::CJL:
            intradayType_ = IntradayType::MACD;
            break;
        case IntradayType::MACD:
            intradayType_ = IntradayType::RSI;
            break;
        case IntradayType::RSI:
            intradayType_ = IntradayType::KD;
            break;
        case IntradayType::KD:
            intradayType_ = IntradayType::CJL;
            break;
    }
    calculateIndex();
    reloadIndexChart();
    updateIndexLegend();
    if (sources_) sources_->saveIntradayType(intradayType_);
}

void TimeLineView::handlePinch(ui::GestureState state, double velocity) {
    if (crossHairShown()) {
        hideCrossHair();
        return;
    }
    // The number of days changes once, when the pinch ends, and not with each movement. The
    // delegate is told true when the last movement was inwards or there was none.
    if (state != ui::GestureState::ended && state != ui::GestureState::cancelled) return;
    if (auto d = delegate_.lock()) d->changeDayBack(velocity <= 0);
}

// ---- Live quotes
// ---------------------------------------------------------------------------------

namespace {

// A minute made or moved by a quote carries the day's reference price and the open interest
// of that quote, as the minutes of the history do, so the cross-hair reads its change and
// open interest.
void takeDayFigures(TimeLineBody& bar, const RspQuote& quote) {
    // A figure of 0 or less counts as not sent, so the bar keeps what it had.
    if (quote.pslp > 0) bar.pslp = quote.pslp;
    if (quote.tr > 0) bar.tr = quote.tr;
}

}  // namespace

void TimeLineView::updateQuote(const RspQuote& quote, std::optional<std::int64_t> volume,
                               std::optional<double> averagePrice) {
    // Volume and quote are stored before the early return, so they are there for decimals() and
    // the reference price once bars arrive.
    number_ = volume;
    quote_ = quote;
    // Without bars only a day 0 that has none yet (a day that has just begun) takes the quote:
    // as its first minute.
    if (models_.empty() && !days_.contains(0)) return;
    const double p = quote.lp;
    if (LineDataSet* set = dayZeroPriceSet()) {
        auto day = days_.find(0);
        if (day != days_.end() && day->second.models && !day->second.models->empty()) {
            TimeLineBody& bar = day->second.models->back();
            bar.closePrice = p;
            bar.highPrice = std::max(bar.highPrice.value_or(0), p);
            bar.lowPrice = std::min(bar.lowPrice.value_or(0), p);
            if (volume) bar.volume = addClampedVolume(bar.volume.value_or(0), *volume);
            takeDayFigures(bar, quote);
            // Day 0 comes last in models_, so its last bar is models_.back(). Both copies must
            // change together: models_ feeds the indicators and read-out now, and the day's list
            // feeds the next rebuild.
            models_.back() = bar;
            std::vector<ui::chart::ChartEntry> entries(set->entries().begin(),
                                                       set->entries().end());
            // A price of 0 becomes a gap here as in makePriceDataSets, so the line looks the same
            // after a rebuild.
            if (!entries.empty()) entries.back().y = valueOrGap(p);
            set->replaceEntries(std::move(entries));
        } else {
            // The first minute of the day, after the bars of the earlier days.
            const double x = static_cast<double>(models_.size());
            TimeLineBody bar;
            bar.avgPrice = avgPrice_;
            bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = p;
            bar.volume = addClampedVolume(0, volume.value_or(0));
            takeDayFigures(bar, quote);
            if (openDate_) bar.time = formatDate(*openDate_, kBarTimePattern);
            if (day != days_.end()) {
                if (!day->second.models) day->second.models.emplace();
                day->second.models->push_back(bar);
            }
            models_.push_back(std::move(bar));
            std::vector<ui::chart::ChartEntry> entries(set->entries().begin(),
                                                       set->entries().end());
            entries.emplace_back(x, valueOrGap(p));
            set->replaceEntries(std::move(entries));
        }
    }
    // 0 stands for an average that is not known; appendMinuteIfNeeded adds no minute while it is
    // 0.
    avgPrice_ = averagePrice && std::isfinite(*averagePrice) ? *averagePrice : 0;
    updateAxes();
    calculateIndex();
    reloadIndexChart();
    updateIndexLegend();
    updateLatestPriceMarker();
    // A read-out open on the newest bar follows the quote, while one on an earlier bar stays
    // unchanged. No touch gives a value here, so 0 is passed with keepPrice set.
    if (currentSelectIndex_ + 1 == models_.size() && crossHairShown()) {
        xyView_->setAlertShown(true);
        fillReadOut(0, true);
    }
}

void TimeLineView::setAveragePrice(double averagePrice) {
    avgPrice_ = std::isfinite(averagePrice) ? averagePrice : 0;
}

// Opens a new flat bar when the clock enters a minute after the last bar. It needs a contract
// code, a known average, a quote and a price line for day 0, and does nothing without them.
void TimeLineView::appendMinuteIfNeeded(TimePoint now) {
    if (!model || !model->contract || model->contract->contractCode.empty()) return;
    if (avgPrice_ == 0 || !dayZeroPriceSet() || models_.empty() || !quote_) return;
    const double last = secondsOf(models_.back().time);
    const double minuteStart = std::floor(secondsSince1970(now) / 60) * 60;
    // Only a minute that starts after the last bar: a bar ahead of the clock waits for it.
    if (!(minuteStart > last)) return;
    auto day = days_.find(0);
    // A roll more than a minute after the last bar (a tick late on a faster market, a day
    // answered late) first makes the trading minutes it passed, flat at the last price as
    // each roll makes its minute: every minute keeps its place on the day's axis.
    std::vector<double> starts;
    const auto periods = tradingMinutes(day == days_.end() ? std::nullopt : day->second.timeList);
    // Without periods, or with a last bar whose time cannot be read, the passed minutes cannot be
    // told, so just the present minute is added.
    if (last > 0 && !periods.empty()) {
        const auto from = static_cast<std::int64_t>(std::floor(last / 60));
        const auto to = static_cast<std::int64_t>(minuteStart / 60);
        for (std::int64_t step = 1; step <= kMinutesADay; ++step) {
            // With the last bar at 10:14, a break from 10:15 to 10:30 and the clock at 10:32:05,
            // this yields 10:30 and 10:31 and stops at 10:32, which is added after the loop. The
            // break itself gets no bars.
            const std::int64_t minute = minuteAfter(periods, from, step);
            if (minute >= to) break;
            starts.push_back(static_cast<double>(minute) * 60);
        }
    }
    starts.push_back(minuteStart);
    // Tested before the bars are added: a selection on the newest bar moves on to the new newest
    // one, and one on an earlier bar stays.
    if (currentSelectIndex_ + 1 == models_.size()) currentSelectIndex_ += starts.size();
    if (day != days_.end() && !day->second.models) day->second.models.emplace();
    for (const double start : starts) {
        TimeLineBody bar;
        bar.avgPrice = avgPrice_;
        bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = quote_->lp;
        bar.volume = 0;
        takeDayFigures(bar, *quote_);
        bar.time = formatDate(timeFromSeconds(start), kBarTimePattern);
        // The copy in the day's list is the one that counts, because reloadChart empties models_
        // and fills it again from days_.
        if (day != days_.end()) day->second.models->push_back(bar);
        models_.push_back(std::move(bar));
    }
    reloadChart(days_, dayBack_);
}

// The bar time at a horizontal position in the price chart, also for minutes still to come. It
// answers for a single day on the axis, as the places after the last bar are counted along day 0's
// periods.
std::optional<std::string> TimeLineView::minuteAt(double x) const {
    if (dayBack_ != 0 || models_.empty()) return std::nullopt;
    const double value = price_->valueForTouchPoint({x, 0}, AxisDependency::left).x;
    if (!std::isfinite(value)) return std::nullopt;
    // Rounds to the nearest bar, unlike the cross-hair, which cuts the fraction off. Positions
    // left of the axis read the first bar.
    const double i = std::max(0.0, std::round(value));
    const std::size_t last = models_.size() - 1;
    if (i <= static_cast<double>(last)) return models_[static_cast<std::size_t>(i)].time;
    // Past the last bar: as many trading minutes on.
    const double lastSeconds = secondsOf(models_.back().time);
    if (lastSeconds == 0) return std::nullopt;
    auto day = days_.find(0);
    const auto periods = tradingMinutes(day == days_.end() ? std::nullopt : day->second.timeList);
    // With the last bar at index 99 and 10:14, trading on from 10:30, index 102 is 3 minutes on:
    // 10:30, 10:31, so 10:32.
    const std::int64_t minute =
        minuteAfter(periods, static_cast<std::int64_t>(std::floor(lastSeconds / 60)),
                    static_cast<std::int64_t>(i - static_cast<double>(last)));
    return formatDate(timeFromSeconds(static_cast<double>(minute) * 60), kBarTimePattern);
}

// The reverse of minuteAt: the x in the price chart for a bar time. A time that matches a bar's
// text takes that bar's index; otherwise it must lie after the last bar.
std::optional<double> TimeLineView::xOfMinute(const std::string& time) const {
    if (dayBack_ != 0 || models_.empty()) return std::nullopt;
    std::optional<double> index;
    for (std::size_t i = 0; i < models_.size() && !index; ++i) {
        if (models_[i].time == time) index = static_cast<double>(i);
    }
    if (!index) {
        // A minute still to come: as many places after the last bar as trading minutes lie
        // between them.
        const double seconds = secondsOf(time), lastSeconds = secondsOf(models_.back().time);
        // A time at or before the last bar that matched none has no place on the axis, and neither
        // has one that cannot be read.
        if (seconds == 0 || lastSeconds == 0 || seconds <= lastSeconds) return std::nullopt;
        auto day = days_.find(0);
        const auto periods =
            tradingMinutes(day == days_.end() ? std::nullopt : day->second.timeList);
        // With the last bar at index 99 and 10:14, and trading on from 10:30, the time 10:32 lies
        // 3 trading minutes on and gets index 102, as in minuteAt.
        index = static_cast<double>(models_.size() - 1) +
                static_cast<double>(
                    minutesBetween(periods, static_cast<std::int64_t>(std::floor(lastSeconds / 60)),
                                   static_cast<std::int64_t>(std::floor(seconds / 60))));
    }
    const double x = price_->pixelForValues(*index, 0, AxisDependency::left).x;
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

}  // namespace fc
