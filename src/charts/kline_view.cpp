/*
 * Shows bars as three charts one under another: candles with a trend indicator, volume, and a wave
 * indicator. Bars enter through reloadModels, quotes through updateQuote and the clock through
 * appendBarIfNeeded; a change of bars works the indicators, rebuilds chart data from the results
 * and ends in refresh, which fits the ranges and renews legends, time labels and price marker.
 * Bars with prices sit in notEmpty_, and a bar's index there is its x in the charts. Touches move
 * the cross-hair, which picks the bar the legends describe, or open the menu that changes an
 * indicator or the cycle.
 */
#include "charts/kline_view.h"

#include <QtCore/qtimer.h>
#include <QtGui/qpainter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "charts/index_alert.h"
#include "charts/kline_minute_type_manager.h"
#include "chartstyle/chart_colors.h"
#include "chartstyle/chart_setup.h"
#include "db/db.h"
#include "indicator_charts/bbi_chart.h"
#include "indicator_charts/bias_chart.h"
#include "indicator_charts/boll_chart.h"
#include "indicator_charts/cci_chart.h"
#include "indicator_charts/cjl_chart.h"
#include "indicator_charts/cr_chart.h"
#include "indicator_charts/dma_chart.h"
#include "indicator_charts/expma_chart.h"
#include "indicator_charts/index_range.h"
#include "indicator_charts/kdj_chart.h"
#include "indicator_charts/ma_chart.h"
#include "indicator_charts/macd_chart.h"
#include "indicator_charts/obv_chart.h"
#include "indicator_charts/psy_chart.h"
#include "indicator_charts/pubu_chart.h"
#include "indicator_charts/rsi_chart.h"
#include "indicator_charts/sar_chart.h"
#include "indicator_charts/wr_chart.h"
#include "intl/date_text.h"
#include "log/log.h"
#include "net/live_figure.h"
#include "store/k_line_local_settings.h"
#include "store/pref.h"
#include "ui/appearance.h"
#include "ui/chart/chart_renderer.h"
#include "ui/dynamic_color.h"
#include "ui/key_answers.h"
#include "ui/named_color.h"
#include "ui/text_metrics.h"

namespace fc {

using ui::chart::AxisDependency;
using ui::chart::CombinedChart;
using ui::chart::CombinedChartData;

namespace {

// The bar of the chart's x `x`: the candle whose centre lies at or left of it (candles are centred
// on whole x). A place on a candle's centre, give or take the rounding of the pixel conversions,
// is that candle's.
double barOfX(double x) {
    // The small addend keeps a computed 11.9999999 on bar 12, where a plain cut would give 11. The
    // cut goes toward zero, so a place at -0.4, in the left half of the first candle, still gives
    // bar 0.
    return std::trunc(x + 1e-6);
}

// The indicator legend over a chart: texts only, from the top left.
void setUpLegend(ui::chart::Legend& legend) {
    legend.enabled = true;
    legend.form = ui::chart::LegendForm::empty;
    legend.formSize = 0;
    legend.formToTextSpace = 0;
    legend.xOffset = 0;
    legend.yOffset = 0;
    legend.xEntrySpace = 15;
    legend.horizontalAlignment = ui::chart::Legend::HorizontalAlignment::left;
    legend.verticalAlignment = ui::chart::Legend::VerticalAlignment::top;
}

// The zoom limits in bars across the chart's width, which setXAxisMaximum applies to the three
// charts alike.
constexpr double kMinVisibleBars = 30;
constexpr double kMaxVisibleBars = 150;
constexpr const char* kCandleLabel = "candle_0";
constexpr const char* kTimePattern = "yyyy-MM-dd HH:mm:ss";

// The gate for notEmpty_: a bar passes only with all four prices, which is why the chart code
// dereferences them there without a check.
bool hasPrices(const TimeLineBody& bar) {
    return bar.openPrice && bar.highPrice && bar.lowPrice && bar.closePrice;
}

// Days since 1970-01-01 of a civil date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so that a leap day is the last day of its year; January and
    // February therefore belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369
    // and doy 306, so doe is 135080 and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, over the same 400-year eras of 146097 days and years that start in
// March. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which is month 1, day 1; the
// last term adds the year back for January and February, giving 1970.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::int64_t addClamped(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // A sum can overflow only when both terms have the same sign, so the sign of b is enough to
    // choose the limit.
    if (__builtin_add_overflow(a, b, &r)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return r;
}

// The length of a bar; a cycle whose number is below 1 counts as 1, so a bar never has no length.
std::int64_t cycleSeconds(const KlineCycleModel& cycle) {
    KlineCycleModel one = cycle;
    one.number = std::max<std::int64_t>(cycle.number, 1);
    return KLineMinuteTypeManager::seconds(one);
}

// The non-zero parameters, or `fallback` when there are none.
int firstParamOr(const std::vector<int>& params, int fallback) {
    // The callers pass lists from nonZeroParams, so an empty list means that the setting held
    // nothing but zeros or no values, and a stored 0 never reaches the calculation as a period.
    return params.empty() ? fallback : params.front();
}

}  // namespace

// Takes over the type and the values in their stored order. The model's enable flag is left
// behind, so whoever needs an enabled indicator has to check it before calling this.
IndicatorChoice IndicatorChoice::from(const IndicatorModel& model) {
    IndicatorChoice choice;
    choice.type = model.type;
    for (const auto& item : model.params) choice.params.push_back(static_cast<int>(item.value));
    return choice;
}

// A 0 counts as a parameter that is not set. The rest keep their order but move up: {5, 0, 20}
// becomes {5, 20}, so a position in the result need not be the position in the setting.
std::vector<int> IndicatorChoice::nonZeroParams() const {
    std::vector<int> out;
    for (int p : params) {
        if (p != 0) out.push_back(p);
    }
    return out;
}

// Decides whether the clock has run past the newest bar and, if so, where the next one starts.
// With 5-minute bars and a newest start of 09:00, nothing is due at 09:04:59, 09:05:00 gives
// 09:05, and 09:12:30 gives 09:10, so the empty period between is skipped and not filled with a
// bar.
std::optional<TimePoint> nextBarStart(double newestStart, const KlineCycleModel& cycle,
                                      TimePoint now) {
    const double end = newestStart + static_cast<double>(cycleSeconds(cycle));
    const double nowSeconds = secondsSince1970(now);
    // Not before the newest bar has ended: a bar stamped ahead of the clock never makes a run
    // of new bars.
    if (nowSeconds < end) return std::nullopt;
    // Exactly at the end the next bar follows straight on, even when the bars do not lie on the
    // grid. Later than that, the place in the sequence is taken from the grid.
    const TimePoint start = nowSeconds > end ? barStartOnGrid(now, cycle) : timeFromSeconds(end);
    // Needed because a month counts as 30 days: for a bar of 1 January the end falls on 31
    // January, and at noon that day the grid still answers 1 January, the bar that is already
    // there.
    if (secondsSince1970(start) <= newestStart) return std::nullopt;  // never two at one time
    return start;
}

std::optional<TimePoint> quoteTime(const RspQuote& quote) {
    // The pattern is 19 characters long; anything after it, such as a fraction of a second, is cut
    // off. A shorter text, an unreadable one or one that comes out as second 0 counts as no time.
    if (quote.time.size() < 19) return std::nullopt;
    auto t = dateFromString(kTimePattern, quote.time.substr(0, 19));
    if (!t || secondsSince1970(*t) == 0) return std::nullopt;
    return t;
}

// Tells which bar a quote's deals belong to, looking at the last two bars only. With 5-minute bars
// at 10:00 and 10:05, a quote of 10:04:58 is beforeNewest, 10:07 is newest, 10:10:00 is after, and
// 09:59 is none.
QuotePlace placeQuote(std::span<const TimeLineBody> bars, const KlineCycleModel& cycle,
                      std::optional<TimePoint> at) {
    if (bars.empty()) return QuotePlace::none;
    const std::int64_t length = cycleSeconds(cycle);
    // Bars of a day or longer are not checked against the time, and neither is a quote without
    // one: both go to the newest bar.
    if (!at || length >= 86400) return QuotePlace::newest;
    const auto start = [](const TimeLineBody& bar) -> std::optional<double> {
        if (!bar.time) return std::nullopt;
        auto t = dateFromString(kTimePattern, *bar.time);
        if (!t || secondsSince1970(*t) == 0) return std::nullopt;
        return secondsSince1970(*t);
    };
    const double t = secondsSince1970(*at);
    const auto newest = start(bars.back());
    // With an unreadable start there is nothing to compare with, so the newest bar takes the
    // quote, as it does for a quote without a time.
    if (!newest) return QuotePlace::newest;
    const auto len = static_cast<double>(length);
    if (t >= *newest + len) return QuotePlace::after;
    if (t >= *newest) return QuotePlace::newest;
    if (bars.size() < 2) return QuotePlace::none;
    // The bar before is tested against its own length and not against the newest bar's start. With
    // bars at 11:25 and 13:00, a quote of 11:31 lies in the gap between them and belongs to
    // neither.
    const auto before = start(bars[bars.size() - 2]);
    return before && t >= *before && t < *before + len ? QuotePlace::beforeNewest
                                                       : QuotePlace::none;
}

void joinDeal(TimeLineBody& bar, double price, std::optional<std::int64_t> volume) {
    // A bar with no volume and four equal prices is a placeholder such as appendBarIfNeeded makes
    // from the last price. The first deal then sets its open, high and low too: a placeholder at
    // 100 and a deal at 102 give a bar opening at 102, not one that rose from 100.
    const bool untraded = bar.volume.value_or(0) == 0 && bar.openPrice == bar.closePrice &&
                          bar.highPrice == bar.closePrice && bar.lowPrice == bar.closePrice;
    if (untraded) bar.openPrice = bar.highPrice = bar.lowPrice = price;
    bar.closePrice = price;
    // Without a volume the price still moves the bar, but nothing is added, so a quote can be
    // joined again without counting its deals twice.
    if (volume) bar.volume = addClamped(bar.volume.value_or(0), *volume);
    if (!bar.highPrice || price > *bar.highPrice) bar.highPrice = price;
    if (!bar.lowPrice || price < *bar.lowPrice) bar.lowPrice = price;
}

// Finds the start of the period that holds `now`. It works on wall-clock fields, not on seconds
// since 1970, so that days, weeks and months begin at local midnight; the result is written out as
// text and read back through the same date functions.
TimePoint barStartOnGrid(TimePoint now, const KlineCycleModel& cycle) {
    // The wall-clock fields of `now` in the market's zone.
    std::string text = formatDate(now, kTimePattern);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // If the formatted text does not give six numbers, the moment itself is returned unchanged.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return now;
    const std::int64_t n = std::max<std::int64_t>(cycle.number, 1);
    std::int64_t secondOfDay = h * 3600 + mi * 60 + s;
    std::int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    switch (cycle.unit) {
        case KlineCycleUnit::second:
        case KlineCycleUnit::minute:
        case KlineCycleUnit::hour: {
            // Lengths under a day are counted from midnight: 09:12:30 is second 33150, and with
            // 5-minute bars 33150 % 300 = 150 is taken off, which leaves 33000, or 09:10:00. A
            // length of a day or more starts at midnight.
            std::int64_t length = cycleSeconds(cycle);
            if (length < 86400)
                secondOfDay -= secondOfDay % length;
            else
                secondOfDay = 0;
            break;
        }
        case KlineCycleUnit::day:
            secondOfDay = 0;
            break;
        case KlineCycleUnit::week:
            secondOfDay = 0;
            // On a Thursday days % 7 is 0, and (0 + 7 + 3) % 7 = 3 days lead back to Monday. The
            // added 7 keeps the result from going negative for dates before 1970.
            days -= ((days % 7) + 7 + 3) % 7;  // back to Monday (1970-01-01 was a Thursday)
            break;
        case KlineCycleUnit::month: {
            secondOfDay = 0;
            // Months are numbered through from year 0 and cut to a multiple of n. For May 2024 and
            // n = 3, 2024 * 12 + 4 = 24292 becomes 24291, which is year 2024 and remainder 3, so
            // the start is 1 April.
            int monthIndex = static_cast<int>((y * 12 + mo - 1) / n * n);
            days = daysFromCivil(monthIndex / 12, static_cast<unsigned>(monthIndex % 12 + 1), 1);
            break;
        }
        case KlineCycleUnit::season:
            secondOfDay = 0;
            // Integer division finds the first month of the quarter: for month 8, 7 / 3 * 3 + 1 =
            // 7, so the start is 1 July.
            days = daysFromCivil(y, static_cast<unsigned>((mo - 1) / 3 * 3 + 1), 1);
            break;
        case KlineCycleUnit::year:
            secondOfDay = 0;
            days = daysFromCivil(y, 1, 1);
            break;
    }
    int yy = 0, mm = 0, dd = 0;
    civilFromDays(days, yy, mm, dd);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", yy, mm, dd,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return dateFromString(kTimePattern, buffer).value_or(now);
}

// Matches the label to the bar's unit; without a cycle it falls back to the time of day.
// timeLabelTexts compares the returned text with "HH:mm", so a changed time pattern here must be
// changed there as well.
const char* timeLabelPattern(const std::optional<KlineCycleModel>& cycle) {
    if (!cycle) return "HH:mm";
    switch (cycle->unit) {
        case KlineCycleUnit::day:
            return "MM/dd";
        case KlineCycleUnit::week:
        case KlineCycleUnit::month:
        case KlineCycleUnit::season:
            return "yyyy-MM";
        case KlineCycleUnit::year:
            return "yyyy";
        case KlineCycleUnit::second:
        case KlineCycleUnit::minute:
        case KlineCycleUnit::hour:
            break;
    }
    return "HH:mm";
}

// Returns one slot for each input bar, so the texts keep the positions of the bars. A null bar, or
// one with a missing or unreadable time, leaves its slot empty and does not touch the day
// remembered for the comparison.
std::vector<std::optional<std::string>> timeLabelTexts(
    std::span<const TimeLineBody* const> bars, const std::optional<KlineCycleModel>& cycle) {
    const std::string pattern = timeLabelPattern(cycle);
    const bool timeOfDay = pattern == "HH:mm";
    std::vector<std::optional<std::string>> texts(bars.size());
    std::optional<std::string> dayBefore;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (!bars[i] || !bars[i]->time) continue;
        const auto t = dateFromString(kTimePattern, *bars[i]->time);
        if (!t) continue;
        std::string text = formatDate(*t, pattern);
        if (timeOfDay) {
            std::string day = formatDate(*t, "yyyy-MM-dd");
            // The date goes in front only where the day differs from that of the last label with a
            // time. Bars at 05/03 22:55 and 05/04 09:05 give "22:55" and "05/04 09:05"; the first
            // label never carries a date.
            if (dayBefore && day != *dayBefore) text = formatDate(*t, "MM/dd") + " " + text;
            dayBefore = std::move(day);
        }
        texts[i] = std::move(text);
    }
    return texts;
}

// Passes moves and zooms of the charts on to chartMoved, telling it which chart was touched. It
// holds a plain pointer to the view, so it must not be called once the view is gone.
class KLineView::Delegate : public ui::chart::ChartViewDelegate {
public:
    explicit Delegate(KLineView* view) : view_(view) {}
    void chartTranslated(CombinedChart& chart, double, double) override {
        view_->chartMoved(chart);
    }
    void chartScaled(CombinedChart& chart, double, double) override { view_->chartMoved(chart); }

private:
    KLineView* view_;
};

// Brings the menu's answers back to the view. It too holds a plain pointer, and the distances of
// use differ from the chart delegate's: the menu itself is a child of the window, not of this
// view.
class KLineView::MenuDelegate : public CircleMenuDelegate {
public:
    explicit MenuDelegate(KLineView* view) : view_(view) {}
    void onSwitchMenu(const CircleMenuData& data, const std::optional<std::string>&,
                      int type) override {
        view_->onSwitchMenu(data, type);
    }
    // Forgets the menu without deleting it, so that the next tap opens a new one instead of trying
    // to close this one.
    void onMenuClear() override { view_->menuView_.clear(); }

private:
    KLineView* view_;
};

KLineView::KLineView(Preferences prefs, std::optional<RspQuote> quote,
                     std::weak_ptr<ChartsDelegate> delegate, QWidget* parent)
    : QWidget(parent),
      quote_(std::move(quote)),
      prefs_(prefs),
      delegate_(std::move(delegate)),
      main_(std::make_shared<CombinedChart>()),
      volume_(std::make_shared<CombinedChart>()),
      wave_(std::make_shared<CombinedChart>()),
      chartDelegate_(std::make_shared<Delegate>(this)) {
    // The charts get their settings before the widgets are made around them. chartDelegate_ has to
    // exist by now, because both set-up methods hand it to the charts.
    setUpMainChart();
    setUpSubChart(*volume_, 1, 1, false);
    setUpSubChart(*wave_, 3, 5, true);
    mainWidget_ = new ui::chart::ChartWidget(main_, this);
    volumeWidget_ = new ui::chart::ChartWidget(volume_, this);
    waveWidget_ = new ui::chart::ChartWidget(wave_, this);
    // The hairlines along the bottoms of the volume and the wave chart.
    for (QWidget** line : {&volumeLine_, &waveLine_}) {
        *line = new QWidget(this);
        ui::setBackground(*line, ui::DynamicColor::fixed(ChartColors::grid()));
    }
    xyView_ = new KLineXYView(true, this);
    timeLabel_ = new QLabel(this);
    timeLabel_->setAlignment(Qt::AlignCenter);
    timeLabel_->setFont(ui::qtFont(ui::Font::system(13)));
    timeLabel_->setAutoFillBackground(true);
    colorTimeLabel();
    menuDelegate_ = std::make_shared<MenuDelegate>(this);
    // The default source of the indicators in a group is the shared database. It is a replaceable
    // function, and the settings methods and the menu go through it.
    indicatorGroup = [](IndicatorGroup group) {
        return IndicatorModel::loadGroup(group, DB::shared());
    };
    ui::setBackground(this, ui::DynamicColor::named("c.bg.main"));
    longPress_ = std::make_unique<ui::LongPressGesture>(this);
    longPress_->action = [this](ui::GestureRecognizer&) { longPressed(); };
    tap_ = std::make_unique<ui::TapGesture>(this);
    tap_->action = [this](ui::GestureRecognizer&) { tapped(); };
    tap_->requireToFail(longPress_.get());  // the release of a long press is no tap
    crossHairSlide_ = std::make_unique<ui::PanGesture>(this);
    // Off until a cross-hair is shown: showCrossHairAt turns it on and stops the charts' own
    // panning, and hideCrossHair reverses both, so one drag never does two things.
    crossHairSlide_->enabled = false;
    crossHairSlide_->action = [this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::began || g.state() == ui::GestureState::changed)
            crossHairTo(g.location());
    };
}

void KLineView::longPressed() {
    // The end of the press is ignored, so the cross-hair stays after the finger lifts; the next
    // tap takes it away through onSwitchIndex.
    const auto state = longPress_->state();
    if (state != ui::GestureState::began && state != ui::GestureState::changed) return;
    crossHairTo(longPress_->location());
}

void KLineView::crossHairTo(QPointF at) {
    // The first chart under the finger: the strip under the charts holds no bars, and a press
    // there leaves everything as it was (panning stays on).
    for (auto* widget : {mainWidget_, volumeWidget_, waveWidget_}) {
        if (!widget->geometry().contains(at.toPoint())) continue;
        // The chart converts points measured from its own top left corner, while the touch is
        // measured from this view's, so the widget's position is taken off first.
        const QPointF local = at - widget->geometry().topLeft();
        const double value =
            widget->chart().valueForTouchPoint({local.x(), local.y()}, AxisDependency::left).y;
        showCrossHairAt(at.x(), widget->chart(), value);
        return;
    }
}

void KLineView::colorTimeLabel() {
    // White on the dark variant of the cell colour in both themes: white text would not read on
    // the light one.
    QPalette p = timeLabel_->palette();
    QColor bg = ui::namedQColor("c.cell.light", ui::Appearance::dark);
    bg.setAlphaF(0.8f);
    p.setColor(QPalette::Window, bg);
    p.setColor(QPalette::WindowText, Qt::white);
    timeLabel_->setPalette(p);
}

bool KLineView::event(QEvent* event) {
    if (event->type() == ui::appearanceChangeEvent()) {
        // Colours are copied into palettes, axes and data sets when those are set up, so a change
        // of appearance has to set them again. The event still goes on to QWidget.
        colorTimeLabel();
        applyColors();
    }
    return QWidget::event(event);
}

void KLineView::applyColors() {
    for (auto* chart : {main_.get(), volume_.get(), wave_.get()}) applyFrameColors(*chart);
    // Comes after applyFrameColors, so that the colours of the left axis labels set here are the
    // ones that stay, including the outage colour.
    giveCandleLabelsTheirLook();
    // The value labels lie over the candles and bars at each chart's left edge: on a backdrop
    // of the chart's background, so they read.
    for (auto* chart : {main_.get(), volume_.get(), wave_.get()}) {
        chart->leftAxis().labelBackgroundColor = ui::namedColor("c.bg.main");
    }
    for (QWidget* line : {volumeLine_, waveLine_}) {
        ui::setBackground(line, ui::DynamicColor::fixed(ChartColors::grid()));
    }
    // Only with candles on the chart is there anything to rebuild; the indicator results are still
    // valid, so they are not worked again.
    if (!notEmpty_.empty() && main_->data() && main_->data()->candleData) {
        // The data sets and legends take their colours when they are made: made again.
        reloadMainChartData();
        reloadVolumeChartData();
        reloadWaveChartData();
        refresh(false);
    }
    for (auto* w : {mainWidget_, volumeWidget_, waveWidget_}) w->update();
}

void KLineView::setTimeLabelText(const std::string& text) {
    timeLabel_->setText(QString::fromStdString(text));
    // The label's width follows its text, so a new text needs a new geometry as well as a new
    // string.
    placeTimeLabel();
}

void KLineView::placeTimeLabel() {
    // At the right end, 20 points high, as wide as its text, standing on the strip of the time
    // labels under the charts (in the strip it would cover the last of them).
    const int w = timeLabel_->text().isEmpty() ? 0 : timeLabel_->sizeHint().width() + 4;
    timeLabel_->setGeometry(width() - w, height() - 2 * 20, w, 20);
    timeLabel_->raise();
}

void KLineView::tapped() {
    onSwitchIndex(tap_->location());
}

KLineView::~KLineView() = default;

// Zooming and dragging are limited to the x direction, because refresh fits the price range to the
// bars in view and a vertical move by hand would work against it.
void KLineView::setUpMainChart() {
    CombinedChart& c = *main_;
    c.pinchZoomEnabled = false;
    c.scaleXEnabled = true;
    c.scaleYEnabled = false;
    c.doubleTapToZoomEnabled = false;
    c.dragYEnabled = false;
    c.viewPortHandler().setDragOffsetX(15);
    configureLeftAxis(c, 4);
    configureRightAxis(c, 4);
    configureXAxis(c, 5);
    configureChartFrame(c, false, ui::Color(0, 0, 0, 0), false, ChartColors::grid(), chartDelegate_,
                        {0, 0.5, 0.5, 0.5});
    c.noDataText.clear();
    c.noDataTextAlignment = ui::chart::TextAlignment::center;
    c.noDataTextColor = ChartColors::main();
    c.noDataFont = ui::Font::system(14);
    // The right axis is hidden but still in use: barIndexForTouch and showCrossHairAt convert x
    // positions through it, so it must stay configured.
    c.rightAxis().enabled = false;
    c.leftAxis().drawTopYLabelEntry = false;
    c.leftAxis().drawBottomYLabelEntry = false;
    c.leftAxis().labelBackgroundColor = ui::namedColor("c.bg.main");
    c.rightAxis().drawTopYLabelEntry = false;
    c.rightAxis().drawBottomYLabelEntry = false;
    setUpLegend(c.legend());
}

// The set-up shared by the volume and the wave chart. They differ in the number of value and x
// labels and in bottomLabel, which says whether the lowest value on the left axis gets a label.
void KLineView::setUpSubChart(CombinedChart& c, int valueLabels, int xLabels, bool bottomLabel) {
    c.pinchZoomEnabled = false;
    c.scaleXEnabled = true;
    c.scaleYEnabled = false;
    c.doubleTapToZoomEnabled = false;
    c.dragYEnabled = false;
    configureLeftAxis(c, valueLabels);
    configureRightAxis(c, valueLabels);
    configureXAxis(c, xLabels);
    configureChartFrame(c, false, ui::Color(0, 0, 0, 0), false, ChartColors::grid(), chartDelegate_,
                        {10, 0.5, 0, 0.5});
    c.noDataText.clear();
    c.noDataTextAlignment = ui::chart::TextAlignment::center;
    c.noDataTextColor = ChartColors::main();
    c.noDataFont = ui::Font::system(14);
    setUpLegend(c.legend());
    c.leftAxis().drawTopYLabelEntry = true;
    c.leftAxis().drawBottomYLabelEntry = bottomLabel;
    c.rightAxis().enabled = false;
    c.viewPortHandler().setDragOffsetX(15);
}

void KLineView::resizeEvent(QResizeEvent*) {
    // Wave chart 130 points high, 20 above the bottom; the volume chart 80 over it; the main
    // chart takes the rest.
    const int w = width(), h = height();
    // Worked from the bottom up: at a height of 600 the wave chart starts at 450 and the volume
    // chart at 370, which leaves 370 for the main chart. The limit of 0 keeps a small view from
    // giving negative positions; below a height of 230 the main chart has no height left.
    const int waveTop = std::max(0, h - 20 - 130);
    const int volumeTop = std::max(0, waveTop - 80);
    waveWidget_->setGeometry(0, waveTop, w, 130);
    volumeLine_->setGeometry(0, volumeTop + 80 - 1, w, 1);
    waveLine_->setGeometry(0, waveTop + 130 - 1, w, 1);
    volumeWidget_->setGeometry(0, volumeTop, w, 80);
    mainWidget_->setGeometry(0, 0, w, volumeTop);
    xyView_->setGeometry(0, 0, w, h);
    xyView_->raise();
    placeTimeLabel();
    for (auto* chart : {main_.get(), volume_.get(), wave_.get()}) chart->setFrameSize(w, 0);
    // The charts learn their real sizes before the view is moved or refreshed, since both of those
    // work with the width and height set here.
    main_->setFrameSize(w, volumeTop);
    volume_->setFrameSize(w, 80);
    wave_->setFrameSize(w, 130);
    // Bars shown from their newest stay so in the new size (a page laid out after its bars
    // came, say), until the user moves the charts.
    if (keepNewest_) moveAllToEnd();
    refresh(false);
}

void KLineView::setIndicators(std::optional<IndicatorChoice> trend,
                              std::optional<IndicatorChoice> volume,
                              std::optional<IndicatorChoice> wave) {
    trendChoice_ = std::move(trend);
    volumeChoice_ = std::move(volume);
    waveChoice_ = std::move(wave);
    // Without bars the choices are just kept; reloadModels works them when bars arrive. With bars
    // the results come first, because the reload methods build their lines from them.
    if (notEmpty_.empty()) return;
    calculateIndicators();
    reloadMainChartData();
    reloadVolumeChartData();
    reloadWaveChartData();
    refresh(false);
}

int KLineView::precision() const {
    // The quote's own decimals win over the contract's, and 2 is the last resort. The value goes
    // to the legends.
    return quote_ ? static_cast<int>(quote_->py) : contractDecimals.value_or(2);
}

void KLineView::reloadModels(std::vector<TimeLineBody> bars, bool scrollToEnd) {
    // models_ keeps the full list, and notEmpty_ takes the bars that can be drawn, in the same
    // order. Their indexes differ as soon as one bar lacks a price, so an index of one list must
    // not be used on the other.
    models_ = std::move(bars);
    notEmpty_.clear();
    for (const auto& bar : models_) {
        if (hasPrices(bar)) notEmpty_.push_back(bar);
    }
    if (notEmpty_.empty()) return;
    // The indicator calculations read their bars from this work area and not from notEmpty_, so it
    // has to be filled before calculateIndicators.
    indicatorWork_.bars.assign(notEmpty_);
    if (!crossHairShown()) {
        currentSelectIndex_ =
            static_cast<std::size_t>(std::max(0.0, std::floor(main_->highestVisibleX())));
    }
    calculateIndicators();
    reloadMainChartData();
    reloadVolumeChartData();
    reloadWaveChartData();
    if (scrollToEnd) {
        moveAllToEnd();
        // Remembered so that a later resize goes to the newest bar again; chartMoved clears it at
        // the user's first move.
        keepNewest_ = true;
    }
    refresh(false);
    // Opens the way for the next request: refresh sets the flag when it asks the delegate for more
    // bars, and asks no second time until it is cleared here.
    isRefresh = false;
    // Once more when the layout has settled.
    QTimer::singleShot(200, this, [this] { refresh(false); });
}

// Works only the chosen indicator of each chart, into kline_ for the main chart, lc_ for volume
// and minor_ for the wave. Results of other types may be left from earlier bars, which does no
// harm as long as the reload methods read the chosen type alone.
void KLineView::calculateIndicators() {
    if (notEmpty_.empty()) return;
    kline_.kModels = notEmpty_;
    auto& work = indicatorWork_;
    if (trendChoice_) {
        auto p = trendChoice_->nonZeroParams();
        switch (trendChoice_->type) {
            case IndicatorType::MA:
                MAChart::calculate(work, p, kline_.MA, kline_.MA_LINE);
                break;
            case IndicatorType::EXPMA:
                EXPMAChart::calculate(work, p, kline_.EMA, kline_.EMA_LINE);
                break;
            case IndicatorType::BOLL:
                BOLLChart::calculate(work, p, kline_.BOLL, kline_.BOLL_LINE);
                break;
            case IndicatorType::SAR:
                // The setting holds hundredths; fewer than three values take the defaults.
                SARChart::calculate(work, p, kline_.SAR, kline_.SAR_LINE);
                break;
            case IndicatorType::PUBU:
                PUBUChart::calculate(work, p, kline_.PUBU, kline_.PUBU_LINE);
                break;
            case IndicatorType::BBI:
                BBIChart::calculate(work, p, kline_.BBI, kline_.BBI_LINE);
                break;
            // A type that has no place in the main chart works nothing, and reloadMainChartData
            // skips it in the same way.
            default:
                break;
        }
    }
    if (volumeChoice_) {
        if (volumeChoice_->type == IndicatorType::CJL) CJLChart::calculate(work, lc_.CJL);
        if (volumeChoice_->type == IndicatorType::OBV) OBVChart::calculate(work, lc_.OBV);
    }
    if (waveChoice_) {
        auto p = waveChoice_->nonZeroParams();
        switch (waveChoice_->type) {
            case IndicatorType::MACD:
                MACDChart::calculate(work, p, minor_.MACD);
                break;
            case IndicatorType::KDJ:
                KDJChart::calculate(work, p, minor_.KDJ);
                break;
            case IndicatorType::RSI:
                RSIChart::calculate(work, p, minor_.RSI);
                break;
            case IndicatorType::WR:
                WRChart::calculate(work, firstParamOr(p, 14), minor_.WR, minor_.WR_LINE);
                break;
            case IndicatorType::BIAS:
                BIASChart::calculate(work, p, minor_.BIAS, minor_.BIAS_LINE);
                break;
            case IndicatorType::CCI:
                CCIChart::calculate(work, firstParamOr(p, 14), minor_.CCI, minor_.CCI_LINE);
                break;
            case IndicatorType::PSY:
                PSYChart::calculate(work, p, minor_.PSY, minor_.PSY_LINE);
                break;
            case IndicatorType::CR:
                // Fewer than four values take the defaults.
                CRChart::calculate(work, p, minor_.CR, minor_.CR_LINE);
                break;
            case IndicatorType::DMA:
                DMAChart::calculate(work, p, minor_.DMA, minor_.DMA_LINE);
                break;
            default:
                break;
        }
    }
}

void KLineView::setXAxisMaximum() {
    const auto count = static_cast<double>(notEmpty_.size());
    for (auto* chart : {main_.get(), volume_.get(), wave_.get()}) {
        // The zoom is a count of bars, not the content's scale (which is relative to all the
        // bars): a chart at its widest stays at its widest, and one zoomed in keeps as many bars
        // across its width, with the same bar at its left edge, whatever the count of bars.
        const auto& port = chart->viewPortHandler();
        // These values are read before the axis changes, because setAxisMaximum alters the range
        // they depend on.
        const double range = chart->xAxis().axisRange();
        const bool widest = port.scaleX() <= port.minScaleX();
        const double across = range / port.scaleX();
        const double left = chart->lowestVisibleX();
        chart->xAxis().setAxisMaximum(count);
        chart->notifyDataSetChanged();
        chart->setVisibleXRange(kMinVisibleBars, kMaxVisibleBars);
        // If the range is as it was, the zoom already shows the same count of bars. The negated
        // comparison also turns away a NaN, which would otherwise end up in the matrix.
        if (chart->xAxis().axisRange() == range || !(across > 0)) continue;
        ui::chart::AffineTransform matrix = port.touchMatrix();
        // Keeps the count of bars across the width. A range of 200 at scale 4 shows 50 bars; when
        // the range grows to 300, the scale becomes 300 / 50 = 6. `port` is a reference, so
        // minScaleX here is already the one for the new range.
        matrix.a = widest ? port.minScaleX() : chart->xAxis().axisRange() / across;
        chart->applyTouchMatrix(matrix);
        chart->moveViewToX(left);
    }
}

// Builds a new data object each time, so lines of a trend indicator that was switched off do not
// linger. It needs calculateIndicators to have run for the current choice, since the lines come
// from its results.
void KLineView::reloadMainChartData() {
    if (notEmpty_.empty()) return;
    auto data = std::make_shared<CombinedChartData>();
    std::vector<ui::chart::CandleEntry> entries;
    entries.reserve(notEmpty_.size());
    // A candle's x is its index in notEmpty_. Touch handling, time labels and the cross-hair turn
    // an x straight back into an index and rely on this.
    for (std::size_t i = 0; i < notEmpty_.size(); ++i) {
        const auto& b = notEmpty_[i];
        entries.emplace_back(static_cast<double>(i), *b.highPrice, *b.lowPrice, *b.openPrice,
                             *b.closePrice);
    }
    data->candleData = std::make_shared<ui::chart::CandleChartData>(
        std::vector{makeCandleDataSet(std::move(entries), kCandleLabel, true, 0.1)});
    // Without a trend indicator the legend is switched off, not just left without texts.
    main_->legend().enabled = trendChoice_.has_value();
    if (trendChoice_) {
        auto p = trendChoice_->nonZeroParams();
        switch (trendChoice_->type) {
            case IndicatorType::MA:
                data->lineData = MAChart::makeLineData(kline_.MA_LINE.get(), p);
                break;
            case IndicatorType::EXPMA:
                data->lineData = EXPMAChart::makeLineData(kline_.EMA_LINE.get(), p);
                break;
            case IndicatorType::BOLL:
                data->lineData = BOLLChart::makeLineData(kline_.BOLL_LINE.get());
                break;
            case IndicatorType::SAR:
                data->scatterData = SARChart::makeScatterData(kline_.SAR_LINE.get());
                break;
            case IndicatorType::PUBU:
                data->lineData = PUBUChart::makeLineData(kline_.PUBU_LINE.get(), p);
                break;
            case IndicatorType::BBI:
                data->lineData = BBIChart::makeLineData(kline_.BBI_LINE.get());
                break;
            default:
                break;
        }
    }
    main_->setData(data);
    giveCandleLabelsTheirLook();
    main_->candlePriceLabels.decimals =
        quote_ ? static_cast<int>(quote_->py) : contractDecimals.value_or(3);
    // Runs after setData, so that the axis and the zoom are worked with the new candles in place.
    setXAxisMaximum();
}

void KLineView::reloadVolumeChartData() {
    // Relies on lc_ holding the result of the chosen type, so calculateIndicators has to come
    // first after a change of bars or of the choice.
    if (!volumeChoice_) return;
    auto data = std::make_shared<CombinedChartData>();
    if (volumeChoice_->type == IndicatorType::OBV)
        data->lineData = OBVChart::makeLineData(lc_.OBV.get(), *volume_);
    if (volumeChoice_->type == IndicatorType::CJL) {
        data->barData = CJLChart::makeChartData(lc_.CJL.get(), *volume_, false);
    }
    volume_->setData(data);
    setXAxisMaximum();
}

void KLineView::reloadWaveChartData() {
    if (!waveChoice_) return;
    auto data = std::make_shared<CombinedChartData>();
    switch (waveChoice_->type) {
        case IndicatorType::MACD:
            // MACD is the one wave indicator drawn as lines and bars together; tie puts the two
            // halves of the result into their places in one step.
            std::tie(data->lineData, data->barData) =
                MACDChart::makeChartData(minor_.MACD.get(), *wave_, std::nullopt, 0.1);
            break;
        case IndicatorType::KDJ:
            data->lineData = KDJChart::makeLineData(minor_.KDJ.get(), *wave_);
            break;
        case IndicatorType::RSI:
            data->lineData = RSIChart::makeLineData(minor_.RSI.get(), *wave_, std::nullopt);
            break;
        case IndicatorType::WR:
            data->lineData = WRChart::makeLineData(minor_.WR_LINE.get());
            break;
        case IndicatorType::BIAS:
            data->lineData = BIASChart::makeLineData(minor_.BIAS_LINE.get());
            break;
        case IndicatorType::CCI:
            data->lineData = CCIChart::makeLineData(minor_.CCI_LINE.get());
            break;
        case IndicatorType::PSY:
            data->lineData = PSYChart::makeLineData(minor_.PSY_LINE.get());
            break;
        case IndicatorType::CR:
            data->lineData = CRChart::makeLineData(minor_.CR_LINE.get());
            break;
        case IndicatorType::DMA:
            data->lineData = DMAChart::makeLineData(minor_.DMA_LINE.get());
            break;
        default:
            break;
    }
    wave_->setData(data);
    setXAxisMaximum();
}

void KLineView::refresh(bool loadMore) {
    const double low = std::ceil(main_->lowestVisibleX());
    const double high = std::ceil(main_->highestVisibleX());
    // The rounded left edge is 0 when it lies above -1 and at or below 0, so the oldest bar is in
    // view. The flag is set before the delegate is called, so a refresh during that call does not
    // ask again.
    if (loadMore && low == 0 && !isRefresh) {
        isRefresh = true;
        double maxX = 0;
        if (main_->data() && main_->data()->candleData) {
            if (auto b = main_->data()->candleData->bounds()) maxX = b->xMax;
        }
        if (auto d = delegate_.lock()) d->loadMore(maxX);
    }
    // Equal edges mean that no stretch of bars is in view, for instance before the first layout;
    // the ranges and labels below would have nothing to work from. The request for more bars comes
    // before this test and does not depend on it.
    if (low == high || notEmpty_.empty()) return;
    const auto lowIndex = static_cast<std::ptrdiff_t>(low);
    // The right edge may lie beyond the last bar, so it is held at the last index: with 100 bars
    // and an edge at 100, last is 99.
    const auto last = std::min(static_cast<std::ptrdiff_t>(notEmpty_.size()) - 1,
                               static_cast<std::ptrdiff_t>(high));
    if (!crossHairShown())
        currentSelectIndex_ = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, last));
    // The price labels with the contract's decimals (none on a whole-number contract).
    const std::optional<int> decimals =
        quote_ ? std::optional(static_cast<int>(quote_->py)) : contractDecimals;
    // Without a quote or known contract decimals the axis keeps the count it has. The limits of 0
    // and 10 keep an odd value in the data from reaching the axis.
    if (decimals) main_->leftAxis().labelDecimals = std::clamp(*decimals, 0, 10);
    IndexRange::updateMainChartRange(
        *main_, kline_, lowIndex, last,
        trendChoice_ ? std::optional(trendChoice_->type) : std::nullopt, decimals.value_or(0));
    if (volumeChoice_)
        IndexRange::updateVolumeChartRange(*volume_, lc_, lowIndex, last, volumeChoice_->type);
    if (waveChoice_)
        IndexRange::updateWaveChartRange(*wave_, minor_, lowIndex, last, waveChoice_->type);
    // These three come after the ranges, because the legends, the overlay and the marker are
    // worked against the scale that was just set.
    updateLegends();
    updateTimeLabels();
    updateLatestPriceMarker();
    for (auto* w : {mainWidget_, volumeWidget_, waveWidget_}) w->update();
    if (rescaled) rescaled();
}

void KLineView::updateTimeLabels() {
    // Samples the bars under five evenly spread places: with a width of 400, at 0, 100, 200, 300
    // and 400. The pointers lead into notEmpty_ and are used up within this call, before the list
    // can change.
    std::vector<const TimeLineBody*> under(5, nullptr);
    const double width = main_->viewPortHandler().chartWidth();
    for (std::size_t i = 0; i < 5; ++i) {
        const double x = main_->valueForTouchPoint({width * static_cast<double>(i) / 4.0, 0}).x;
        if (!std::isfinite(x)) continue;
        const double k = std::floor(x);
        // A place right of the last bar keeps its null pointer and so gets no text, while a place
        // left of the first bar takes bar 0.
        if (k >= static_cast<double>(notEmpty_.size())) continue;  // right of the last bar
        under[i] = &notEmpty_[k <= 0 ? 0 : static_cast<std::size_t>(k)];
    }
    timeLabels_ = timeLabelTexts(under, cycleModel);
    xyView_->updateDrawLabels(*main_, notEmpty_, cycleModel, legendHeight());
}

void KLineView::updateLegends() {
    // The bar under the cross-hair or, without one, the last bar in view, as refresh has set it.
    // The legends of all three charts describe this one bar.
    const auto bar = static_cast<std::ptrdiff_t>(currentSelectIndex_);
    const int p = precision();
    if (volumeChoice_) {
        IndexAlert::setVolumeLegend(*volume_, lc_, volumeChoice_->type, bar, p);
        // The order matters: the texts are set, then recoloured, then measured, and only then is
        // the chart told, so that it lays itself out with the final legend.
        giveLegendItsLook(*volume_);
        ui::chart::measureLegend(*volume_);
        volume_->notifyDataSetChanged();
    }
    if (waveChoice_) {
        IndexAlert::setWaveLegend(*wave_, minor_, waveChoice_->type, bar, p,
                                  waveChoice_->nonZeroParams());
        giveLegendItsLook(*wave_);
        ui::chart::measureLegend(*wave_);
        wave_->notifyDataSetChanged();
    }
    std::vector<int> params = trendChoice_ ? trendChoice_->nonZeroParams() : std::vector<int>{};
    IndexAlert::setTrendLegend(*main_, kline_,
                               trendChoice_ ? std::optional(trendChoice_->type) : std::nullopt, bar,
                               p, params);
    giveLegendItsLook(*main_);
    ui::chart::measureLegend(*main_);
    main_->notifyDataSetChanged();
}

void KLineView::giveLegendItsLook(ui::chart::CombinedChart& chart) const {
    const auto look = figure_ ? figure_->outageColor() : std::nullopt;
    if (!look) return;
    const auto outage = ui::namedColor(*look);
    // The entries are copied out first, because setCustom replaces the legend's own list. With no
    // outage colour the method has already returned, and the colours given by the indicator stay.
    const auto shown = chart.legend().entries();
    std::vector<ui::chart::LegendEntry> entries(shown.begin(), shown.end());
    for (auto& e : entries) e.labelColor = outage;
    chart.legend().setCustom(std::move(entries));
}

// The highest and the lowest price among the bars, and the price axis's labels, whose scale is
// worked from the bars: those of the current bar came with the quotes.
void KLineView::giveCandleLabelsTheirLook() {
    const auto look = figure_ ? figure_->outageColor() : std::nullopt;
    const auto outage = look ? ui::namedColor(*look) : std::nullopt;
    auto& labels = main_->candlePriceLabels;
    labels.lowestPriceColor = outage ? *outage : ChartColors::candleFall();
    labels.highestPriceColor = outage ? *outage : ChartColors::candleRise();
    main_->leftAxis().labelTextColor = outage ? *outage : ChartColors::candleRise();
}

void KLineView::followFigure(const LiveFigure* figure) {
    // Kept as a plain pointer, so the figure must outlive this view or be replaced here, with null
    // as a valid value. Without a figure the view counts as live.
    figure_ = figure;
    xyView_->followFigure(figure);
    showLook();
}

void KLineView::showLook() {
    xyView_->showLook();
    const bool live = !figure_ || figure_->live();
    // Asked often but acting on a change alone: the labels and legends are recoloured when the
    // state turns, in either direction. On the way back updateLegends sets the texts again, and
    // giveLegendItsLook leaves their colours as they are.
    if (live_ == live) return;
    live_ = live;
    giveCandleLabelsTheirLook();
    updateLegends();
    for (auto* w : {mainWidget_, volumeWidget_, waveWidget_}) w->update();
}

void KLineView::chartMoved(CombinedChart& chart) {
    // A move by the user ends the habit of staying at the newest bar on a resize.
    keepNewest_ = false;
    refresh(true);
    CombinedChart* all[] = {main_.get(), volume_.get(), wave_.get()};
    // The touched chart's position and zoom go to the other charts, so that the same bars stand
    // above one another in all three.
    ui::chart::shareTouchMatrix(chart, all);
    for (auto* w : {mainWidget_, volumeWidget_, waveWidget_}) w->update();
    if (scrolling) scrolling();
}

void KLineView::moveAllToEnd() {
    double maxX = 0;
    // The largest x in the main chart's data serves for all three charts, so they end at the same
    // bar even when an indicator has fewer values. Without data the charts go to 0.
    if (main_->data()) maxX = main_->data()->xMax().value_or(0);
    for (auto* chart : {main_.get(), volume_.get(), wave_.get()}) chart->moveViewToX(maxX);
}

void KLineView::updateQuote(const RspQuote& quote, std::optional<std::int64_t> volume) {
    // Kept even when there are no bars yet, because precision, the price marker and
    // appendBarIfNeeded read the last quote.
    quote_ = quote;
    if (notEmpty_.empty()) return;
    const QuotePlace place =
        cycleModel ? placeQuote(notEmpty_, *cycleModel, quoteTime(quote)) : QuotePlace::newest;
    if (place == QuotePlace::beforeNewest) {
        // The market's last deals of the period before, heard after the clock opened the next
        // bar: they belong to the bar before, and the whole chart is worked again.
        const std::string time = notEmpty_[notEmpty_.size() - 2].time.value_or("");
        auto bars = models_;
        for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
            // The bar is looked up by its time text, since models_ may hold bars without prices
            // that notEmpty_ leaves out, and positions would not match. The search starts at the
            // end, where the bar is close.
            if (hasPrices(*it) && it->time.value_or("") == time) {
                joinDeal(*it, quote.lp, volume);
                break;
            }
        }
        reloadModels(std::move(bars), false);
        return;
    }
    if (place != QuotePlace::newest) {
        // Its deals belong to no bar shown: the marker follows the price, the bars stay.
        refresh(false);
        return;
    }
    // Read before anything changes, because the refresh below may set the selection anew.
    const bool atNewest = currentSelectIndex_ + 1 == notEmpty_.size();
    TimeLineBody bar = notEmpty_.back();
    const double p = quote.lp;
    joinDeal(bar, p, volume);
    notEmpty_.back() = bar;
    // The work area holds its own record of the bars, so the changed bar must be passed on before
    // calculateIndicators runs.
    indicatorWork_.bars.assignNewest(notEmpty_);
    // The same bar in the full list: the last one with prices, not a trailing empty bar.
    for (auto it = models_.rbegin(); it != models_.rend(); ++it) {
        if (hasPrices(*it)) {
            *it = bar;
            break;
        }
    }
    if (main_->data() && main_->data()->candleData) {
        if (auto set = main_->data()->candleData->dataSetByLabel(kCandleLabel)) {
            std::vector<ui::chart::CandleEntry> entries(set->entries().begin(),
                                                        set->entries().end());
            if (!entries.empty()) {
                // Replaces the last candle alone and keeps its x, so the candle data need not be
                // built again for each quote. The close is the quote's price, which joinDeal has
                // also put into the bar.
                entries.back() = {entries.back().x, *bar.highPrice, *bar.lowPrice, *bar.openPrice,
                                  p};
                set->replaceEntries(std::move(entries));
            }
        }
    }
    calculateIndicators();
    setXAxisMaximum();
    reloadVolumeChartData();
    reloadWaveChartData();
    // Follows the newest bar only if it was the selected one; a user who has scrolled back to
    // older bars is not pulled away.
    if (atNewest) moveAllToEnd();
    refresh(false);
    // The 0 is not a price: the true beside it asks for the price already in the read-out to be
    // kept, as the finger has not moved.
    if (atNewest && crossHairShown()) updateReadOut(0, true);
}

void KLineView::updateReadOut(double price, bool keepPrice) {
    if (notEmpty_.empty()) return;
    // The selection can come from the chart's right edge, which may lie beyond the last bar, so it
    // is limited here. The first bar has none before it and is compared with itself; without a
    // cycle one day is assumed.
    const std::size_t i = std::min(currentSelectIndex_, notEmpty_.size() - 1);
    const TimeLineBody& previous = notEmpty_[i == 0 ? 0 : i - 1];
    xyView_->alertView().updateKLine(
        notEmpty_[i], previous, price, keepPrice, quote_,
        cycleModel.value_or(KlineCycleModel{1, KlineCycleUnit::day, true}));
}

void KLineView::appendBarIfNeeded(TimePoint now) {
    if (models_.empty() || !quote_ || !cycleModel || notEmpty_.empty()) return;
    // The time comes from the full list, so a trailing bar without prices also counts as there. A
    // missing or unreadable time stays 0, which lies so far back that the new bar starts at the
    // current place on the grid.
    double lastTime = 0;
    if (const auto& t = models_.back().time) {
        if (auto parsed = dateFromString(kTimePattern, *t)) lastTime = secondsSince1970(*parsed);
    }
    const auto start = nextBarStart(lastTime, *cycleModel, now);
    if (!start) return;
    // The new bar is flat at the last price with no volume, which is the form that joinDeal takes
    // for untraded, so the first real deal sets its open.
    TimeLineBody bar;
    bar.avgPrice = notEmpty_.back().avgPrice.value_or(0);
    bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = quote_->lp;
    bar.time = formatDate(*start, kTimePattern);
    bar.volume = 0;
    // The selection follows the newest bar, unless the cross-hair holds it (its line and
    // read-out stay on the bar under it).
    const bool atNewest = currentSelectIndex_ + 1 == notEmpty_.size() && !crossHairShown();
    if (atNewest) ++currentSelectIndex_;
    auto bars = models_;
    bars.push_back(std::move(bar));
    reloadModels(std::move(bars), false);
    // Without a cross-hair refresh has set the selection to the last bar in view, so this holds
    // only when the view reaches the newest bar. With a cross-hair on an older bar the charts stay
    // where they are.
    if (currentSelectIndex_ + 1 == notEmpty_.size()) {
        moveAllToEnd();
        refresh(false);
    }
}

std::optional<std::size_t> KLineView::barIndexForTouch(double x) const {
    if (notEmpty_.empty()) return std::nullopt;
    double value = main_->valueForTouchPoint({x, 0}, AxisDependency::right).x;
    // A chart without a size or range can give an infinite or undefined value, and turning that
    // into an index would be undefined.
    if (!std::isfinite(value)) return std::nullopt;
    // The candle whose centre lies at or left of the finger.
    double index = std::clamp(barOfX(value), 0.0, static_cast<double>(notEmpty_.size() - 1));
    return static_cast<std::size_t>(index);
}

void KLineView::showCrossHair(double x) {
    auto index = barIndexForTouch(x);
    if (!index) return;
    // With no height given, the horizontal line goes to the bar's close. The price can be read
    // directly because notEmpty_ holds complete bars only.
    showCrossHairAt(x, *main_, *notEmpty_[*index].closePrice);
}

void KLineView::showCrossHairAt(double x, CombinedChart& chart, double value) {
    auto index = barIndexForTouch(x);
    if (!index) return;
    // Set before the read-out and the legends are renewed, since both take their bar from the
    // selection.
    currentSelectIndex_ = *index;
    const double bx = static_cast<double>(*index);
    // The vertical line at the bar in all three charts, the horizontal one at the finger in the
    // chart it is on.
    for (auto* c : {main_.get(), volume_.get(), wave_.get()}) {
        // NAN as the y value stands for no horizontal line, so two charts show the vertical line
        // alone. The x is the bar's index and not the finger's place, which makes the line jump
        // from bar to bar.
        c->highlighted =
            CombinedChart::Highlight{bx, c == &chart ? value : NAN, AxisDependency::left};
    }
    // From here on a drag moves the cross-hair through crossHairSlide_ and no longer scrolls the
    // charts.
    for (auto* w : {mainWidget_, volumeWidget_, waveWidget_}) w->setPanEnabled(false);
    crossHairSlide_->enabled = true;
    updateReadOut(std::isfinite(value) ? value : 0, false);
    // The overlay's lines through the bar and the finger, its panel under the main legend.
    const double crossX = main_->pixelForValues(bx, 0, AxisDependency::right).x;
    ui::chart::ChartWidget* widget = &chart == volume_.get() ? volumeWidget_
                                     : &chart == wave_.get() ? waveWidget_
                                                             : mainWidget_;
    // The chart gives a height measured from its own top, while the overlay covers the whole view,
    // so the widget's top is added. For a volume chart at 370, a point 30 down becomes 400.
    const double crossY =
        std::isfinite(value)
            ? chart.pixelForValues(bx, value, AxisDependency::left).y + widget->geometry().top()
            : NAN;
    xyView_->showCrosshair(crossX, std::isfinite(crossY) ? crossY : legendHeight(), legendHeight());
    xyView_->setAlertShown(true);
    updateLegends();
    for (auto* w : {mainWidget_, volumeWidget_, waveWidget_}) w->update();
}

// Undoes what showCrossHairAt set up: the lines in the charts, the stopped panning and the active
// slide. The selection returns to the right edge of the view, so the legends describe the latest
// visible bar again.
void KLineView::hideCrossHair() {
    for (auto* chart : {main_.get(), volume_.get(), wave_.get()}) chart->highlighted.reset();
    for (auto* w : {mainWidget_, volumeWidget_, waveWidget_}) w->setPanEnabled(true);
    crossHairSlide_->enabled = false;
    if (main_->data()) {
        currentSelectIndex_ =
            static_cast<std::size_t>(std::max(0.0, std::floor(main_->highestVisibleX())));
    }
    refresh(false);
    xyView_->hideCrosshair();
}

void KLineView::clearCharts() {
    for (auto* chart : {volume_.get(), wave_.get(), main_.get()}) {
        chart->setData(std::make_shared<CombinedChartData>());
    }
    refresh(true);
    // refresh can return early, before it reaches the marker, so the marker is taken away here in
    // any case.
    markerTop_.reset();
    xyView_->hideLatestPrice();
}

void KLineView::loadIndicatorSettings() {
    // Before the first login has loaded the chart settings the charts start as fresh settings
    // have them: no trend indicator, and a volume and a wave indicator of their groups.
    const KLineLocalSettings fresh;
    // Both the function and what it returns may be absent; either way the fresh settings take
    // their place.
    const KLineLocalSettings* stored = chartSettings ? chartSettings() : nullptr;
    const KLineLocalSettings* settings = stored ? stored : &fresh;
    auto firstEnabled = [this](IndicatorGroup group) -> std::optional<IndicatorChoice> {
        for (const auto& m : indicatorGroup(group)) {
            if (m.enable) return IndicatorChoice::from(m);
        }
        return std::nullopt;
    };
    // Only the choices change here. Results and chart data are still those of the old choice until
    // calculateIndicators and the reload methods have run.
    trendChoice_.reset();
    if (settings->klineTrend) trendChoice_ = IndicatorChoice::from(*settings->klineTrend);
    volumeChoice_ = settings->klineVolume
                        ? std::optional(IndicatorChoice::from(*settings->klineVolume))
                        : firstEnabled(IndicatorGroup::volume);
    waveChoice_ = settings->klineWave ? std::optional(IndicatorChoice::from(*settings->klineWave))
                                      : firstEnabled(IndicatorGroup::wave);
}

void KLineView::reloadIndicatorSettings() {
    if (notEmpty_.empty()) return;
    std::optional<IndicatorModel> models[3];
    std::optional<IndicatorChoice>* fields[3] = {&trendChoice_, &volumeChoice_, &waveChoice_};
    const IndicatorGroup groups[3] = {IndicatorGroup::trend, IndicatorGroup::volume,
                                      IndicatorGroup::wave};
    for (int i = 0; i < 3; ++i) {
        auto& field = *fields[i];
        // A chart without an indicator stays without one, and its empty model is stored below as
        // such.
        if (!field) continue;
        std::vector<IndicatorModel> enabled;
        for (auto& m : indicatorGroup(groups[i])) {
            if (m.enable) enabled.push_back(std::move(m));
        }
        if (enabled.empty()) {
            field.reset();
            continue;
        }
        // The same type is preferred, so an indicator stays on screen and just takes its new
        // parameters. If it was disabled, the first enabled one replaces it: with MA shown and
        // only BOLL and SAR enabled in that order, BOLL comes up.
        auto same = std::find_if(enabled.begin(), enabled.end(),
                                 [&](const IndicatorModel& m) { return m.type == field->type; });
        models[i] = same != enabled.end() ? *same : enabled.front();
        field = IndicatorChoice::from(*models[i]);
    }
    if (KLineLocalSettings* settings = chartSettings ? chartSettings() : nullptr) {
        settings->klineTrend = models[0];
        settings->klineVolume = models[1];
        settings->klineWave = models[2];
        if (saveChartSettings) saveChartSettings();
    }
    if (!quote_) return;
    // The last quote again, without its volume: it is already in the newest bar.
    updateQuote(*quote_, std::nullopt);
    // The trend lines are built again too: their parameters may have changed.
    reloadMainChartData();
    refresh(false);
}

double KLineView::legendHeight() const {
    const auto& legend = main_->legend();
    // Valid after updateLegends has measured the legend; the overlay uses it to place its panel
    // and labels below the legend, and the delegate is told of it when the trend indicator
    // changes.
    return legend.neededHeight + legend.formSize + legend.yOffset;
}

void KLineView::onSwitchIndex(QPointF at) {
    if (notEmpty_.empty()) return;
    // A tap does one thing at a time: it first takes away a cross-hair, else closes an open menu,
    // and only with neither of them opens a new menu.
    if (crossHairShown()) {
        hideCrossHair();
        return;
    }
    if (menuView_) {
        menuView_->hide();
        menuView_->deleteLater();
        menuView_.clear();
        return;
    }
    // The first chart under the tap: volume, wave, then the main chart; none in the strip.
    ui::chart::ChartWidget* charts[] = {volumeWidget_, waveWidget_, mainWidget_};
    ui::chart::ChartWidget* hit = nullptr;
    for (auto* chart : charts) {
        if (chart->geometry().contains(at.toPoint())) {
            hit = chart;
            break;
        }
    }
    if (!hit) return;
    const double y = hit->geometry().top(), h = hit->geometry().height();
    int type = 0;
    std::string label, centerText;
    double top = 120;
    std::vector<CircleMenuItem> items;
    auto enabledOf = [&](IndicatorGroup group) {
        for (auto& m : indicatorGroup(group)) {
            if (m.enable) items.emplace_back(std::move(m));
        }
    };
    if (hit == mainWidget_) {
        // The main chart has two menus: its left half offers the cycles and its right half the
        // trend indicators. The type numbers, 2 for cycles, 1 for trend, 3 for volume and 4 for
        // wave, are the ones that setIndicator and onSwitchMenu expect back.
        if (at.x() < mainWidget_->width() / 2.0) {
            type = 2, label = "kline", centerText = "K线周期";
            for (const auto& c : prefs_.enabledKlineCycles()) items.emplace_back(c);
        } else {
            type = 1, label = "trend", centerText = "主图指标";
            enabledOf(IndicatorGroup::trend);
        }
    } else if (hit == volumeWidget_) {
        type = 3, label = "volume", centerText = "副图指标";
        enabledOf(IndicatorGroup::volume);
        // For a volume chart 80 high at 370 this is 370 + 100 - (125 - 40) = 385.
        top = y + 100 - (125 - 0.5 * h);
    } else {
        type = 4, label = "wave", centerText = "副图指标";
        enabledOf(IndicatorGroup::wave);
        const double half = 125 - 0.5 * h;
        // Near the bottom the menu is placed from the view's height instead of from the chart.
        // With a height of 600 and a wave chart at 450, 130 high, half is 60, and as 60 + 130 +
        // 450 = 640 is more than 600, top is 445.
        top = height() < half + h + y ? height() - 155 : y + 100 - half;
    }
    if (auto d = delegate_.lock()) d->menuWillShow();
    // The menu becomes a child of the top-level window, so it is not clipped at the edges of this
    // view.
    QWidget* host = window();
    menuView_ =
        new CircleMenuView(centerText, type, label, items, menuDelegate_, host->rect(), top, host);
    // Esc closes it as a touch outside the pie does; it goes with the chart.
    ui::answerKeys(menuView_, {.enter = ui::ignoreKey,
                               .escape =
                                   [menu = menuView_] {
                                       if (menu) menu->dismiss();
                                   },
                               .page = this});
    menuView_->show();
    menuView_->raise();
}

void KLineView::onSwitchMenu(const CircleMenuData& data, int type) {
    // Forgotten first, whatever was chosen, so that the next tap opens a new menu.
    menuView_.clear();
    if (const auto* text = std::get_if<std::string>(&data)) {
        if (*text == "clear") {
            setIndicator(type, std::nullopt, true);
        } else if (*text == "setting") {
            // The cycle menu asks for settings page 2, the three indicator menus for page 1.
            if (auto d = delegate_.lock()) d->openSettings(type == 2 ? 2 : 1);
        }
    } else if (const auto* model = std::get_if<IndicatorModel>(&data)) {
        setIndicator(type, *model, false);
    } else if (const auto* cycle = std::get_if<KlineCycleModel>(&data)) {
        if (auto d = delegate_.lock()) d->selectCycle(*cycle);
    }
}

void KLineView::setIndicator(int menuType, const std::optional<IndicatorModel>& model, bool clear) {
    // Turns the menu's type number into the choice it changes. The cycle menu's number 2 has none,
    // so clearing there ends at the next line without effect.
    std::optional<IndicatorChoice>* field = menuType == 1   ? &trendChoice_
                                            : menuType == 3 ? &volumeChoice_
                                            : menuType == 4 ? &waveChoice_
                                                            : nullptr;
    if (!field) return;
    // Nothing is worked or saved when there is nothing to change: clearing an empty chart, or
    // picking the type that is already shown.
    const bool bothAbsent = !*field && (!model || (menuType == 1 && clear));
    const bool sameType = *field && model && !clear && (*field)->type == model->type;
    if (bothAbsent || sameType) return;
    std::optional<IndicatorModel> stored = model;
    if (menuType == 1 && clear) stored.reset();
    *field = stored ? std::optional(IndicatorChoice::from(*stored)) : std::nullopt;
    // Without settings the choice still takes effect on screen but is not stored. With them the
    // one matching field is written and then saved.
    if (KLineLocalSettings* settings = chartSettings ? chartSettings() : nullptr) {
        (menuType == 1   ? settings->klineTrend
         : menuType == 3 ? settings->klineVolume
                         : settings->klineWave) = stored;
        if (saveChartSettings) saveChartSettings();
    }
    calculateIndicators();
    // Only the chart whose indicator changed gets new data; the final refresh still renews the
    // ranges and legends of the others.
    if (menuType == 1) reloadMainChartData();
    if (menuType == 3) reloadVolumeChartData();
    if (menuType == 4) reloadWaveChartData();
    refresh(false);
    if (menuType == 1) {
        // Told after the refresh, which has measured the legend with its new texts.
        if (auto d = delegate_.lock()) d->legendHeightChanged(legendHeight());
    }
}

std::optional<TimeLineBody> KLineView::valueForPoint(QPointF point) const {
    const double x = main_->valueForTouchPoint({point.x(), point.y()}, AxisDependency::left).x;
    // The bar the cross-hair shows there.
    const double i = barOfX(x);
    if (!std::isfinite(i) || i < 0) return std::nullopt;
    if (i >= static_cast<double>(notEmpty_.size())) return std::nullopt;
    return notEmpty_[static_cast<std::size_t>(i)];
}

std::optional<QPointF> KLineView::lastCandlePoint(const std::optional<std::string>& time,
                                                  double price) const {
    Log::debug(time ? *time : std::string("-----"));
    // Times are compared as text, so the caller's must be written exactly like the bar's. Of
    // several bars with the same time the first is taken.
    auto it = std::find_if(notEmpty_.begin(), notEmpty_.end(),
                           [&](const TimeLineBody& bar) { return bar.time == time; });
    if (it == notEmpty_.end() || !main_->data() || !main_->data()->candleData) return std::nullopt;
    auto set = main_->data()->candleData->dataSetByLabel(kCandleLabel);
    if (!set) return std::nullopt;
    const auto index = static_cast<std::size_t>(it - notEmpty_.begin());
    // The candles on the chart may be fewer than the bars in the list, so the index is checked
    // against the data set too.
    if (index >= set->entries().size()) return std::nullopt;
    const auto p = main_->pixelForValues(set->entries()[index].x, price, AxisDependency::left);
    return QPointF(p.x, p.y);
}

void KLineView::updateLatestPriceMarker() {
    // The old marker goes first, so that each early return below leaves none instead of one at an
    // outdated price.
    markerTop_.reset();
    xyView_->hideLatestPrice();
    if (!main_->data() || !main_->data()->candleData) return;
    auto set = main_->data()->candleData->dataSetByLabel(kCandleLabel);
    if (!set) return;
    const double x = set->entries().empty() ? 0 : set->entries().back().x;
    const double lp = quote_ ? quote_->lp : 0;
    const auto p = main_->pixelForValues(x, lp, AxisDependency::left);
    if (!std::isfinite(p.y)) return;
    // From the main chart into the overlay, which starts at the view's top as the chart does. A
    // price outside the bars in view (after a scroll) keeps the marker at the main chart's top
    // or bottom edge: never over the charts below.
    const auto& port = main_->viewPortHandler();
    const double top = mainWidget_->geometry().top();
    // The inner max keeps the upper limit from falling below the lower one in a very low chart,
    // which std::clamp does not allow. With content from 20 to 300 a price at 350 is held at 297,
    // and markerTop_ becomes 294.
    const double y =
        std::clamp(p.y, port.contentTop(), std::max(port.contentTop(), port.contentBottom() - 3)) +
        top;
    markerTop_ = std::max(0.0, y - 3);
    xyView_->showLatestPrice(p.x, y);
}

std::optional<QRectF> KLineView::readOutFrame() const {
    // Without a cross-hair the panel is not on screen, so there is no frame to give.
    if (!crossHairShown()) return std::nullopt;
    return QRectF(xyView_->alertLeft(), xyView_->crosshairTop(), KLineXYView::kPanelWidth,
                  KLineXYView::kPanelHeight);
}

}  // namespace fc
