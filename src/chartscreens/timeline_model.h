#pragma once

// The data of the time-line page, free of Qt: the five trading days it may show, the cache of
// them in the chart settings, the history requests, the number of earlier days shown and the
// live side (each batch's volume, the running average price, the minute tick). The page
// (TimelineVC) shows what this holds on its chart view and forwards the chart's requests here.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/app_clock.h"
#include "base/result.h"
#include "base/signal.h"
#include "model/calendar_body.h"
#include "model/quote.h"
#include "model/time_line.h"
#include "net/session_events.h"
#include "store/chart_stores.h"

namespace fc {

class ContractCellModel;
class HistoryOperations;
struct ContractModel;

// Day 0 is the current trading day, days 1 to 4 the earlier ones, 1 the most recent.
inline constexpr int kTimeLineDays = 5;
using TimeLineWindow = std::array<std::optional<CalendarBody>, kTimeLineDays>;

// The trading days of a product's time line at `now` (chartscreens/trading_day.h): day 0 the
// trading day at that moment, then the four trading days before it. Days the calendar does not
// hold are absent; no day at all without a trading day at `now`.
TimeLineWindow makeTimeLineWindow(const std::string& productCode, const TradingCalendar& calendar,
                                  TimePoint now);

// The key of a contract's cached days: its code, with "_main" for its product's main contract,
// which therefore has one cache whether opened as itself or as the main series.
std::string timeLineCacheKey(const ContractModel& contract);

class TimelineModel : public std::enable_shared_from_this<TimelineModel> {
public:
    using Days = std::map<int, AllTimeLineModel>;

    // The days come from `operations`; the cache, the calendar, the remembered quotes and the
    // stored trading day are those of `stores`.
    TimelineModel(std::shared_ptr<HistoryOperations> operations, ChartStores stores);
    ~TimelineModel();

    const ChartStores& stores() const { return stores_; }

    // Days were stored or taken from memory; the argument is the day just stored (the current
    // number of earlier days for a current-day answer or a cached opening). The page hands
    // days() and dayBack() to its chart.
    Signal<int> daysShown;
    // A history request ended, whatever its answer: the reload button stops turning.
    Signal<> answered;
    // The server refused a request; the page shows its message.
    Signal<const std::string&> refused;
    // The number of earlier days shown changed (analysis lines exist on day 0 alone).
    Signal<> dayBackChanged;
    // A new window made for another trading day than the one before (tradeDate()).
    Signal<> tradeDateChanged;

    const std::shared_ptr<ContractCellModel>& contract() const { return contract_; }
    // Takes the contract; loads nothing and drops nothing (clear does).
    void setContract(std::shared_ptr<ContractCellModel> contract);
    // The cache key of the contract; empty without one.
    std::string cacheKey() const;

    const Days& days() const { return days_; }
    int dayBack() const { return dayBack_; }
    const TimeLineWindow& window() const { return window_; }
    // The trading day the page shows: the window's day 0, none without one.
    std::optional<std::string> tradeDate() const;

    // Computes the window for now and keeps it. When the stored trading day ("trade_date") is
    // set and differs from day 0's, both chart caches are emptied and day 0's is stored.
    const TimeLineWindow& makeDayWindow();
    // Cache first: shows the cached days of the contract and asks for all five again unless
    // they were fetched within this very minute for the trading day now current.
    void loadCachedDays();
    // A new window, then all five days asked for again (the cached ones stay shown meanwhile).
    void refreshData();
    // Shows day `day` from memory (unless `force`) or asks for it.
    void loadDay(int day, bool force);
    // One earlier day more or fewer (0 to 4), kept in the chart settings; the day that comes
    // into view is shown from memory or asked for.
    void changeDayBack(bool more);
    // Forgets the days; answers still on their way are dropped when they arrive.
    void clear();
    // Whether an answer is still awaited.
    bool waitingForAnswers() const;
    // Whether day 0 is asked for.
    bool dayZeroAsked() const { return pending_[0] != 0; }
    // The number of the last request made, and that of the last day-0 request answered with
    // its day (0: none): an answer to a request made after a moment holds what traded up to then.
    std::uint64_t lastRequest() const { return nextRequest_; }
    std::uint64_t dayZeroAnswered() const { return dayZeroAnswered_; }
    // The last quote of this contract merged, if any since the contract was set: the page's own,
    // which a page sharing the contract cannot take away.
    const std::optional<RspQuote>& lastHeard() const { return lastHeard_; }
    // The quotes of this contract merged while day 0 was asked for, once the answer to that
    // request came (none before, nor after a request dropped or failed): the answer may have been
    // made before some of them, so they join it again, each by its own time; those the answer
    // holds add nothing.
    std::vector<RspQuote> takeHeardWhileAsked();

    // ---- The live side.

    // What a quote batch gives the chart.
    struct Merge {
        RspQuote last;
        // Volume traded in the batch; never below 0.
        std::int64_t volume = 0;
        // The new running average price; none when it cannot be formed.
        std::optional<double> average;
        // Whether the chart's day 0 is the current trading day, so the batch joins its last
        // minute; false while a new trading day's days are on their way.
        bool joinsDayZero = true;
    };
    // Takes a batch of quotes (oldest first): remembers each as the last quote of its code and
    // keeps the running totals; the contract keeps the last quote. None for an empty batch, a
    // batch of an earlier trading day than day 0's, or without a contract. A new trading day found
    // here reloads the window first.
    std::optional<Merge> mergeQuotes(const std::vector<RspQuote>& quotes);
    // Joins a merged batch to day 0's last minute, in the days and in the cache, as the chart
    // joins it to its own (last price as close, high and low widened, the batch's volume added):
    // a page out of view stays current without its chart. False, with nothing changed, when day 0
    // has no minute to join (the day's first minute is the chart's to open), the batch does not
    // join day 0 or was traded in a later minute than day 0's last (by the time of its last quote,
    // when it tells one).
    bool joinBatch(const Merge& merge);
    // The number of minutes of day 0 held; 0 without day 0.
    std::size_t dayZeroBars() const;
    // Takes the chart's live day 0 back into the days and the cache (the update time stays).
    void syncDayZero(const AllTimeLineModel* chartDayZero);

    enum class Tick { none, appendMinute, reloaded };
    // The once-a-second tick: a new trading day reloads the window; while the market trades and
    // the chart shows this contract's day 0, a new minute since the chart's last bar
    // (`lastBarTime`, "yyyy-MM-dd HH:mm:ss") asks for a flat minute bar. With `heard`, `now` is
    // the second of a quote heard, whose own minute is asked for: it is the market's word that
    // the minute trades, even a little ahead of this app's clock.
    Tick tick(TimePoint now, const std::optional<std::string>& lastBarTime,
              const std::optional<std::string>& chartQuoteCode, bool heard = false);

    // The running totals of a code: average price and the volume behind it; 0 when unknown.
    double totalAverage(const std::string& code) const;
    double totalVolume(const std::string& code) const;

private:
    struct Request;

    void showDays(bool save, int day);
    void updateTotals(const std::string& code);
    void requestDayZero();
    void requestEarlierDay(int day);
    void handleAnswer(const Request& request, Result<TimeLineRsp> answer);
    bool tradingDayMoved(TimePoint now) const;
    // The quotes of a batch but this contract's stamped in an earlier trading day than day 0's
    // (the standing quote a broker kept across a restart, heard on the next day): they are no
    // trade of the day shown, and join and count nothing.
    std::vector<RspQuote> ofTodayOrLater(const std::vector<RspQuote>& quotes) const;
    // Whether `quote` was traded in the first minute of its trading day (by its own time, else
    // by this app's clock).
    bool inDaysFirstMinute(const RspQuote& quote) const;
    bool chartOnCurrentDay() const;
    KLineLocalSettings* settings() const;
    const TradingCalendar* calendar() const;

    std::shared_ptr<HistoryOperations> operations_;
    ChartStores stores_;
    std::shared_ptr<ContractCellModel> contract_;
    Days days_;
    int dayBack_ = 0;
    TimeLineWindow window_{};
    // The request each day waits for; an answer to another one is dropped.
    std::array<std::uint64_t, kTimeLineDays> pending_{};
    std::uint64_t nextRequest_ = 0;
    std::uint64_t dayZeroAnswered_ = 0;
    // The quotes heard while day 0's request `heardFor_` was on its way, and those of its answer
    // that came, to join it.
    std::vector<RspQuote> heardWhileAsked_;
    std::optional<RspQuote> lastHeard_;
    std::uint64_t heardFor_ = 0;
    std::vector<RspQuote> heardToJoin_;
    std::unordered_map<std::string, double> totalAvgMap_;
    std::unordered_map<std::string, double> totalVolumeMap_;
};

}  // namespace fc
