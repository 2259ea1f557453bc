/*
 * Keeps the K-line bars of one contract and cycle: it asks for pages, opens from and writes to the
 * cache in the settings, and joins live quotes to the newest bars. Answers arrive in handle, which
 * drops those for something no longer shown. A first page or a refresh may go through
 * countDayBefore to complete the day's volume, then takeFirstPage stores it and keepPage caches
 * and emits it. inFlight_ holds back a second first or older page, while refreshing_ is the number
 * of the refresh still wanted, 0 for none.
 */
#include "chartscreens/kline_bars_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "charts/kline_minute_type_manager.h"
#include "charts/kline_view.h"
#include "chartscreens/quote_volume.h"
#include "chartscreens/trading_day.h"
#include "intl/date_text.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "net/net_errors.h"
#include "store/market.h"

namespace fc {

namespace {

constexpr const char* kBarTimePattern = "yyyy-MM-dd HH:mm:ss";

// A missing time, a text that does not parse and a time of exactly 0 seconds since 1970 all count
// as no time.
std::optional<TimePoint> barTime(const TimeLineBody& bar) {
    if (!bar.time) return std::nullopt;
    auto t = dateFromString(kBarTimePattern, *bar.time);
    if (!t || secondsSince1970(*t) == 0) return std::nullopt;
    return t;
}

}  // namespace

KLineBarsModel::KLineBarsModel(std::shared_ptr<KLineHistoryOperations> operations,
                               ChartStores stores)
    : operations_(std::move(operations)), stores_(std::move(stores)), currentTime_(appNow()) {}

// Null when no line settings are provided; nothing is then cached and joinQuote joins nothing.
KLineLocalSettings* KLineBarsModel::settings() const {
    return stores_.lineSettings ? stores_.lineSettings() : nullptr;
}

KLineBarsModel::~KLineBarsModel() {
    *alive_ = false;
}

// Rows are compared by value, so an equal row in a new object keeps the bars. The comparison has
// to come before row_ is replaced.
void KLineBarsModel::setContract(std::shared_ptr<ContractCellModel> row) {
    if (!sameKLineRow(row.get(), row_.get())) clearBars();
    row_ = std::move(row);
}

void KLineBarsModel::clearBars() {
    allModel_.clear();
    bars_.clear();
    quotesJoined_ = false;
    // With 0 here the answer of a refresh on its way fails the number check in handle. inFlight_
    // is left alone: a page on its way still answers, and handle then asks for the new contract's
    // bars.
    refreshing_ = 0;
    refreshAgain_ = false;
}

std::string KLineBarsModel::barCacheKey() const {
    if (!row_ || !row_->contract) return {};
    return kLineBarCacheKey(*row_->contract, row_->isMainSeriel);
}

std::string KLineBarsModel::requestCode() const {
    if (!row_ || !row_->contract) return {};
    return row_->isMainSeriel ? row_->contract->productCode : row_->contract->contractCode;
}

// Time stamps are stored per contract and cycle, while the kLineMap entry under barCacheKey holds
// all cycles of the contract together.
std::string KLineBarsModel::updateTimeKey() const {
    if (!cycle_) return barCacheKey();
    return barCacheKey() + "/" + cycleKey(*cycle_);
}

std::optional<CalendarBody> KLineBarsModel::tradingDay() const {
    if (!row_ || !row_->contract || row_->contract->productCode.empty()) return std::nullopt;
    return currentTradingDay(stores_, row_->contract->productCode);
}

// Days and longer are asked for up to the end of the current trading day, which can lie later than
// now. Without such a day, or when its end cannot be read, the page ends now.
TimePoint KLineBarsModel::firstPageEnd() const {
    const TimePoint now = appNow();
    if (!cycle_ || !isDayOrLonger(*cycle_)) return now;
    if (auto day = tradingDay(); day && day->endDateTime) {
        if (auto end = dateFromString(kBarTimePattern, *day->endDateTime)) return *end;
    }
    return now;
}

// Taken when a page is asked for and compared when its answer comes. For cycles shorter than a day
// the day stays empty, so a change of trading day alone does not outdate their pages.
KLineBarsModel::Shown KLineBarsModel::shownNow() const {
    Shown shown{barCacheKey(), cycle_ ? cycleKey(*cycle_) : std::string(), {}};
    // A page of days ends with the trading day it was asked on.
    if (cycle_ && isDayOrLonger(*cycle_)) {
        if (auto day = tradingDay()) shown.day = day->nowDate.value_or("");
    }
    return shown;
}

void KLineBarsModel::reloadFirstPage() {
    // Nothing is lost by returning here: if the contract or cycle changed while a page was on its
    // way, handle notices the difference and calls this method again.
    if (inFlight_) return;
    // The first page brings the newest bars: a refresh on its way is no longer wanted.
    refreshing_ = 0;
    refreshAgain_ = false;
    currentTime_ = firstPageEnd();
    request({.first = true});
}

// One refresh runs at a time, and calls made meanwhile collapse into one: three calls during a
// refresh lead to a single further one. Without bars there is nothing to refresh, and a page on
// its way takes precedence.
void KLineBarsModel::refreshNewest() {
    if (inFlight_ || bars_.empty() || !row_ || !row_->contract || !cycle_) return;
    if (refreshing_ != 0) {
        refreshAgain_ = true;
        return;
    }
    refreshAgain_ = false;
    // A new number for each refresh tells the answer of an abandoned one from that of its
    // successor.
    refreshing_ = ++lastRefresh_;
    KLinePageRequest page{*cycle_, requestCode(), firstPageEnd()};
    // The callback keeps only a weak pointer to alive_, which expires with the model, so a later
    // answer returns before it touches `this`.
    std::weak_ptr<bool> alive = alive_;
    operations_->page(page, [this, alive, asked = shownNow(), ask = Ask{.refresh = refreshing_}](
                                Result<std::vector<TimeLineBody>> answer) {
        if (alive.expired()) return;
        handle(std::move(answer), asked, ask);
    });
}

void KLineBarsModel::endRefresh() {
    refreshing_ = 0;
    // refreshing_ has to be 0 by now, or refreshNewest would only set the flag again instead of
    // asking.
    if (std::exchange(refreshAgain_, false)) refreshNewest();
}

void KLineBarsModel::loadMore(double position) {
    if (!row_ || barCacheKey().empty() || !cycle_ || bars_.empty()) return;
    auto oldest = barTime(bars_.front());
    if (!oldest) return;
    // The second before the oldest bar: its own page holds it, and no bar between is skipped,
    // whatever the length of a month or a break in trading. For days and longer the date-only
    // end is then the day before.
    currentTime_ = *oldest - std::chrono::seconds(1);
    // A request is refused here when another page is on its way. No answer will come for it, so
    // the paging is ended at once.
    if (!request({.older = true, .position = position})) pagingEnded.emit();
}

bool KLineBarsModel::request(Ask ask) {
    if (!row_ || !row_->contract || inFlight_ || !cycle_) return false;
    // Set before the call, so that an answer delivered during the call could already clear it.
    inFlight_ = true;
    KLinePageRequest page{*cycle_, requestCode(), currentTime_};
    std::weak_ptr<bool> alive = alive_;
    operations_->page(
        page, [this, alive, asked = shownNow(), ask](Result<std::vector<TimeLineBody>> answer) {
            if (alive.expired()) return;  // the page went
            handle(std::move(answer), asked, ask);
        });
    return true;
}

// Judges an answer in a fixed order: abandoned refresh, outdated page, error, older page, newest
// page. A refresh that passes its checks is first merged into a complete list and then takes the
// same way as a first page.
void KLineBarsModel::handle(Result<std::vector<TimeLineBody>> answer, const Shown& asked, Ask ask) {
    if (ask.refresh != 0) {
        // A first page asked for since, or the bars of another contract, cycle or day shown: the
        // refresh is no longer wanted.
        if (ask.refresh != refreshing_) return;
        // A refresh that failed, came back empty or no longer fits leaves the bars as they are and
        // shows the user nothing; endRefresh then starts the one that may be waiting.
        if (!(shownNow() == asked) || !answer || answer->empty() || bars_.empty()) {
            if (!answer) Log::error("A K-line refresh: " + answer.error().description());
            endRefresh();
            return;
        }
        // The bars before the page's first stay; the page's replace the rest.
        const auto from = barTime(answer->front());
        std::vector<TimeLineBody> merged;
        // With bars at 10:00, 10:05 and 10:10 and an answer that starts at 10:05, only 10:00 is
        // kept and the answer follows it. If the answer's first bar has no readable time, nothing
        // is kept and the answer replaces the whole list.
        for (const TimeLineBody& bar : bars_) {
            const auto at = barTime(bar);
            if (!from || !at || *at >= *from) break;
            merged.push_back(bar);
        }
        merged.insert(merged.end(), answer->begin(), answer->end());
        *answer = std::move(merged);
    } else {
        // Emitted before the answer is judged, so listeners also hear of failed and outdated
        // pages, but not of refreshes.
        answered.emit();
    }
    const bool older = ask.older;
    if (ask.refresh == 0 && !(shownNow() == asked)) {
        // The contract, cycle or trading day changed meanwhile: these bars belong to none of
        // what is shown. Ask for what is.
        Log::info("A K-line page for " + asked.barKey + " " + asked.cycleKey + " came too late");
        // Has to be cleared before reloadFirstPage, which does nothing while it is set.
        inFlight_ = false;
        if (older) pagingEnded.emit();
        reloadFirstPage();
        return;
    }
    if (!answer) {
        inFlight_ = false;
        // Messages that come from the server are shown to the user, while other failures only go
        // to the log. Either way the signal below tells listeners that no bars are coming.
        if (answer.error().domain == kServerErrorDomain) {
            notice.emit(answer.error().message, NoticePlace::middle);
        } else {
            Log::error(answer.error().description());
        }
        if (older)
            pagingEnded.emit();
        else
            firstPageFailed.emit();
        return;
    }
    auto page = std::move(*answer);
    if (older) {
        if (page.empty()) {
            notice.emit(kAllBarsLoaded, NoticePlace::bottom);
            inFlight_ = false;
            pagingEnded.emit();
            return;
        }
        // bars_ runs from oldest to newest, so an older page goes in front. keepPage gets only the
        // new page to announce but caches the whole of bars_.
        bars_.insert(bars_.begin(), page.begin(), page.end());
        keepPage(std::move(page), ask);
        return;
    }
    // The bars hold every trade up to the answer: the next quote counts from the day's volume
    // in them. A page that starts within its trading day waits for what the day traded before
    // its oldest bar.
    std::optional<DayTraded> newest = newestDayTraded(page);
    if (newest && !newest->whole) {
        // The count is not whole only when newestDayTraded has read the times of all bars down to
        // the first, so barTime has a value here.
        const TimePoint before = *barTime(page.front());
        countDayBefore(std::move(page), asked, ask, std::move(*newest), before, 1);
        return;
    }
    takeFirstPage(std::move(page), ask, std::move(newest));
}

// Walks back page by page and adds up what the same trading day traded, until a bar of another day
// or an empty answer completes the count. If the page holds 300 of the day and the page before it
// 200 and then a bar of the previous day, the count is 500 and whole. The bars fetched here serve
// only the count; the chart gets `page` unchanged.
void KLineBarsModel::countDayBefore(std::vector<TimeLineBody> page, Shown asked, Ask ask,
                                    DayTraded counted, TimePoint before, int asking) {
    KLinePageRequest earlier{*cycle_, requestCode(), before - std::chrono::seconds(1)};
    std::weak_ptr<bool> alive = alive_;
    operations_->page(
        earlier, [this, alive, page = std::move(page), asked, ask, counted = std::move(counted),
                  asking](Result<std::vector<TimeLineBody>> answer) mutable {
            if (alive.expired()) return;
            // An abandoned refresh must leave refreshing_ and refreshAgain_ alone, since they may
            // already belong to its successor.
            if (ask.refresh != 0 && ask.refresh != refreshing_) return;
            if (!(shownNow() == asked)) {
                Log::info("A K-line page for " + asked.barKey + " " + asked.cycleKey +
                          " came too late");
                // An outdated refresh is simply ended, whereas an outdated first page is asked for
                // again, because the chart still waits for one.
                if (ask.refresh != 0) return endRefresh();
                inFlight_ = false;
                reloadFirstPage();
                return;
            }
            if (!answer) {
                // The count starts again from the next quote.
                Log::error("The bars before a K-line page: " + answer.error().description());
                return takeFirstPage(std::move(page), ask, std::nullopt);
            }
            if (answer->empty()) {
                // No bar before the page: its first bar opened the day.
                counted.whole = true;
                return takeFirstPage(std::move(page), ask, std::move(counted));
            }
            const std::optional<DayTraded> earlier = newestDayTraded(*answer);
            if (!earlier) return takeFirstPage(std::move(page), ask, std::nullopt);
            if (earlier->date != counted.date) {
                // The bars before the page are of the day before.
                counted.whole = true;
                return takeFirstPage(std::move(page), ask, std::move(counted));
            }
            // The built-in returns true when the sum does not fit. The page is then taken without
            // a count rather than with a wrong one.
            if (__builtin_add_overflow(counted.traded, earlier->traded, &counted.traded))
                return takeFirstPage(std::move(page), ask, std::nullopt);
            if (earlier->whole) {
                counted.whole = true;
                return takeFirstPage(std::move(page), ask, std::move(counted));
            }
            // asking starts at 1, so at most kDayCountPages extra pages are requested for one
            // first page or refresh.
            if (asking >= kDayCountPages) {
                Log::info("The day before a K-line page is longer than " +
                          std::to_string(kDayCountPages) + " pages");
                return takeFirstPage(std::move(page), ask, std::nullopt);
            }
            const TimePoint oldest = *barTime(answer->front());
            countDayBefore(std::move(page), asked, ask, std::move(counted), oldest, asking + 1);
        });
}

void KLineBarsModel::takeFirstPage(std::vector<TimeLineBody> page, Ask ask,
                                   std::optional<DayTraded> newest) {
    bars_ = page;
    // Only a whole count may be the base for the next quote. If the day traded 500 but the page
    // holds just 300 of it, a quote at 510 would seem to bring 210 new trades instead of 10.
    if (newest && newest->whole) {
        countFrom(stores_.kLineQuotes(), row_->contract->contractCode, newest->traded,
                  std::move(newest->date));
    } else {
        forgetQuote(stores_.kLineQuotes(), row_->contract->contractCode);
    }
    ask.older = false;
    keepPage(std::move(page), ask);
}

void KLineBarsModel::keepPage(std::vector<TimeLineBody> page, Ask ask) {
    // Newly loaded newest bars have had no quote joined yet; an older page leaves them, and so
    // this flag, as they were.
    if (!ask.older) quotesJoined_ = false;
    allModel_[cycleKey(*cycle_)] = bars_;
    if (KLineLocalSettings* settings = this->settings()) {
        // openFromCache starts from this cycle the next time.
        settings->cycle = cycle_;
        settings->klineUpdateTimeMap[updateTimeKey()] = secondsSince1970(appNow());
        settings->kLineMap[barCacheKey()] = allModel_;
        if (ask.refresh == 0) settings->endTime = secondsSince1970(currentTime_);
    }
    Page shown{std::move(page), ask.first, ask.older, ask.position, true, ask.refresh != 0};
    if (ask.refresh == 0) return pageReady.emit(shown);
    // The refresh has ended before its bars are shown: the quotes joined with them may ask for
    // the next one.
    const bool again = std::exchange(refreshAgain_, false);
    refreshing_ = 0;
    pageReady.emit(shown);
    // If a listener started a refresh during the emit, this call only marks one more to follow.
    if (again) refreshNewest();
}

// Adds up the volumes from the newest bar backwards as long as they belong to one trading day.
// Volumes of 40 on the first day and 10 and 5 on the second give 15, whole, because the first
// day's bar shows where the second began; without that bar the result is 15, not whole. There is
// no result for cycles of a day or longer, without a calendar, for a bar outside the trading days,
// or on overflow.
std::optional<KLineBarsModel::DayTraded> KLineBarsModel::newestDayTraded(
    const std::vector<TimeLineBody>& bars) const {
    if (!cycle_ || isDayOrLonger(*cycle_) || !row_ || !row_->contract || bars.empty())
        return std::nullopt;
    const TradingCalendar* calendar = stores_.calendar ? stores_.calendar() : nullptr;
    if (!calendar) return std::nullopt;
    const auto days = calendar->find(row_->contract->productCode);
    if (days == calendar->end()) return std::nullopt;
    std::optional<std::size_t> newest;
    std::int64_t traded = 0;
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        const auto time = barTime(*bar);
        const auto day = time ? tradingDayIndex(days->second, *time) : std::nullopt;
        if (!day) return std::nullopt;
        if (!newest) {
            newest = day;
            if (!days->second[*newest].nowDate) return std::nullopt;
        }
        if (*day != *newest) return DayTraded{*days->second[*newest].nowDate, traded, true};
        if (__builtin_add_overflow(traded, bar->volume.value_or(0), &traded)) return std::nullopt;
    }
    return DayTraded{*days->second[*newest].nowDate, traded, false};
}

// Sets cycle_ even when it returns false: the stored cycle if it is still enabled, else the first
// enabled one, else none. The caller can then load that cycle, since only a stored cycle is served
// from the cache.
bool KLineBarsModel::openFromCache() {
    KLineLocalSettings* settings = this->settings();
    const std::string key = barCacheKey();
    if (!settings || key.empty()) return false;
    const auto enabled = stores_.enabledCycles();
    bool found = false;
    if (settings->cycle) {
        for (const auto& c : enabled) found = found || c == *settings->cycle;
    }
    std::optional<KlineCycleModel> chosen =
        found ? settings->cycle
              : (enabled.empty() ? std::nullopt : std::optional<KlineCycleModel>(enabled.front()));
    if (found) chosen->enable = true;
    cycle_ = chosen;
    if (!found) return false;

    const auto entry = settings->kLineMap.find(key);
    if (entry == settings->kLineMap.end()) return false;
    const auto list = entry->second.find(cycleKey(*cycle_));
    if (list == entry->second.end() || !list->second || list->second->empty()) return false;
    // Fresh: stored less than one cycle ago, on the trading day of now.
    const auto stamp = settings->klineUpdateTimeMap.find(updateTimeKey());
    if (stamp == settings->klineUpdateTimeMap.end()) return false;
    const TimePoint now = appNow();
    const double age = secondsSince1970(now) - stamp->second;
    // With a cycle of 300 seconds an age of 300 still passes and 301 does not. A negative age,
    // from a stamp ahead of the clock, is refused too.
    if (age < 0 || age > static_cast<double>(KLineMinuteTypeManager::seconds(cycle_))) return false;
    if (const TradingCalendar* calendar = stores_.calendar ? stores_.calendar() : nullptr;
        row_ && row_->contract && calendar) {
        const auto days = calendar->find(row_->contract->productCode);
        if (days != calendar->end()) {
            auto then = tradingDayIndex(days->second, timeFromSeconds(stamp->second));
            auto today = tradingDayIndex(days->second, now);
            // A recent stamp is not enough when a new trading day began since, or when either time
            // lies in no trading day. If the calendar does not have the product, the age alone
            // decides.
            if (!then || !today || *then != *today) return false;
        }
    }
    currentTime_ = timeFromSeconds(settings->endTime);
    allModel_ = entry->second;
    bars_ = *list->second;
    pageReady.emit(Page{bars_, true, false, 0, false});
    return true;
}

// Replaces the cached bars with those shown but leaves the time stamp alone, so saving does not
// make them count as fresher than they are.
void KLineBarsModel::saveCache(const std::vector<TimeLineBody>& shown) {
    KLineLocalSettings* settings = this->settings();
    const std::string key = barCacheKey();
    if (!settings || key.empty() || !cycle_) return;
    bars_ = shown;
    allModel_[cycleKey(*cycle_)] = shown;
    settings->kLineMap[key] = allModel_;
}

void KLineBarsModel::dropBars() {
    bars_.clear();
    // Left in allModel_, the bars would return to the settings with the next page of another
    // cycle, because keepPage stores the whole map.
    if (cycle_) allModel_.erase(cycleKey(*cycle_));
    if (KLineLocalSettings* settings = this->settings(); settings && cycle_) {
        settings->klineUpdateTimeMap.erase(updateTimeKey());
        if (auto entry = settings->kLineMap.find(barCacheKey()); entry != settings->kLineMap.end())
            entry->second.erase(cycleKey(*cycle_));
    }
}

// Without its stamp the cached list is refused by openFromCache, so the next opening needs a new
// page. The bars themselves stay.
void KLineBarsModel::barsMissTrades() {
    if (KLineLocalSettings* settings = this->settings(); settings && cycle_)
        settings->klineUpdateTimeMap.erase(updateTimeKey());
}

namespace {

bool priced(const TimeLineBody& bar) {
    return bar.openPrice && bar.highPrice && bar.lowPrice && bar.closePrice;
}

// A flat bar at the newest priced bar's close, as the chart opens one.
void openBar(std::vector<TimeLineBody>& bars, TimePoint start) {
    // The search runs from the newest end and passes over bars without prices. If none has prices
    // nothing is added, so a caller that then uses back() must have found a priced bar first, as
    // joinQuote does.
    auto it = std::find_if(bars.rbegin(), bars.rend(), priced);
    if (it == bars.rend()) return;
    TimeLineBody bar;
    bar.avgPrice = it->avgPrice.value_or(0);
    bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = it->closePrice;
    bar.time = formatDate(start, kBarTimePattern);
    bar.volume = 0;
    bars.push_back(std::move(bar));
}

}  // namespace

// Gives no start while the market is closed at `now`, or when the calendar or the newest bar's
// time is missing.
std::optional<TimePoint> KLineBarsModel::nextBarStart(const std::vector<TimeLineBody>& bars,
                                                      TimePoint now) const {
    if (!row_ || !row_->contract || !cycle_ || bars.empty()) return std::nullopt;
    const TradingCalendar* calendar = stores_.calendar ? stores_.calendar() : nullptr;
    const std::string& product = row_->contract->productCode;
    if (!calendar || !Market::isTrading(product, *calendar, now)) return std::nullopt;
    const auto newest = barTime(bars.back());
    if (!newest) return std::nullopt;
    TimePoint reference = now;
    if (isDayOrLonger(*cycle_)) {
        // Days and longer roll with the trading day (a night session opens the next day's bar).
        const auto days = calendar->find(product);
        if (days == calendar->end()) return std::nullopt;
        const auto index = tradingDayIndex(days->second, now);
        if (!index || !days->second[*index].nowDate) return std::nullopt;
        const auto dayStart = dateFromString("yyyy-MM-dd", *days->second[*index].nowDate);
        if (!dayStart) return std::nullopt;
        // Counting from the start of the trading date lets the bar roll in the evening: on a
        // Monday night that already trades for Tuesday, the reference is Tuesday 00:00.
        reference = *dayStart;
    }
    // The qualifier is needed because the member of the same name hides the free function.
    return fc::nextBarStart(secondsSince1970(*newest), *cycle_, reference);
}

// Joins the quote to three separate copies of the cycle's bars: bars_, its entry in allModel_ and
// the list in the settings. They have to change together, or the chart and the cache would drift
// apart.
bool KLineBarsModel::joinQuote(const RspQuote& quote, std::int64_t volume,
                               std::optional<std::size_t> shownBars) {
    quotesJoined_ = true;
    KLineLocalSettings* settings = this->settings();
    const std::string key = barCacheKey();
    if (!settings || key.empty() || !cycle_) return false;
    const std::string cycle = cycleKey(*cycle_);
    // The bars kept are those of the current cycle (`bars_`), as the cycle's entry holds them.
    std::vector<TimeLineBody>* kept = bars_.empty() ? nullptr : &bars_;
    std::vector<TimeLineBody>* cached = nullptr;
    if (auto entry = settings->kLineMap.find(key); entry != settings->kLineMap.end()) {
        if (auto it = entry->second.find(cycle); it != entry->second.end() && it->second)
            cached = &*it->second;
    }
    // Given shownBars, both lists must exist and be as long as the chart's; otherwise no list is
    // touched and false reports it.
    if (shownBars &&
        (!kept || !cached || kept->size() != *shownBars || cached->size() != *shownBars))
        return false;
    // The cycle's entry holds the bars kept: it takes the quote in place, as they do.
    std::vector<TimeLineBody>* entry = nullptr;
    if (kept) {
        auto& slot = allModel_[cycle];
        // Copied only when the two differ. Both then take the same quote and stay equal, so the
        // next quote needs no copy.
        if (!slot || *slot != bars_) slot = bars_;
        entry = &*slot;
    }
    const auto at = quoteTime(quote);
    // The place of the quote is worked out for each list on its own, since the cached one may end
    // at another bar.
    for (auto* bars : {kept, entry, cached}) {
        if (!bars) continue;
        // The two newest bars with prices: the quote joins the one of its period, or opens the
        // next one as the chart does.
        std::vector<std::size_t> newest;
        // The indexes end up oldest first: if bars 7 and 9 are the last with prices, newest is {7,
        // 9}. With a single priced bar, front and back are the same one.
        for (std::size_t i = bars->size(); i-- > 0 && newest.size() < 2;) {
            if (priced((*bars)[i])) newest.insert(newest.begin(), i);
        }
        if (newest.empty()) continue;
        std::vector<TimeLineBody> ends;
        for (std::size_t i : newest) ends.push_back((*bars)[i]);
        switch (placeQuote(ends, *cycle_, at)) {
            case QuotePlace::newest:
                // Bars of a day or longer, and a quote with no time of its own, roll by the clock
                // (days with the trading day).
                if (!at || isDayOrLonger(*cycle_)) {
                    if (const auto start = nextBarStart(*bars, appNow())) {
                        openBar(*bars, *start);
                        joinDeal(bars->back(), quote.lp, volume);
                        // Ends the case: the deal went into the new bar and must not also join the
                        // old one.
                        break;
                    }
                }
                joinDeal((*bars)[newest.back()], quote.lp, volume);
                break;
            case QuotePlace::beforeNewest:
                joinDeal((*bars)[newest.front()], quote.lp, volume);
                break;
            case QuotePlace::after: {
                // Only a quote stamped while the market trades opens a bar.
                const TradingCalendar* calendar = stores_.calendar ? stores_.calendar() : nullptr;
                if (!calendar ||
                    !Market::tradesInSecond(row_->contract->productCode, *calendar, *at))
                    break;
                const auto& time = (*bars)[newest.back()].time;
                const auto newestStart =
                    time ? dateFromString(kBarTimePattern, *time) : std::nullopt;
                // Here the next start follows from the quote's own time, not from the app's clock
                // as in the case of the newest bar.
                const auto start = fc::nextBarStart(
                    newestStart ? secondsSince1970(*newestStart) : 0, *cycle_, *at);
                if (!start) break;
                openBar(*bars, *start);
                joinDeal(bars->back(), quote.lp, volume);
                break;
            }
            case QuotePlace::none:
                break;
        }
    }
    // True says that the checks at the top passed, not that a bar took the quote: one placed
    // nowhere or stamped outside trading hours also ends here.
    return true;
}

// Two nulls count as the same row, a null and a row do not.
bool sameKLineRow(const ContractCellModel* a, const ContractCellModel* b) {
    if (!a || !b) return a == b;
    return *a == *b;
}

// No value means that the bar's time is over, which is tested first and so also applies when the
// countdown is hidden. An empty text means nothing to show: switched off, or a cycle above 300
// seconds.
std::optional<std::string> klineCountdownText(std::int64_t cycleSeconds, TimePoint barStart,
                                              TimePoint now, bool shown) {
    const double left =
        static_cast<double>(cycleSeconds) + secondsSince1970(barStart) - secondsSince1970(now);
    if (left < 0) return std::nullopt;
    if (!shown || cycleSeconds > 300) return std::string();
    // Never more than the cycle: not in the bar's first second (counted up), nor for a bar the
    // broker stamped ahead of the app's clock (its answers lag its clock by their way here,
    // multiplied by its speed).
    const auto s = std::min(static_cast<std::int64_t>(std::ceil(left + 1)), cycleSeconds);
    return " " + Time::durationText(s) + " ";
}

}  // namespace fc
