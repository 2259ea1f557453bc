/*
 * Checks K-line and time-line pages against a market built here from a seed and a start day, and
 * reports differences as test failures. The page's last quote decides how far the market is taken,
 * and marketBar() then gives the bar for a drawn time from a cache both checks share. The K-line
 * check also feeds the market's bars to a second KLineView, the twin, compares the drawn series of
 * the two, and holds the cross-hair, read-out and legends against the selected bar. Findings
 * collects differences and reports them when it goes out of scope.
 */
#include "support/chart_audit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "broker/reference_data.h"
#include "charts/kline_alert_view.h"
#include "charts/kline_minute_type_manager.h"
#include "charts/kline_view.h"
#include "charts/time_line_view.h"
#include "net/kline_history_operations.h"
#include "support/shown_again_audit.h"

namespace fc::testing {
namespace {

using broker::SysSeconds;

constexpr std::size_t kTold = 4;  // findings of one kind told one by one, then counted

// Only the first 19 characters are parsed, so a tail such as fractions of a second is ignored.
// Missing or shorter text gives nullopt, which callers must tell apart from a real time.
std::optional<SysSeconds> secondOf(const std::optional<std::string>& text) {
    if (!text || text->size() < 19) return std::nullopt;
    return broker::parseDateTime(std::string_view(*text).substr(0, 19));
}

// Default stream formatting keeps six significant digits, so 12345.678 reads 12345.7. It serves
// the messages; comparisons use the doubles themselves.
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string barText(double open, double high, double low, double close, std::int64_t volume) {
    return number(open) + "/" + number(high) + "/" + number(low) + "/" + number(close) + " vol " +
           std::to_string(volume);
}

// The tolerance is relative to b, the expected value, but never below 1e-6: at b = 4000 a
// difference of 0.004 passes, at b = 0.5 only 0.000001. Two NaNs count as equal, while one NaN
// against a number fails because the comparison with NaN is false.
bool same(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

// The findings of one kind on one page: the first few told, the rest counted.
class Findings {
public:
    explicit Findings(std::string where) : where_(std::move(where)) {}
    // Reporting from the destructor means an early return or continue in a check still delivers
    // what was found. With six findings the text gives the total, the first four, then "..." and
    // the sixth, so both ends of a long run can be seen.
    ~Findings() {
        if (found_.empty()) return;
        std::string text = where_ + ": " + std::to_string(found_.size()) + " found: ";
        for (std::size_t i = 0; i < found_.size() && i < kTold; ++i)
            text += (i ? "; " : "") + found_[i];
        if (found_.size() > kTold) text += "; ... " + found_.back();
        ADD_FAILURE() << text;
    }
    void add(std::string finding) { found_.push_back(std::move(finding)); }
    bool empty() const { return found_.empty(); }

private:
    std::string where_;
    std::vector<std::string> found_;
};

// The number a legend entry shows ("DIFF:6.03", "VOL:687"), with its decimals; none for a title
// or a value it cannot show.
std::optional<std::pair<double, int>> legendValue(const std::string& label) {
    // The last colon counts, so a name may hold colons itself. "DIFF:6.03" gives 6.03 with 2
    // decimals and "VOL:687" gives 687 with 0.
    const auto colon = label.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string text = label.substr(colon + 1);
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (...) {
        return std::nullopt;
    }
    // stod stops at the first character it cannot use and would read "12abc" as 12; asking for the
    // whole text to be used rejects that.
    if (used != text.size()) return std::nullopt;
    const auto dot = text.find('.');
    return std::pair{value, dot == std::string::npos ? 0 : int(text.size() - dot - 1)};
}

// The ends the market's newest bar or minute may have on a page that asked for it again: its
// answer holds what traded up to the moment it was made, which can be a few seconds past the last
// quote heard (the quotes of those seconds still on their way), never past now.
std::vector<SysSeconds> answerCuts(SysSeconds heardUntil, SysSeconds live) {
    constexpr auto kAnswerAhead = std::chrono::seconds(10);
    std::vector<SysSeconds> cuts;
    // With heardUntil 10:00:06 and live 10:00:20, last is 10:00:21 and the cuts run from 10:00:11
    // to 10:00:21, one a second. When heardUntil is already at last or later, the list is empty
    // and the caller keeps the bar it had.
    const SysSeconds last = live + std::chrono::seconds(1);
    for (SysSeconds cut = std::max(heardUntil + std::chrono::seconds(1), last - kAnswerAhead);
         cut <= last; cut += std::chrono::seconds(1))
        cuts.push_back(cut);
    return cuts;
}

}  // namespace

// market_ is built from *reference_, so reference_ has to be initialised first, and it is the
// order of the members in the class that decides this. The start time is floored to whole seconds
// before its market day is taken.
ChartAudit::ChartAudit(std::uint64_t seed, TimePoint start)
    : reference_(std::make_unique<broker::ReferenceData>(
          broker::marketDay(std::chrono::floor<std::chrono::seconds>(start)))),
      market_(std::make_unique<broker::Market>(*reference_, seed)) {}

ChartAudit::~ChartAudit() = default;

// Gives the market's bar that begins exactly at start, built from trades up to the cut until, or
// nullopt for an unknown contract or a time with no bar. A whole trading date is computed at once
// and kept under code, date, length and cut. The cut has to be in the key, since the newest bar
// differs from one cut to the next.
std::optional<broker::Bar> ChartAudit::marketBar(const std::string& code, SysSeconds start,
                                                 int seconds, SysSeconds until) {
    const broker::Contract* c = reference_->contract(code);
    if (!c) return std::nullopt;
    const auto date = broker::ReferenceData::tradingDateAt(reference_->commodityOf(*c), start);
    auto [it, made] = days_.try_emplace({code, date, seconds, until});
    // Filled only when the key is new. A date that yields no bars leaves an empty map behind, so
    // it is not computed again either.
    if (made) {
        for (const auto& b : market_->intradayBars(*c, date, seconds, until))
            it->second.emplace(b.start, b);
    }
    const auto bar = it->second.find(start);
    if (bar == it->second.end()) return std::nullopt;
    return bar->second;
}

// Samples each whole minute from from to to, both ends included, and last from itself. For
// 10:14:30 to 10:16:10 it asks about 10:15, 10:16 and then 10:14:30, which the rounding up would
// otherwise miss.
bool ChartAudit::tradesBetween(const std::string& code, SysSeconds from, SysSeconds to) {
    const broker::Contract* c = reference_->contract(code);
    if (!c) return false;
    // The periods begin and end on whole minutes.
    for (SysSeconds t = std::chrono::ceil<std::chrono::minutes>(from); t <= to;
         t += std::chrono::minutes(1))
        if (market_->trading(*c, t)) return true;
    return market_->trading(*c, from);
}

void ChartAudit::expectKLineAsMarket(const std::string& page, const std::string& code,
                                     KLineView& chart, Preferences prefs, TimePoint liveUntil) {
    const auto& cycle = chart.cycleModel;
    // Bars of a day or longer are not compared, as marketBar() looks up bars within one trading
    // date.
    if (!cycle || isDayOrLonger(*cycle)) return;
    const int length = static_cast<int>(KLineMinuteTypeManager::seconds(cycle));
    const broker::Contract* contract = reference_->contract(code);
    if (!contract) {
        ADD_FAILURE() << "the market has no contract " << code;
        return;
    }
    const auto& bars = chart.notEmptyModels();
    if (bars.empty()) return;
    const SysSeconds live = std::chrono::floor<std::chrono::seconds>(liveUntil);
    // The last quote the page heard; the history it was answered with ends there too.
    const std::optional<SysSeconds> heard =
        chart.quote() ? secondOf(chart.quote()->time) : std::optional<SysSeconds>(live);
    // A page without a quote falls back to live above, so this is reached only by a quote whose
    // time is missing or malformed.
    if (!heard) {
        ADD_FAILURE() << "on " << page << " the quote's time cannot be read";
        return;
    }
    // The cut lies one second past the last second heard, the same step that answerCuts() adds to
    // live.
    const SysSeconds until = *heard + std::chrono::seconds(1);
    const std::string title = KLineMinuteTypeManager::title(cycle);

    // The candles as drawn, by x.
    std::map<double, std::vector<double>> candles;
    // The candles may be spread over several sets, so they are merged by x, which is the bar's
    // index. The values of a set that comes later replace earlier ones at the same x.
    for (const auto& s : chartSeries(chart.mainChart(), "main"))
        if (s.set.starts_with("candle"))
            for (const auto& [x, values] : s.entries) candles[x] = values;

    // Declared at function level, so these findings are reported when the check returns, after
    // those of the single figures further down.
    Findings barFindings("on " + page + " (" + title + ", heard up to " +
                         broker::dateTimeText(*heard) + ", live up to " +
                         broker::dateTimeText(live) + "), bars unlike the market's");
    // The bars the market made at the page's times: the twin chart works its figures from them.
    std::vector<TimeLineBody> market;
    std::optional<SysSeconds> before;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const TimeLineBody& bar = bars[i];
        TimeLineBody twin = bar;
        // Pushed before any check can skip the bar, so that market keeps one entry per page bar
        // and the x positions of twin and page agree. A bar the market cannot match keeps the
        // page's own values here; a matched one is overwritten below.
        market.push_back(twin);
        const auto start = secondOf(bar.time);
        if (!start) {
            barFindings.add("x " + std::to_string(i) + " has no time");
            continue;
        }
        const std::string at = broker::dateTimeText(*start).substr(5, 11);
        // Times must rise strictly, so a bar drawn twice is reported as well as one out of order.
        if (before && *start <= *before)
            barFindings.add(at + " drawn after " + broker::dateTimeText(*before).substr(5, 11));
        before = start;
        const auto c = candles.find(static_cast<double>(i));
        if (c == candles.end() || c->second.size() != 4) {
            barFindings.add(at + " has no candle drawn");
            continue;
        }
        // A candle entry holds high, low, open, close in that order, whereas barText() takes the
        // open first.
        const double high = c->second[0], low = c->second[1], open = c->second[2],
                     close = c->second[3];
        const std::int64_t volume = bar.volume.value_or(0);
        const std::string drawn = barText(open, high, low, close, volume);
        auto m = marketBar(code, *start, length, until);
        const auto drawnAs = [&](const broker::Bar& b) {
            return same(open, b.open) && same(high, b.high) && same(low, b.low) &&
                   same(close, b.close) && volume == b.volume;
        };
        // Only the last bar is tried again, and only if the market has a bar there at the heard
        // cut. The first later cut whose bar equals the drawn one replaces m, and so goes to the
        // twin too. If none fits, m stays as it was and the finding quotes that bar.
        if (m && !drawnAs(*m) && i + 1 == bars.size()) {
            for (const SysSeconds cut : answerCuts(until, live)) {
                const auto later = marketBar(code, *start, length, cut);
                if (later && drawnAs(*later)) {
                    m = later;
                    break;
                }
            }
        }
        if (m) {
            twin.openPrice = m->open;
            twin.highPrice = m->high;
            twin.lowPrice = m->low;
            twin.closePrice = m->close;
            twin.volume = m->volume;
            market.back() = twin;
            if (!drawnAs(*m))
                barFindings.add(at + " drawn " + drawn + ", the market's " +
                                barText(m->open, m->high, m->low, m->close, m->volume));
            continue;
        }
        // Not a bar of the market's up to what the page heard: the bar the tick opened at the
        // end of the one before while the quote was live, not yet traded in, or made up.
        const bool newest = i + 1 == bars.size();
        // Cutting one second after the start asks whether the market makes a bar at this time at
        // all, however little of it was heard.
        const auto opened = marketBar(code, *start, length, *start + std::chrono::seconds(1));
        // The first bar has no close before it; NaN then makes same() fail against any real open,
        // so it cannot pass as a freshly opened bar.
        const double previousClose =
            i > 0 && bars[i - 1].closePrice ? *bars[i - 1].closePrice : std::nan("");
        if (newest && opened && *start <= live && volume == 0 && same(open, previousClose) &&
            same(high, open) && same(low, open) && same(close, open))
            continue;
        // The cases follow the conditions of the test above, so the text names the first one that
        // failed; the last branch is what remains, a bar that is not flat.
        std::string why = !opened                      ? ", at a time the market made no bar"
                          : *start > live              ? ", opened with the quote not live"
                          : !newest                    ? ", which the market had not made then"
                          : volume != 0                ? ", not flat at volume 0 before a quote"
                          : !same(open, previousClose) ? ", not at the close before it"
                                                       : ", not flat before a quote";
        barFindings.add(at + " drawn " + drawn + why);
    }

    // Each figure worked from the bars, as the same charts work it from the market's.
    if (!twin_) twin_ = std::make_unique<KLineView>(prefs, chart.quote());
    // The twin is kept from one call to the next, so quote, cycle, decimals and indicators are
    // copied from the page each time. They are set before reloadModels(), which brings in the bars
    // to draw from.
    KLineView& twin = *twin_;
    twin.setQuote(chart.quote());
    twin.cycleModel = cycle;
    twin.contractDecimals = chart.contractDecimals;
    twin.setIndicators(chart.trend(), chart.volume(), chart.wave());
    twin.reloadModels(market, true);
    const struct {
        const char* name;
        ui::chart::CombinedChart& page;
        ui::chart::CombinedChart& market;
    } charts[] = {{"main", chart.mainChart(), twin.mainChart()},
                  {"volume", chart.volumeChart(), twin.volumeChart()},
                  {"wave", chart.waveChart(), twin.waveChart()}};
    for (const auto& each : charts) {
        const auto drawn = chartSeries(each.page, each.name);
        const auto worked = chartSeries(each.market, each.name);
        // Sets are paired by their label. The pointers lead into worked, which therefore has to
        // stay unchanged until the loop over drawn is done.
        std::map<std::string, const DrawnSeries*> byLabel;
        for (const auto& s : worked) byLabel[s.set] = &s;
        for (const auto& s : drawn) {
            // One collector for each drawn set: it reports at the end of its turn, so a set with
            // many wrong points gives a single failure.
            Findings figures("on " + page + " (" + title + "), the " + each.name + " chart's " +
                             s.set + " unlike the market's");
            const auto m = byLabel.find(s.set);
            if (m == byLabel.end()) {
                figures.add("a set the market's bars do not give");
                continue;
            }
            std::map<double, const std::vector<double>*> expected;
            for (const auto& [x, values] : m->second->entries) expected[x] = &values;
            for (const auto& [x, values] : s.entries) {
                const auto e = expected.find(x);
                // A negative x would not convert to an index, so it is raised to 0 first. The
                // index only serves the message, and an x past the bars is shown as a number
                // instead.
                const std::size_t i = static_cast<std::size_t>(std::max(0.0, x));
                const std::string at = i < bars.size() && bars[i].time ? bars[i].time->substr(5, 11)
                                                                       : "x " + number(x);
                // (A set may hold the points of the shown stretch only.)
                if (e == expected.end()) continue;
                // Entries of different length differ outright, and checking this first keeps the
                // loop from reading past the shorter one.
                bool equal = values.size() == e->second->size();
                for (std::size_t k = 0; equal && k < values.size(); ++k)
                    equal = same(values[k], (*e->second)[k]);
                if (equal) continue;
                std::string text = at + ": drawn";
                for (double v : values) text += " " + number(v);
                text += ", the market's";
                for (double v : *e->second) text += " " + number(v);
                figures.add(text);
            }
        }
    }

    // The cross-hair's line, its read-out and the legends name one bar.
    Findings named("on " + page + " (" + title + "), the cross-hair and legends");
    // The index is checked before it is used on bars. Returning here skips the read-out and legend
    // checks, but named still reports as it is destroyed.
    const std::size_t selected = chart.currentSelectIndex();
    if (selected >= bars.size()) {
        named.add("the selected bar " + std::to_string(selected) + " of " +
                  std::to_string(bars.size()));
        return;
    }
    const std::string selectedAt = bars[selected].time.value_or("?");
    if (chart.crossHairShown()) {
        // The line's x is rounded to the nearest bar, so 41.8 counts as bar 42.
        const auto& line = chart.mainChart().highlighted;
        if (line && std::lround(line->x) != static_cast<long>(selected))
            named.add("its line at x " + number(line->x) + ", the read-out's bar at x " +
                      std::to_string(selected) + " (" + selectedAt + ")");
        // A fresh read-out is filled from the selected bar and the one before it, then compared
        // with the shown one row by row as text. Bar 0 has no predecessor and is passed as its
        // own.
        KLineAlertView expected(true);
        expected.updateKLine(bars[selected], bars[selected == 0 ? 0 : selected - 1], 0, true,
                             chart.quote(), *cycle);
        const KLineAlertView& shown = chart.readOut();
        const struct {
            const char* name;
            const KLineAlertView::Row& shown;
            const KLineAlertView::Row& expected;
        } rows[] = {{"time", shown.time, expected.time},
                    {"open", shown.latestPrice, expected.latestPrice},
                    {"high", shown.avg, expected.avg},
                    {"low", shown.label1, expected.label1},
                    {"close", shown.label2, expected.label2},
                    {"change", shown.chg, expected.chg},
                    {"gain", shown.gain, expected.gain},
                    {"volume", shown.volume, expected.volume}};
        for (const auto& row : rows)
            if (row.shown.text != row.expected.text)
                named.add(std::string("the read-out's ") + row.name + " " + row.shown.text +
                          ", the bar at x " + std::to_string(selected) + " (" + selectedAt +
                          ") has " + row.expected.text);
    }
    // Each value a legend shows is one the chart draws at the selected bar.
    for (const auto& each : charts) {
        const auto drawn = chartSeries(each.page, each.name);
        for (const auto& entry : each.page.legend().entries()) {
            const auto value = legendValue(entry.label);
            if (!value) continue;
            // A legend shows a rounded value, so half a unit of its last decimal is allowed:
            // "DIFF:6.03" has unit 0.01 and accepts 6.025 to 6.035. The extra 1e-9 absorbs
            // floating-point error at the edges.
            const double unit = std::pow(10.0, -value->second);
            bool found = false;
            // The value may come from any set of the chart at the selected x; the legend's name is
            // not matched to a set's label.
            for (const auto& s : drawn)
                for (const auto& [x, values] : s.entries)
                    if (x == static_cast<double>(selected))
                        for (double v : values)
                            found = found || std::abs(v - value->first) <= unit / 2 + 1e-9;
            if (!found)
                named.add("the " + std::string(each.name) + " legend's \"" + entry.label +
                          "\", drawn at no set's point of the bar at x " +
                          std::to_string(selected) + " (" + selectedAt + ")");
        }
    }
}

// Compares close and volume of each minute with the market's 60-second bar. Only the current day
// is checked, and a page with no quote is passed over silently, whereas an unreadable quote time
// or an unknown contract is a failure.
void ChartAudit::expectTimeLineAsMarket(const std::string& page, const std::string& code,
                                        const TimeLineView& chart, TimePoint liveUntil) {
    if (chart.dayBack() != 0 || !chart.quote()) return;
    const auto heard = secondOf(chart.quote()->time);
    const broker::Contract* contract = reference_->contract(code);
    if (!heard || !contract) {
        ADD_FAILURE() << "on " << page << " no quote time or contract to read";
        return;
    }
    const SysSeconds until = *heard + std::chrono::seconds(1);
    Findings findings("on " + page + " (heard up to " + broker::dateTimeText(*heard) +
                      "), minutes unlike the market's");
    const SysSeconds live = std::chrono::floor<std::chrono::seconds>(liveUntil);
    const auto& minutes = chart.models();
    std::optional<SysSeconds> before;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const TimeLineBody& minute = minutes[i];
        const auto start = secondOf(minute.time);
        // Minutes without a readable time or a close are skipped, and they leave before untouched,
        // so the order is checked between the minutes that count.
        if (!start || !minute.closePrice) continue;
        const std::string at = broker::dateTimeText(*start).substr(11, 5);
        if (before && *start <= *before)
            findings.add(at + " drawn after " + broker::dateTimeText(*before).substr(11, 5));
        before = start;
        const std::int64_t volume = minute.volume.value_or(0);
        auto m = marketBar(code, *start, 60, until);
        const auto drawnAs = [&](const broker::Bar& b) {
            return same(*minute.closePrice, b.close) && volume == b.volume;
        };
        // Unlike the K-line check, the last minute is tried at the later cuts even when the market
        // has none at the heard cut: the page's answer may already hold a minute that began after
        // the last quote.
        if ((!m || !drawnAs(*m)) && i + 1 == minutes.size()) {
            for (const SysSeconds cut : answerCuts(until, live)) {
                const auto later = marketBar(code, *start, 60, cut);
                if (later && drawnAs(*later)) {
                    m = later;
                    break;
                }
            }
        }
        if (!m) {
            // The minute the tick opened at the end of the one before while the quote was live,
            // not yet traded in.
            const bool newest = i + 1 == minutes.size();
            // NaN for a missing close before it makes same() fail below, so the first minute
            // cannot pass as newly opened.
            const double previousClose =
                i > 0 && minutes[i - 1].closePrice ? *minutes[i - 1].closePrice : std::nan("");
            // Such a minute is accepted only with volume 0, at the close before it, not later than
            // live, and at a time when the market does make a bar.
            if (newest && *start <= live && volume == 0 &&
                same(*minute.closePrice, previousClose) &&
                marketBar(code, *start, 60, *start + std::chrono::seconds(1)))
                continue;
            findings.add(at + " drawn " + number(*minute.closePrice) + " vol " +
                         std::to_string(volume) + ", which the market has no minute for");
            continue;
        }
        if (!drawnAs(*m))
            findings.add(at + " drawn " + number(*minute.closePrice) + " vol " +
                         std::to_string(volume) + ", the market's " + number(m->close) + " vol " +
                         std::to_string(m->volume));
    }
}

}  // namespace fc::testing
