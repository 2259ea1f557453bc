/*
 * Fills the rows of the cross-hair panel with formatted text and colour names, once for a candle
 * and once for a minute of the time line. Both updates take the number of decimals from the quote,
 * parse the bar's time text and write it in a shorter form, then derive the change from a
 * reference price. Absent numbers count as 0 instead of leaving a row with the text of the bar
 * before.
 */
#include "charts/kline_alert_view.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "chartstyle/chart_number_text.h"
#include "intl/date_text.h"

namespace fc {

namespace {

constexpr const char* kBarTime = "yyyy-MM-dd HH:mm:ss";

// Clamps while the number is still 64 bits wide, so the cast to int cannot cut off a large value:
// 40 gives 15 and -1 gives 0.
int precisionOf(const std::optional<RspQuote>& quote) {
    if (!quote) return 3;
    return static_cast<int>(std::clamp<std::int64_t>(quote->py, 0, 15));
}

std::string wholeNumber(std::int64_t value) {
    return std::to_string(value);
}

std::int64_t differenceClamped(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // A subtraction can only overflow when the signs differ, so the sign of b tells the direction:
    // taking away a negative b runs past the maximum, a positive one past the minimum.
    if (__builtin_sub_overflow(a, b, &r)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return r;
}

}  // namespace

const char* readOutDatePattern(KlineCycleUnit unit) {
    switch (unit) {
        case KlineCycleUnit::day:
        case KlineCycleUnit::week:
        case KlineCycleUnit::month:
        case KlineCycleUnit::season:
            return "yyyy-MM-dd";
        case KlineCycleUnit::year:
            return "yyyy";
        case KlineCycleUnit::second:
            return "MM/dd HH:mm:ss";
        case KlineCycleUnit::minute:
        case KlineCycleUnit::hour:
            // Leaves the switch for the shared return below, which also serves a value outside the
            // listed units.
            break;
    }
    return "MM/dd HH:mm";
}

void KLineAlertView::updateKLine(const TimeLineBody& bar, const TimeLineBody& previous, double at,
                                 bool keepPrice, const std::optional<RspQuote>& quote,
                                 const KlineCycleModel& cycle) {
    const int p = precisionOf(quote);
    // Stays empty when the bar has no time or its text does not parse, so the date of the bar
    // shown before is cleared.
    std::string timeText;
    if (bar.time) {
        if (auto t = dateFromString(kBarTime, *bar.time)) {
            timeText = formatDate(*t, readOutDatePattern(cycle.unit));
        }
    }
    if (!keepPrice) price.text = decimalText(p, at);
    time.text = timeText;
    // Without a previous close the reference is 0: prices of 0 or more then get the rising colour,
    // and change and percentage are both 0.
    const double reference = previous.closePrice.value_or(0);
    auto priceRow = [&](Row& row, std::optional<double> value) {
        // An absent price is written as 0 and coloured as 0, thus falling against a positive
        // reference. A price equal to the reference counts as rising.
        const double v = value.value_or(0);
        row.text = decimalText(p, v);
        row.color = v - reference >= 0 ? "c.rise" : "c.fall";
    };
    priceRow(latestPrice, bar.openPrice);
    priceRow(avg, bar.highPrice);
    priceRow(label1, bar.lowPrice);
    priceRow(label2, bar.closePrice);
    const double close = bar.closePrice.value_or(0);
    const double change = reference == 0 ? 0 : close - reference;
    chg.text = decimalText(p, change);
    // The change as a share of the previous close: 10 -> 10.5 is 5.00 %.
    const double percentage = change == 0 || reference == 0 ? 0 : change / reference;
    gain.text = percentText(percentage);
    chg.color = gain.color = change >= 0 ? "c.rise" : "c.fall";
    volume.text = wholeNumber(bar.volume.value_or(0));
    volume.color = "c.main";
}

void KLineAlertView::updateTimeLine(const TimeLineBody& bar, const TimeLineBody& previous,
                                    double at, bool keepPrice,
                                    const std::optional<RspQuote>& quote) {
    const int p = precisionOf(quote);
    std::string timeText = "--";
    if (bar.time) {
        if (auto t = dateFromString(kBarTime, *bar.time)) timeText = formatDate(*t, "HH:mm");
    }
    if (!keepPrice) price.text = decimalText(p, at);
    latestPrice.text = decimalText(p, bar.closePrice.value_or(0));
    time.text = timeText;
    avg.text = decimalText(p, bar.avgPrice.value_or(0));
    // Without a reference price there is nothing to compare with, so both rows show zero.
    if (!bar.pslp) {
        chg.text = decimalText(p, 0);
        gain.text = percentText(0);
    } else {
        // The bar's own close comes first, then the quote's `lp`, then 0. With a close of 10.5 and
        // a `pslp` of 10 the change is 0.5 and the fraction given to percentText is 0.05.
        const double value = bar.closePrice ? *bar.closePrice : quote ? quote->lp : 0;
        const double change = value - *bar.pslp;
        chg.text = decimalText(p, change);
        gain.text = percentText(value == 0 || *bar.pslp == 0 ? 0 : change / *bar.pslp);
    }
    totalNum.text = wholeNumber(bar.tr.value_or(0));
    const std::int64_t v = bar.volume.value_or(0);
    volume.text = wholeNumber(v);
    // The sign picks the colour: 120 after 150 gives "-30" in the falling colour. Without a
    // previous volume the whole volume is the difference.
    const std::int64_t difference = differenceClamped(v, previous.volume.value_or(0));
    num.text = wholeNumber(difference);
    num.color = difference == 0 ? "c.flat" : difference < 0 ? "c.fall" : "c.rise";
}

}  // namespace fc
