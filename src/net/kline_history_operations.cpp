/*
 * Asks for one page of K-line bars and brings the answer to one shape. The cycle settles the
 * operation called, the parameter names and the answer field that holds the bars, and these three
 * must agree. The callback of page() therefore keeps its own copy of the cycle, so the answer is
 * read by the same rule that built the request.
 */
#include "net/kline_history_operations.h"

#include <utility>

#include "intl/date_text.h"
#include "net/history_operations.h"

namespace fc {

DataAPI klineHistoryAPI(const KlineCycleModel& cycle) {
    switch (cycle.unit) {
        case KlineCycleUnit::second:
            return DataAPI::kSecondLine;
        case KlineCycleUnit::minute:
        case KlineCycleUnit::hour:
            return DataAPI::kMinuteLine;
        case KlineCycleUnit::day:
            // A 1-day cycle uses dayLine; a 5-day cycle uses daysLine, and klineHistoryParameters
            // then adds daySize 5.
            return cycle.number == 1 ? DataAPI::dayLine : DataAPI::daysLine;
        case KlineCycleUnit::week:
            return DataAPI::weekLine;
        case KlineCycleUnit::month:
            return cycle.number == 1 ? DataAPI::monthLine : DataAPI::monthsLine;
        case KlineCycleUnit::season:
            return DataAPI::seasonLine;
        case KlineCycleUnit::year:
            return DataAPI::yearLine;
    }
    // Every case above returns, so only a unit value outside them gets here.
    return DataAPI::dayLine;
}

bool isDayOrLonger(const KlineCycleModel& cycle) {
    // Tests by exclusion: a unit added to the enum counts as day or longer until it is listed
    // here.
    return cycle.unit != KlineCycleUnit::second && cycle.unit != KlineCycleUnit::minute &&
           cycle.unit != KlineCycleUnit::hour;
}

boost::json::object klineHistoryParameters(const KLinePageRequest& request) {
    const KlineCycleModel& cycle = request.cycle;
    boost::json::object p;
    p["pageSize"] = std::to_string(kKLinePageSize);
    if (!isDayOrLonger(cycle)) {
        p["code"] = request.code;
        std::int64_t size = cycle.number;  // seconds, or minutes
        // Hours share the minute operation, so a 4-hour cycle sends 4 * 60 = 240.
        if (cycle.unit == KlineCycleUnit::hour) size = cycle.number * 60;
        p["minSize"] = size;
        p["endDate"] = formatDate(request.end, "yyyy-MM-dd HH:mm:ss");
        return p;
    }
    p["systemName"] = request.code;
    p["endDate"] = formatDate(request.end, "yyyy-MM-dd");
    if (cycle.number != 1) {
        if (cycle.unit == KlineCycleUnit::day) p["daySize"] = cycle.number;
        if (cycle.unit == KlineCycleUnit::month) p["monthSize"] = cycle.number;
    }
    return p;
}

std::vector<TimeLineBody> klinePageBars(const KlineCycleModel& cycle, TimeLineRsp answer) {
    // An answer without its list gives an empty page, not an error.
    if (!isDayOrLonger(cycle))
        return std::move(answer.dataList).value_or(std::vector<TimeLineBody>{});
    auto bars = std::move(answer.result).value_or(std::vector<TimeLineBody>{});
    // "2024-03-05" becomes "2024-03-05 00:00:00", the form intraday requests use for their end.
    for (auto& bar : bars) bar.time = bar.time.value_or("") + " 00:00:00";
    return bars;
}

void KLineHistoryOperations::page(const KLinePageRequest& request,
                                  Completion<std::vector<TimeLineBody>> completion) {
    requestHistory(
        klineHistoryAPI(request.cycle), klineHistoryParameters(request),
        [cycle = request.cycle, completion = std::move(completion)](Result<TimeLineRsp> answer) {
            if (!answer) return completion(answer.error());
            completion(klinePageBars(cycle, std::move(*answer)));
        });
}

}  // namespace fc
