/*
 * Keeps the minute bars of the last kTimeLineDays trading days for one contract, day 0 being the
 * current one, and feeds them from the cache, the history server and live quotes. The day window
 * decides which trading day each index means, so it is rebuilt before days are loaded or
 * refreshed. A request leaves its id in the pending slot of its day, and an answer is stored only
 * while that id still stands there. Live batches first go through mergeQuotes, which works out
 * volume and average, and its result then goes to joinBatch, which writes the last minute and the
 * cache.
 */
#include "chartscreens/timeline_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "chartscreens/quote_volume.h"
#include "chartscreens/trading_day.h"
#include "intl/date_text.h"
#include "log/log.h"
#include "model/contract_cell_model.h"
#include "net/history_operations.h"
#include "net/net_errors.h"
#include "store/market.h"

namespace fc {

namespace {

constexpr const char* kDateTimePattern = "yyyy-MM-dd HH:mm:ss";

// The bars that carry all four prices, in their order.
std::vector<TimeLineBody> pricedBars(std::vector<TimeLineBody> bars) {
    std::erase_if(bars, [](const TimeLineBody& b) {
        return !b.closePrice || !b.highPrice || !b.lowPrice || !b.openPrice;
    });
    return bars;
}

// The code the history server knows an entry by: the product's for a main series.
std::string historyCode(const ContractCellModel& cell) {
    return cell.isMainSeriel ? cell.contract->productCode : cell.contract->contractCode;
}

KLineLocalSettings::TimeLineDays toCache(const TimelineModel::Days& days) {
    KLineLocalSettings::TimeLineDays cached;
    for (const auto& [day, model] : days) cached[day] = model;
    return cached;
}

TimelineModel::Days fromCache(const KLineLocalSettings::TimeLineDays& cached) {
    TimelineModel::Days days;
    for (const auto& [day, model] : cached) {
        // Null entries and indexes outside the window are left behind, so the days held have keys
        // that also fit the window and the pending slots.
        if (model && day >= 0 && day < kTimeLineDays) days[static_cast<int>(day)] = *model;
    }
    return days;
}

// The last price of a batch joined to the minute it falls in.
void joinMinute(TimeLineBody& bar, double price, std::int64_t volume) {
    bar.closePrice = price;
    bar.highPrice = std::max(bar.highPrice.value_or(0), price);
    bar.lowPrice = std::min(bar.lowPrice.value_or(0), price);
    std::int64_t sum;
    // A sum beyond 64 bits becomes the largest value when volume is added and 0 when it is
    // negative; the last line also keeps an ordinary negative sum from reaching the bar.
    if (__builtin_add_overflow(bar.volume.value_or(0), volume, &sum)) {
        sum = volume > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    }
    bar.volume = std::max<std::int64_t>(sum, 0);
}

bool hasMinutes(const AllTimeLineModel& day) {
    return day.models && !day.models->empty();
}

// The minute ("yyyy-MM-dd HH:mm") a quote was traded in, by its own time; none when it carries
// none.
std::optional<std::string> quoteMinute(const RspQuote& quote) {
    constexpr std::size_t kMinute = 16;
    // The parse only checks that the text is a real time. The minute is returned as text, which
    // joinBatch compares directly with the start of a bar's time.
    if (quote.time.size() < kMinute ||
        !dateFromString("yyyy-MM-dd HH:mm", quote.time.substr(0, kMinute)))
        return std::nullopt;
    return quote.time.substr(0, kMinute);
}

std::optional<std::string> dayOf(const std::optional<CalendarBody>& entry) {
    if (!entry) return std::nullopt;
    return entry->nowDate;
}

}  // namespace

TimeLineWindow makeTimeLineWindow(const std::string& productCode, const TradingCalendar& calendar,
                                  TimePoint now) {
    TimeLineWindow window{};
    auto it = calendar.find(productCode);
    if (productCode.empty() || it == calendar.end()) return window;
    const auto days = tradingDayWindow(it->second, now, kTimeLineDays - 1);
    // The copy is bounded by both sizes: when the calendar gives fewer days, the remaining entries
    // stay empty and loading skips those earlier days.
    std::copy_n(days.begin(), std::min<std::size_t>(days.size(), kTimeLineDays), window.begin());
    return window;
}

std::string timeLineCacheKey(const ContractModel& contract) {
    // The suffix keeps a main entry apart from the plain contract that has the same code, so
    // neither overwrites the other's cached days.
    return contract.contractCode + (contract.isMain ? "_main" : "");
}

// What was asked for, copied into the callback. The contract and the window may change before the
// answer comes, so handleAnswer labels the bars from this copy and not from the members.
struct TimelineModel::Request {
    std::uint64_t id;
    int day;
    std::optional<CalendarBody> entry;
    std::shared_ptr<ContractCellModel> cell;
};

TimelineModel::TimelineModel(std::shared_ptr<HistoryOperations> operations, ChartStores stores)
    : operations_(std::move(operations)), stores_(std::move(stores)) {}

// Null when the stores carry no accessor; the callers here test for it and then work without a
// cache.
KLineLocalSettings* TimelineModel::settings() const {
    return stores_.lineSettings ? stores_.lineSettings() : nullptr;
}

const TradingCalendar* TimelineModel::calendar() const {
    return stores_.calendar ? stores_.calendar() : nullptr;
}

TimelineModel::~TimelineModel() = default;

void TimelineModel::setContract(std::shared_ptr<ContractCellModel> contract) {
    // Contracts are compared by pointer, so setting the same object again keeps the last quote
    // heard. Bars and pending requests are not touched here; clear() drops those.
    if (contract != contract_) lastHeard_.reset();
    contract_ = std::move(contract);
}

std::string TimelineModel::cacheKey() const {
    // An empty key stands for no contract, and the methods that use the cache stop on it.
    if (!contract_ || !contract_->contract) return {};
    return timeLineCacheKey(*contract_->contract);
}

std::optional<std::string> TimelineModel::tradeDate() const {
    return dayOf(window_[0]);
}

double TimelineModel::totalAverage(const std::string& code) const {
    auto it = totalAvgMap_.find(code);
    // 0 also means that no average is known, and mergeQuotes relies on this before it continues an
    // average.
    return it == totalAvgMap_.end() ? 0 : it->second;
}

double TimelineModel::totalVolume(const std::string& code) const {
    auto it = totalVolumeMap_.find(code);
    return it == totalVolumeMap_.end() ? 0 : it->second;
}

// ---- History
// -------------------------------------------------------------------------------------

const TimeLineWindow& TimelineModel::makeDayWindow() {
    // The old date is kept so that the signal goes out only on a real change. The window is
    // emptied first, so a contract without a calendar does not inherit the days of the one before.
    const auto before = tradeDate();
    window_ = {};
    const TradingCalendar* days = calendar();
    if (contract_ && contract_->contract && !contract_->contract->productCode.empty() && days) {
        window_ = makeTimeLineWindow(contract_->contract->productCode, *days, appNow());
    }
    followTradeDate(stores_, tradeDate());
    if (tradeDate() != before) tradeDateChanged.emit();
    return window_;
}

void TimelineModel::loadCachedDays() {
    const std::string key = cacheKey();
    if (key.empty()) return;
    // The window has to stand before the cached days are judged, because their freshness is
    // checked against its first entry.
    makeDayWindow();
    double last = 0;
    KLineLocalSettings::TimeLineDays cached;
    KLineLocalSettings* settings = this->settings();
    if (settings) {
        if (auto it = settings->timeLineUpdateTimeMap.find(key);
            it != settings->timeLineUpdateTimeMap.end())
            last = it->second;
        if (auto it = settings->timeLineMap.find(key); it != settings->timeLineMap.end())
            cached = it->second;
    }
    // The stored number is used as a day index below, so a value outside the window is pulled to
    // the nearest end; without settings the page starts at the current day.
    dayBack_ = settings ? static_cast<int>(std::clamp<std::int64_t>(settings->timeLineDayBack, 0,
                                                                    kTimeLineDays - 1))
                        : 0;
    dayBackChanged.emit();
    Days days = fromCache(cached);
    if (last != 0 && !days.empty()) {
        days_ = std::move(days);
        // Shown without saving: a save would stamp the cache with the present time and make old
        // bars look fresh the next time.
        showDays(false, dayBack_);
        // Fresh only within the minute of the last answer, for the trading day now current.
        const double now = secondsSince1970(appNow());
        // Whole minutes are compared, not elapsed time. Answers at second 121 and a look at 179
        // share minute 2 and need no request; 119 and 121 are two seconds apart but in different
        // minutes, so the days are asked for again.
        const bool sameMinute = std::floor(last / 60) == std::floor(now / 60);
        auto zero = days_.find(0);
        const bool sameDay = !window_[0] || (zero != days_.end() && zero->second.tradeDate &&
                                             zero->second.tradeDate == window_[0]->nowDate);
        if (!(sameMinute && sameDay)) refreshData();
        return;
    }
    days_.clear();
    refreshData();
}

void TimelineModel::refreshData() {
    makeDayWindow();
    // Forced, so days already held are asked for as well. Each request sent takes over the pending
    // slot of its day, and an older answer still on its way for that day is then dropped.
    for (int day = 0; day < kTimeLineDays; ++day) loadDay(day, true);
}

void TimelineModel::loadDay(int day, bool force) {
    if (day < 0 || day >= kTimeLineDays) return;
    if (!force) {
        auto it = days_.find(day);
        // A day that is held but has no bars does not count as loaded and is asked for again.
        if (it != days_.end() && it->second.models && !it->second.models->empty()) {
            showDays(false, day);
            return;
        }
    }
    if (day == 0) {
        requestDayZero();
    } else {
        requestEarlierDay(day);
    }
}

void TimelineModel::requestDayZero() {
    if (!contract_ || !contract_->contract) return;
    Request request{++nextRequest_, 0, window_[0], contract_};
    // The id is stored before the call goes out, so even an answer delivered during the call finds
    // its slot.
    pending_[0] = request.id;
    // The callback does not keep the model alive: an answer that arrives after it is gone does
    // nothing.
    std::weak_ptr<TimelineModel> weak = weak_from_this();
    operations_->timeLineToday(historyCode(*contract_),
                               [weak, request](Result<TimeLineRsp> answer) {
                                   if (auto self = weak.lock())
                                       self->handleAnswer(request, std::move(answer));
                               });
}

void TimelineModel::requestEarlierDay(int day) {
    if (!contract_ || !contract_->contract) return;
    const std::string code = historyCode(*contract_);
    const auto& entry = window_[static_cast<std::size_t>(day)];
    // Unlike day 0, an earlier day is asked for by its end time and its length in minutes, so
    // nothing is sent without a calendar entry that has an end.
    if (code.empty() || !entry || !entry->endDateTime) return;
    const auto end = dateFromString(kDateTimePattern, *entry->endDateTime);
    if (!end) return;
    Request request{++nextRequest_, day, entry, contract_};
    pending_[static_cast<std::size_t>(day)] = request.id;
    std::weak_ptr<TimelineModel> weak = weak_from_this();
    operations_->timeLineEarlierDay(code, formatDate(*end, kDateTimePattern),
                                    static_cast<std::int64_t>(std::trunc(entry->totalMinutes())),
                                    [weak, request](Result<TimeLineRsp> answer) {
                                        if (auto self = weak.lock())
                                            self->handleAnswer(request, std::move(answer));
                                    });
}

void TimelineModel::handleAnswer(const Request& request, Result<TimeLineRsp> answer) {
    // Sent before the id is checked, so listeners also hear of answers that are dropped or failed.
    answered.emit();
    // An answer for another contract or trading day than the one now asked for: the page has
    // moved on, and its bars belong to nobody's cache.
    if (pending_[static_cast<std::size_t>(request.day)] != request.id) {
        Log::debug("a time-line answer no longer wanted is dropped");
        return;
    }
    // Freed before the error is looked at; otherwise a failed request would keep waitingForAnswers
    // true.
    pending_[static_cast<std::size_t>(request.day)] = 0;
    if (request.day == 0) {
        // The quotes heard while this answer was on its way join it; without an answer the chart
        // keeps them as it joined them.
        if (answer && heardFor_ == request.id) heardToJoin_ = std::move(heardWhileAsked_);
        heardWhileAsked_.clear();
        heardFor_ = 0;
    }
    if (!answer) {
        // A refusal by the server is passed on with its message, while other failures are only
        // logged. In both cases the bars held so far stay as they are.
        if (answer.error().domain == kServerErrorDomain) {
            refused.emit(answer.error().message);
        } else {
            Log::error(answer.error().description());
        }
        return;
    }
    const ContractModel& contract = *request.cell->contract;
    AllTimeLineModel day;
    if (request.entry) {
        day.timeList = request.entry->frameList;
        day.tradeDate = request.entry->nowDate;
    }
    if (request.day == 0) {
        // Asked for as a trading day opens, the server may still be in the one before (its
        // clock a moment behind ours): that day's bars are not the new day's, which has none
        // yet. The live quotes open its minutes.
        const bool anotherDay = answer->tradeDate && !answer->tradeDate->empty() && request.entry &&
                                request.entry->nowDate &&
                                *answer->tradeDate != *request.entry->nowDate;
        if (anotherDay) {
            Log::info("a time line answered for " + *answer->tradeDate + " while " +
                      *request.entry->nowDate + " was asked for starts empty");
            // Without bars the count below cannot be taken from them either, so the remembered
            // quote is forgotten instead.
            answer->result.reset();
        }
        auto bars = pricedBars(answer->result.value_or(std::vector<TimeLineBody>{}));
        for (TimeLineBody& bar : bars) setFullMinuteTime(bar);
        day.models = std::move(bars);
        // tick() compares this code with that of the chart's quote before it lets a minute be
        // added.
        day.contractCode = answer->contractName.value_or(contract.contractCode);
        days_[0] = std::move(day);
        dayZeroAnswered_ = request.id;
        stores_.setTradeDate(request.entry && request.entry->nowDate ? *request.entry->nowDate
                                                                     : "");
        // The bars hold every trade of the day up to the answer: the next batch counts from the
        // day's volume in them (from its own first quote when they hold none), not from a quote
        // remembered before the page last closed.
        const std::vector<TimeLineBody>& answered = *days_[0].models;
        std::int64_t traded = 0;
        bool counted = !answered.empty() && request.entry && request.entry->nowDate;
        for (const TimeLineBody& bar : answered) {
            // Bars of 5, 0 and 7 lots give 12, and a following quote with a count of 15 then adds
            // 3. Once the sum overflows, counted stays false and the partial total is not used.
            counted = counted && !__builtin_add_overflow(traded, bar.volume.value_or(0), &traded);
        }
        if (counted) {
            countFrom(stores_.timeLineQuotes(), contract.contractCode, traded,
                      *request.entry->nowDate);
        } else {
            forgetQuote(stores_.timeLineQuotes(), contract.contractCode);
        }
        // The number of days back is read now, not when the request was sent, so the user's latest
        // choice is shown.
        showDays(true, dayBack_);
    } else {
        // Without a list the day is stored with no bars, which lets a later loadDay ask for it
        // again.
        if (answer->dataList) day.models = pricedBars(std::move(*answer->dataList));
        day.contractCode = contract.contractCode;
        days_[request.day] = std::move(day);
        showDays(true, request.day);
    }
}

void TimelineModel::showDays(bool save, int day) {
    const std::string key = cacheKey();
    if (key.empty()) return;
    if (save) {
        if (KLineLocalSettings* settings = this->settings()) {
            // One time stamp covers the whole set of days, since the map is written as a whole
            // with each answer.
            settings->timeLineUpdateTimeMap[key] = secondsSince1970(appNow());
            settings->timeLineMap[key] = toCache(days_);
        }
    }
    if (day == 0) updateTotals(contract_->contract->contractCode);
    daysShown.emit(day);
}

void TimelineModel::updateTotals(const std::string& code) {
    auto zero = days_.find(0);
    if (zero != days_.end() && zero->second.models && !zero->second.models->empty()) {
        totalAvgMap_[code] = zero->second.models->back().avgPrice.value_or(0);
        // The cumulative count of the contract's quote is the weight that mergeQuotes gives to the
        // average so far.
        totalVolumeMap_[code] = contract_->quote ? static_cast<double>(contract_->quote->ts) : 0.0;
    } else {
        totalAvgMap_[code] = 0;
        totalVolumeMap_[code] = 0;
    }
}

// At either end it returns before the signal, the save and the load, so a call there changes
// nothing.
void TimelineModel::changeDayBack(bool more) {
    if (more) {
        if (dayBack_ >= kTimeLineDays - 1) {
            dayBack_ = kTimeLineDays - 1;
            return;
        }
        ++dayBack_;
    } else {
        if (dayBack_ <= 0) {
            dayBack_ = 0;
            return;
        }
        --dayBack_;
    }
    dayBackChanged.emit();
    if (KLineLocalSettings* settings = this->settings()) {
        settings->timeLineDayBack = dayBack_;
        if (stores_.saveLineSettings) stores_.saveLineSettings();
    }
    // Not forced, so a day whose bars are already held is shown without a request.
    loadDay(dayBack_, false);
}

void TimelineModel::clear() {
    days_.clear();
    // 0 means nothing is pending, so answers still on their way no longer match and are dropped.
    // The day window and the totals per code are left as they are.
    pending_.fill(0);
    heardWhileAsked_.clear();
    heardToJoin_.clear();
    lastHeard_.reset();
}

std::vector<RspQuote> TimelineModel::takeHeardWhileAsked() {
    // The list is emptied as it is handed out, so the same quotes are not joined a second time.
    return std::exchange(heardToJoin_, {});
}

bool TimelineModel::waitingForAnswers() const {
    return std::any_of(pending_.begin(), pending_.end(), [](std::uint64_t id) { return id != 0; });
}

// ---- Live
// ----------------------------------------------------------------------------------------

bool TimelineModel::tradingDayMoved(TimePoint now) const {
    if (!contract_ || !contract_->contract) return false;
    const TradingCalendar* days = calendar();
    if (!days || contract_->contract->productCode.empty()) return false;
    auto it = days->find(contract_->contract->productCode);
    // A product without calendar days counts as moved only while a trade date is still set. The
    // refresh that follows clears that date, so later batches and ticks do not ask again and
    // again.
    if (it == days->end()) return tradeDate().has_value();
    // Only the day's index is looked up: no window of copied days per batch.
    const auto index = tradingDayIndex(it->second, now);
    if (!index) return tradeDate().has_value();
    return it->second[*index].nowDate != tradeDate();
}

bool TimelineModel::chartOnCurrentDay() const {
    if (!window_[0]) return true;  // no calendar: nothing to tell the days apart by
    auto zero = days_.find(0);
    // False between a change of day and its answer: the window has moved on while day 0 still
    // holds the bars of the day before, which must not take today's quotes.
    return zero != days_.end() && zero->second.tradeDate == window_[0]->nowDate;
}

std::optional<TimelineModel::Merge> TimelineModel::mergeQuotes(const std::vector<RspQuote>& heard) {
    if (heard.empty() || !contract_ || !contract_->contract) return std::nullopt;
    // Comes first because it can move the window, and both the filter and the volume count below
    // use the trade date read from it.
    if (tradingDayMoved(appNow())) refreshData();
    const std::string& code = contract_->contract->contractCode;
    const std::vector<RspQuote> quotes = ofTodayOrLater(heard);
    if (quotes.empty()) return std::nullopt;
    if (pending_[0] != 0) {
        // A day 0 made by the server before these quotes is joined by them again.
        if (heardFor_ != pending_[0]) {
            heardWhileAsked_.clear();
            heardFor_ = pending_[0];
        }
        // Once the list is full, later quotes are left out of it but are still merged below.
        constexpr std::size_t kHeldAtMost = 3600;
        for (const RspQuote& quote : quotes)
            if (quote.cd == code && heardWhileAsked_.size() < kHeldAtMost)
                heardWhileAsked_.push_back(quote);
    }
    const std::string today = tradeDate().value_or("");
    auto& remembered = stores_.timeLineQuotes();
    // The quote remembered before this batch, when it can be a base for the volume since (not the
    // day's volume of fresh bars: the average starts with the quotes that follow them).
    std::optional<RspQuote> before;
    // Copied now because batchVolume replaces the remembered quote, and the average below needs
    // the count from before the batch.
    if (auto it = remembered.find(code);
        it != remembered.end() && it->second.tradingDay == today && !it->second.fromBars)
        before = it->second.quote;

    // The first quote of a trading day heard in the day's first minute brings every lot the day
    // traded: none of them is in the bars of the day before.
    std::int64_t opening = 0;
    // batchVolume adds nothing for the first quote of a day. If the opening minute brings counts
    // of 40 and 45, it returns 5, and the 40 found here makes it 45. This too has to be looked up
    // before batchVolume changes the map.
    if (const auto it = remembered.find(code);
        !today.empty() && (it == remembered.end() || it->second.tradingDay != today)) {
        const auto first = std::find_if(quotes.begin(), quotes.end(),
                                        [&](const RspQuote& q) { return q.cd == code; });
        if (first != quotes.end() && first->ts > 0 && inDaysFirstMinute(*first))
            opening = first->ts;
    }
    Merge merge;
    merge.last = quotes.back();
    merge.volume = batchVolume(quotes, remembered, QuoteTradingDay::fixed(today));
    if (__builtin_add_overflow(merge.volume, opening, &merge.volume))
        merge.volume = std::numeric_limits<std::int64_t>::max();
    const RspQuote& last = merge.last;

    if (totalAverage(code) != 0 && before && before->ts != 0 && before->cd == code &&
        last.ts >= before->ts && totalVolumeMap_.contains(code)) {
        const double v = totalVolumeMap_[code];
        const double a = totalAvgMap_[code];
        const double d = static_cast<double>(last.ts - before->ts);
        // Average weighted by volume: 100 lots at 10 followed by 50 lots at 13 give (1000 + 650) /
        // 150 = 11. With both volumes at 0 the division gives NaN, and the average is left unset.
        const double average = (v * a + d * last.lp) / (v + d);
        if (!std::isnan(average)) merge.average = average;
    }
    merge.joinsDayZero = chartOnCurrentDay();
    if (!merge.average && merge.joinsDayZero && last.cd == code && dayZeroBars() == 0 &&
        last.ts > 0) {
        // A day answered before its first trade has no minute to average from: its average
        // starts with this batch (the day's average of the quote, else its last price), so the
        // chart can open the minutes that follow.
        merge.average = last.avp > 0 ? last.avp : last.lp;
    }
    if (merge.average) totalAvgMap_[last.cd] = *merge.average;
    totalVolumeMap_[last.cd] = static_cast<double>(last.ts);
    // updateTotals reads the traded count from this quote when day 0 is next shown.
    contract_->quote = last;
    if (last.cd == code) lastHeard_ = last;
    return merge;
}

std::vector<RspQuote> TimelineModel::ofTodayOrLater(const std::vector<RspQuote>& quotes) const {
    const std::string today = tradeDate().value_or("");
    const TradingCalendar* days = calendar();
    if (today.empty() || !days) return quotes;
    const auto tradingDay = QuoteTradingDay::byTime(contract_->contract->productCode, days);
    std::vector<RspQuote> kept;
    kept.reserve(quotes.size());
    for (const RspQuote& quote : quotes) {
        if (quote.cd == contract_->contract->contractCode) {
            const std::string day = tradingDay.of(quote, nullptr);
            // The volume count takes each quote as today's, so a late one from the day before
            // would distort it: 5000 after a remembered 40 would add 4960 lots. A quote whose day
            // cannot be told is kept.
            if (!day.empty() && day < today) continue;
        }
        kept.push_back(quote);
    }
    return kept;
}

bool TimelineModel::inDaysFirstMinute(const RspQuote& quote) const {
    const TradingCalendar* days = calendar();
    if (!days || !contract_ || !contract_->contract) return false;
    std::optional<TimePoint> at;
    if (const auto minute = quoteMinute(quote)) {
        at = dateFromString("yyyy-MM-dd HH:mm", *minute);
    } else {
        // A quote without a readable time is judged by the clock instead.
        at = appNow();
    }
    if (!at) return false;
    const auto opens = Market::tradingDayOpens(contract_->contract->productCode, *days, *at);
    if (!opens) return false;
    // Both times are cut to the minute. With an opening at 09:00:00, a time of 09:00:59 still
    // matches and 09:01:00 does not.
    const double minute = std::floor(secondsSince1970(*at) / 60) * 60;
    return minute == std::floor(secondsSince1970(*opens) / 60) * 60;
}

bool TimelineModel::joinBatch(const Merge& merge) {
    if (!merge.joinsDayZero) return false;
    auto zero = days_.find(0);
    if (zero == days_.end() || !hasMinutes(zero->second)) return false;
    AllTimeLineModel& day = zero->second;
    // A batch of a later minute is no part of the last one: that minute and the ones between are
    // the market's to give (the page asks for the day when it shows again).
    const auto& lastTime = day.models->back().time;
    // With a last bar of 09:31, a quote of 09:32 is turned away, while one of 09:31 or earlier
    // joins that bar. So does a quote without a readable time. A last bar that has no time refuses
    // every quote that has one.
    if (const auto minute = quoteMinute(merge.last);
        minute && (!lastTime || lastTime->substr(0, minute->size()) < *minute))
        return false;
    joinMinute(day.models->back(), merge.last.lp, merge.volume);
    const std::string key = cacheKey();
    KLineLocalSettings* settings = this->settings();
    // The model's own bar is already updated, so the batch counts as joined even when there is no
    // cache to write.
    if (key.empty() || !settings) return true;
    // The cached day 0 is this one unless something stored another: then it takes a copy.
    auto& cached = settings->timeLineMap[key][0];
    // With the same date and number of bars, the cached day gets the same small update, which
    // avoids copying a whole day of minutes for each batch.
    if (cached && hasMinutes(*cached) && cached->tradeDate == day.tradeDate &&
        cached->models->size() == day.models->size()) {
        joinMinute(cached->models->back(), merge.last.lp, merge.volume);
    } else {
        // The batch is already in this day, so the copy must not be joined again.
        cached = day;
    }
    return true;
}

std::size_t TimelineModel::dayZeroBars() const {
    auto zero = days_.find(0);
    return zero == days_.end() || !zero->second.models ? 0 : zero->second.models->size();
}

void TimelineModel::syncDayZero(const AllTimeLineModel* chartDayZero) {
    const std::string key = cacheKey();
    KLineLocalSettings* settings = this->settings();
    if (key.empty() || !settings) return;
    auto& cached = settings->timeLineMap[key];
    // The model and the cache change together, because joinBatch tells by date and bar count
    // whether they still match. Null removes day 0 from both. The time of the last answer is not
    // touched, so this does not make the cache look fresher.
    if (chartDayZero) {
        days_[0] = *chartDayZero;
        cached[0] = *chartDayZero;
    } else {
        days_.erase(0);
        cached.erase(0);
    }
}

TimelineModel::Tick TimelineModel::tick(TimePoint now,
                                        const std::optional<std::string>& lastBarTime,
                                        const std::optional<std::string>& chartQuoteCode,
                                        bool heard) {
    if (!contract_ || !contract_->contract) return Tick::none;
    // Checked before the trading hours, so a new day is loaded even while the market is closed.
    if (tradingDayMoved(now)) {
        refreshData();
        return Tick::reloaded;
    }
    const TradingCalendar* days = calendar();
    const std::string& product = contract_->contract->productCode;
    if (!days || !(heard ? Market::tradesInSecond(product, *days, now)
                         : Market::isTrading(product, *days, now)))
        return Tick::none;
    auto zero = days_.find(0);
    if (zero == days_.end()) return Tick::none;
    // When the codes differ, the chart's quote belongs to another contract than the bars held, and
    // no minute may be added.
    if (zero->second.contractCode != chartQuoteCode) return Tick::none;
    if (zero->second.totalMinutes() == 0 || !chartOnCurrentDay()) return Tick::none;
    if (!lastBarTime) return Tick::none;
    const auto last = dateFromString(kDateTimePattern, *lastBarTime);
    if (!last || secondsSince1970(*last) == 0) return Tick::none;
    // With a last bar of 09:31, a clock at 09:31:40 gives nothing and one at 09:32:00 asks for a
    // new minute. The bar itself is left to the caller: days_ is not changed here.
    if (Time::isSameHourMinute(secondsSince1970(*last), secondsSince1970(now))) return Tick::none;
    return Tick::appendMinute;
}

}  // namespace fc
