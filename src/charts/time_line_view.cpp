#include "charts/time_line_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "charts/index_alert.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "indicators/cjl.h"
#include "indicators/index_range.h"
#include "intl/date_text.h"
#include "ui/chart/chart_renderer.h"

namespace fc {

using ui::chart::CombinedChart;
using ui::chart::LineDataSet;

namespace {

constexpr const char* kBarTimePattern = "yyyy-MM-dd HH:mm:ss";

// A value that is absent or 0 is no value: the line is broken there instead of dropping to 0.
double valueOrGap(const std::optional<double>& v) {
    return v && *v != 0 ? *v : NAN;
}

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

}  // namespace

TimeLineView::TimeLineView(std::optional<RspQuote> quote, std::weak_ptr<ChartsDelegate> delegate,
                           QWidget* parent)
    : QWidget(parent),
      quote_(std::move(quote)),
      delegate_(std::move(delegate)),
      price_(std::make_shared<CombinedChart>()),
      index_(std::make_shared<CombinedChart>()) {
    setUpChart(*price_, 7, {20, 0.5, 0.5, 0.5}, false);
    setUpChart(*index_, 4, {10, 0.5, 0, 0.5}, true);
    priceWidget_ = new ui::chart::ChartWidget(price_, this);
    indexWidget_ = new ui::chart::ChartWidget(index_, this);
    for (auto* w : {priceWidget_, indexWidget_}) w->setPanEnabled(false);
}

TimeLineView::~TimeLineView() = default;

void TimeLineView::setUpChart(CombinedChart& c, int labels, const ui::chart::EdgeInsets& insets,
                              bool legend) {
    c.pinchZoomEnabled = c.scaleXEnabled = c.scaleYEnabled = c.doubleTapToZoomEnabled = false;
    configureLeftAxis(c, labels);
    configureRightAxis(c, labels);
    configureXAxis(c, 5);
    configureChartFrame(c, false, ui::Color(0, 0, 0, 0), false, ChartColors::grid(), {}, insets);
    c.noDataText.clear();
    c.noDataTextAlignment = ui::chart::TextAlignment::center;
    c.noDataTextColor = ChartColors::main();
    c.noDataFont = ui::Font::system(14);
    auto& l = c.legend();
    l.enabled = legend;
    l.form = ui::chart::LegendForm::empty;
    l.formSize = l.formToTextSpace = l.xOffset = l.yOffset = 0;
    l.xEntrySpace = 30;
    l.horizontalAlignment = ui::chart::Legend::HorizontalAlignment::left;
    l.verticalAlignment = ui::chart::Legend::VerticalAlignment::top;
}

void TimeLineView::resizeEvent(QResizeEvent*) {
    const int w = width(), h = height();
    const int indexTop = std::max(0, h - 20 - 180);
    indexWidget_->setGeometry(0, indexTop, w, 180);
    priceWidget_->setGeometry(0, 0, w, indexTop);
    price_->setFrameSize(w, indexTop);
    index_->setFrameSize(w, 180);
}

void TimeLineView::reloadChart(std::map<int, AllTimeLineModel> days, int dayBack) {
    days_ = std::move(days);
    dayBack_ = std::clamp(dayBack, 0, 4);
    // Day 0 has room to the end of its trading periods, the earlier days as many bars as they had.
    double maximum = 0;
    if (auto it = days_.find(0); it != days_.end()) maximum += it->second.totalMinutes();
    for (int d = 1; d <= dayBack_; ++d) {
        if (auto it = days_.find(d); it != days_.end() && it->second.models) {
            maximum += static_cast<double>(it->second.models->size());
        }
    }
    models_.clear();
    std::vector<std::shared_ptr<LineDataSet>> sets;
    double offset = 0;
    for (int d = dayBack_; d >= 0; --d) {
        auto it = days_.find(d);
        if (it == days_.end() || !it->second.models || it->second.models->empty()) continue;
        const auto& bars = *it->second.models;
        std::vector<ui::chart::ChartEntry> price, average;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const double x = offset + static_cast<double>(i);
            price.emplace_back(x, valueOrGap(bars[i].closePrice));
            average.emplace_back(x, valueOrGap(bars[i].avgPrice));
        }
        models_.insert(models_.end(), bars.begin(), bars.end());
        sets.push_back(
            lineSet(std::move(average), std::to_string(d) + "_avg", ChartColors::lineAvg()));
        sets.push_back(
            lineSet(std::move(price), std::to_string(d) + "_price", ChartColors::lineMain()));
        offset += static_cast<double>(bars.size());
    }
    for (auto* c : {price_.get(), index_.get()})
        c->xAxis().setAxisMaximum(std::max(maximum, offset));
    if (models_.empty()) return;
    auto data = std::make_shared<ui::chart::CombinedChartData>();
    data->lineData = std::make_shared<ui::chart::LineChartData>(std::move(sets));
    price_->setData(data);
    currentSelectIndex_ = models_.size() - 1;
    updateAxes();
    reloadIndexChart();
}

void TimeLineView::updateAxes() {
    double reference = 0;
    if (quote_) {
        reference = quote_->pslp;
    } else if (!models_.empty() && models_.front().closePrice) {
        reference = *models_.front().closePrice;
    }
    const int decimals = quote_ ? static_cast<int>(quote_->py) : 2;
    installAxisRenderers(*price_, decimals, reference, 0);
    IndexRange::updateTimeLinePriceAxis(*price_, models_, reference);
    IndexRange::updateTimeLineIndexAxis(*index_, index_body_, IntradayType::CJL);
    priceWidget_->update();
}

void TimeLineView::reloadIndexChart() {
    index_body_.CJL = CJL::calculateIntraday(models_);
    auto data = std::make_shared<ui::chart::CombinedChartData>();
    data->barData = CJL::makeChartData(index_body_.CJL.get(), *index_, true);
    index_->setData(data);
    IndexAlert::setCJLLegend(*index_, true,
                             models_.empty()
                                 ? std::nullopt
                                 : std::optional<double>(static_cast<double>(
                                       models_[currentSelectIndex_].volume.value_or(0))));
    ui::chart::measureLegend(*index_);
    index_->notifyDataSetChanged();
    indexWidget_->update();
}

void TimeLineView::updateQuote(const RspQuote& quote, std::optional<std::int64_t> volume,
                               std::optional<double> averagePrice) {
    quote_ = quote;
    if (models_.empty()) return;
    auto day = days_.find(0);
    if (day == days_.end() || !day->second.models || day->second.models->empty()) return;
    const double p = quote.lp;
    TimeLineBody& bar = day->second.models->back();
    bar.closePrice = p;
    bar.highPrice = std::max(bar.highPrice.value_or(0), p);
    bar.lowPrice = std::min(bar.lowPrice.value_or(0), p);
    if (volume) {
        std::int64_t sum;
        if (__builtin_add_overflow(bar.volume.value_or(0), *volume, &sum)) {
            sum = *volume > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
        }
        bar.volume = std::max<std::int64_t>(sum, 0);
    }
    models_.back() = bar;
    if (auto set = price_->data() ? price_->data()->lineData->dataSetByLabel("0_price") : nullptr) {
        std::vector<ui::chart::ChartEntry> entries(set->entries().begin(), set->entries().end());
        if (!entries.empty()) entries.back().y = p;
        set->replaceEntries(std::move(entries));
    }
    avgPrice_ = averagePrice.value_or(0);
    updateAxes();
    reloadIndexChart();
}

void TimeLineView::appendMinuteIfNeeded(TimePoint now) {
    if (avgPrice_ == 0 || models_.empty() || !quote_) return;
    auto day = days_.find(0);
    if (day == days_.end() || !day->second.models) return;
    double last = 0;
    if (const auto& t = models_.back().time) {
        if (auto parsed = dateFromString(kBarTimePattern, *t)) last = secondsSince1970(*parsed);
    }
    const double nowSeconds = secondsSince1970(now);
    const double minuteStart = std::floor(nowSeconds / 60) * 60;
    // Only a minute that starts after the last bar: a bar ahead of the clock waits for it.
    if (!(minuteStart > last)) return;
    TimeLineBody bar;
    bar.avgPrice = avgPrice_;
    bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = quote_->lp;
    bar.volume = 0;
    bar.time = formatDate(timeFromSeconds(minuteStart), kBarTimePattern);
    day->second.models->push_back(std::move(bar));
    reloadChart(days_, dayBack_);
}

}  // namespace fc
