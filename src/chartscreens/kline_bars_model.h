#pragma once

// The K-line page's bars, free of widgets: the pages of history it asks for, one at a time, the
// bars of each cycle of the contract on show, and the bar cache in the shared chart settings.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/app_clock.h"
#include "base/signal.h"
#include "model/calendar_body.h"
#include "model/kline_cycle_model.h"
#include "model/quote.h"
#include "model/time_line.h"
#include "net/kline_history_operations.h"
#include "store/chart_stores.h"

namespace fc {

class ContractCellModel;

// The texts the page shows about its history.
inline constexpr const char* kAllBarsLoaded = "数据已经全部加载";

class KLineBarsModel {
public:
    // Bars to hand to the chart: `bars` is the page that came (or the cached bars); the chart
    // shows all of `bars()`.
    struct Page {
        std::vector<TimeLineBody> bars;
        bool scrollToEnd = false;
        bool older = false;  // prepended before the bars shown
        double position = 0;
        bool fromServer = true;
        // The market's newest bars asked for again while bars were shown: `bars()` holds the bars
        // before the first of them as they were, then those of the page.
        bool refresh = false;
    };
    enum class NoticePlace { middle, bottom };

    // The pages come from `operations`; the cache, the calendar, the remembered quotes and the
    // enabled cycles are those of `stores`.
    KLineBarsModel(std::shared_ptr<KLineHistoryOperations> operations, ChartStores stores);
    ~KLineBarsModel();
    KLineBarsModel(const KLineBarsModel&) = delete;
    KLineBarsModel& operator=(const KLineBarsModel&) = delete;

    // The row shown. Another row (by code and main-series flag) empties the bars of every cycle,
    // so no contract's bars are ever kept under another's key.
    void setContract(std::shared_ptr<ContractCellModel> row);
    const std::shared_ptr<ContractCellModel>& contract() const { return row_; }
    void setCycle(std::optional<KlineCycleModel> cycle) { cycle_ = std::move(cycle); }
    const std::optional<KlineCycleModel>& cycle() const { return cycle_; }
    const ChartStores& stores() const { return stores_; }

    // The bars of the current cycle, oldest first.
    const std::vector<TimeLineBody>& bars() const { return bars_; }
    // Empties the bars of every cycle.
    void clearBars();
    // A history request is under way (or its bars are being shown): no other one is sent.
    bool inFlight() const { return inFlight_; }

    // The keys: the bar cache key of the row (kLineBarCacheKey; empty without a row), the code
    // the server is asked with (the product code for a main series), and the key of the update
    // time of one cycle's bars.
    std::string barCacheKey() const;
    std::string requestCode() const;
    static std::string cycleKey(const KlineCycleModel& cycle) { return cycle.description(); }
    std::string updateTimeKey() const;

    // The contract's trading day now: a night session belongs to the next day. Found again at
    // every call; none without a row or calendar entry.
    std::optional<CalendarBody> tradingDay() const;
    // Where a first page ends: now for seconds, minutes and hours; for days and longer the end
    // of the trading day (now when there is none).
    TimePoint firstPageEnd() const;
    // The end of the next request.
    TimePoint currentTime() const { return currentTime_; }

    // Asks for the newest page of the current cycle. Nothing without a row or cycle, or while a
    // request is under way.
    void reloadFirstPage();
    // Asks again for the newest page while the bars are shown (a bar built from quotes has ended,
    // say): the bars it brings replace those from its first bar on, the older ones stay. Nothing
    // without bars or while a first page is on its way; asked while another refresh is on its
    // way, one more follows that one's answer. A first page asked for drops the refresh's answer.
    void refreshNewest();
    // A refresh is on its way.
    bool refreshing() const { return refreshing_ != 0; }
    // Quotes joined the bars since the market's newest bars last came.
    bool quotesJoined() const { return quotesJoined_; }
    // Asks for the page before the oldest bar: for a day or longer cycle it ends the day before
    // that bar's day, for a shorter one the second before its start.
    void loadMore(double position);
    // Opens the contract: the cycle of the shared settings when it is enabled (else the first
    // enabled one) becomes current; when its bars were stored for this contract less than one
    // cycle ago, on the same trading day, they are handed over at once (`pageReady`, not from
    // the server) and true is returned. False: the caller applies the cycle and asks.
    bool openFromCache();
    // The bars were shown: the next request may go.
    void barsShown() { inFlight_ = false; }
    // Keeps the chart's bars as those of the current cycle and stores them in the cache (the
    // update time stays).
    void saveCache(const std::vector<TimeLineBody>& shown);
    // The bars kept are not of the current cycle (its first page could not come): none are kept
    // or cached for it.
    void dropBars();
    // The bars kept miss trades (quotes were heard after the market link was lost): their cache is
    // no longer fresh, so the next opening asks for them.
    void barsMissTrades();
    // Joins a live quote to the bar of its period among the current cycle's bars, kept and
    // cached, as the chart joins it to its own (`placeQuote`, `joinDeal`; `volume` added), so a
    // page out of view stays current without its chart: a quote past the newest bar's period opens
    // the bar of its own period, at the close before; one older than the two newest bars joins
    // none. With `shownBars`, only when both hold that many bars (the chart's); false, with
    // nothing changed, when they do not.
    bool joinQuote(const RspQuote& quote, std::int64_t volume,
                   std::optional<std::size_t> shownBars = std::nullopt);

    // A page to show.
    Signal<const Page&> pageReady;
    // A refusal or hint for the user.
    Signal<const std::string&, NoticePlace> notice;
    // Each answer, shown or not (the reload button stops turning).
    Signal<> answered;
    // An older page that brought nothing (failed or empty): the chart may ask again.
    Signal<> pagingEnded;
    // A first page that failed: the bars shown stay, and the next request may go.
    Signal<> firstPageFailed;

    // When the market trades at `now` and the newest of `bars` (of the current cycle) has ended,
    // the start of the next bar: on the cycle's grid, and for days and longer the trading day
    // of now. None otherwise.
    std::optional<TimePoint> nextBarStart(const std::vector<TimeLineBody>& bars,
                                          TimePoint now) const;

private:
    struct Shown {
        std::string barKey, cycleKey, day;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shownNow() const;
    // What a request is for: a first page, an older page, or a refresh (its number).
    struct Ask {
        bool first = false;
        bool older = false;
        double position = 0;
        std::uint64_t refresh = 0;
    };
    bool request(Ask ask);
    void handle(Result<std::vector<TimeLineBody>> answer, const Shown& asked, Ask ask);
    // A refresh ended without bars to show (failed, or no longer wanted); one asked for meanwhile
    // goes.
    void endRefresh();

    KLineLocalSettings* settings() const;
    // What the newest trading day of some bars traded in them (intraday cycles with a calendar).
    struct DayTraded {
        std::string date;
        std::int64_t traded = 0;
        bool whole = false;  // the bars reach back to the day before: the day's volume
    };
    std::optional<DayTraded> newestDayTraded(const std::vector<TimeLineBody>& bars) const;
    // A first page that starts within its trading day: asks for the bars before `before` (the
    // oldest counted) and adds what the day traded in them, page by page up to kDayCountPages,
    // then takes the page with the day's volume (or, failing, without).
    void countDayBefore(std::vector<TimeLineBody> page, Shown asked, Ask ask, DayTraded counted,
                        TimePoint before, int asking);
    static constexpr int kDayCountPages = 4;
    // The next quote counts from the day's volume of `newest` where the page holds it whole, else
    // from its own.
    void takeFirstPage(std::vector<TimeLineBody> page, Ask ask, std::optional<DayTraded> newest);
    // Caches the bars and hands the page on.
    void keepPage(std::vector<TimeLineBody> page, Ask ask);

    std::shared_ptr<KLineHistoryOperations> operations_;
    ChartStores stores_;
    std::shared_ptr<ContractCellModel> row_;
    std::optional<KlineCycleModel> cycle_;
    std::map<std::string, std::optional<std::vector<TimeLineBody>>> allModel_;
    std::vector<TimeLineBody> bars_;
    TimePoint currentTime_;
    bool inFlight_ = false;
    // The refresh on its way (0: none), the number of the last one asked, and whether one more
    // is wanted after it.
    std::uint64_t refreshing_ = 0;
    std::uint64_t lastRefresh_ = 0;
    bool refreshAgain_ = false;
    bool quotesJoined_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether two rows stand for the same series: the contract code and the main-series flag.
bool sameKLineRow(const ContractCellModel* a, const ContractCellModel* b);

// The countdown to the end of the bar that started at `barStart` for a cycle of `cycleSeconds`
// at `now`: nothing when the bar's period is over; else " 26秒 " (the seconds left, counted up,
// between two spaces) for cycles up to 5 minutes while `shown`, and an empty text otherwise.
std::optional<std::string> klineCountdownText(std::int64_t cycleSeconds, TimePoint barStart,
                                              TimePoint now, bool shown);

}  // namespace fc
