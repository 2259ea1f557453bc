#pragma once

// The K-line chart's history requests: one page of at most 250 bars of one contract in one cycle,
// ending at a given time, from the market-data server (GET, without the token). The completion
// runs on the main loop with the page's bars, oldest first, each `time` in the full
// "yyyy-MM-dd HH:mm:ss" form; on failure the transport's or the decoding's error, or, for an
// answer the server refused (errorCode not 0), an error of kServerErrorDomain with the server's
// code and message. Nothing here retries beyond what the HTTP client does for every GET.

#include <boost/json/object.hpp>
#include <functional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "base/result.h"
#include "model/kline_cycle_model.h"
#include "model/time_line.h"
#include "net/api.h"

namespace fc {

// Bars per page.
inline constexpr int kKLinePageSize = 250;

// What one page asks for: the cycle, the code the server knows the series by (a contract code,
// or a product code for a main series) and the end of the page.
struct KLinePageRequest {
    KlineCycleModel cycle;
    std::string code;
    TimePoint end;
};

// The operation of a cycle's unit (a day or month cycle of another number than 1 has its own).
DataAPI klineHistoryAPI(const KlineCycleModel& cycle);
// Whether the cycle's bars are dated by the day (day and longer) rather than by the second.
bool isDayOrLonger(const KlineCycleModel& cycle);
// The request's parameters: "code", "minSize" (seconds for a second cycle, minutes otherwise)
// and an "endDate" to the second for seconds, minutes and hours; "systemName", a date-only
// "endDate", and "daySize" or "monthSize" when the number is not 1, for days and longer; and
// "pageSize" "250" for all. Dates in the market's zone.
boost::json::object klineHistoryParameters(const KLinePageRequest& request);
// The bars of an answer: the "dataList" of an intraday cycle as it came, the "result" of a day or
// longer cycle with " 00:00:00" after each date.
std::vector<TimeLineBody> klinePageBars(const KlineCycleModel& cycle, TimeLineRsp answer);

class KLineHistoryOperations {
public:
    template <class T>
    using Completion = std::function<void(Result<T>)>;

    virtual ~KLineHistoryOperations() = default;

    virtual void page(const KLinePageRequest& request,
                      Completion<std::vector<TimeLineBody>> completion);
};

}  // namespace fc
