#pragma once

// The chart pages' history requests to the market-data server. Each is a GET with URL-encoded
// parameters (written to the log at debug level as JSON text), completing on the main loop with
// the answer's data: on failure the transport or decoding error (net/net_errors.h), or, for an
// answer the server refused (errorCode not 0), an error of kServerErrorDomain with the server's
// code and message. An accepted answer without data gives an empty `TimeLineRsp`. Nothing here
// retries beyond what the HTTP client does for every GET.
//
// The calls are virtual so that a page can be tested with answers of the test's own.

#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <string>

#include "base/result.h"
#include "model/time_line.h"
#include "net/api.h"

namespace fc {

// One history request of either chart page: `api` with `parameters`, judged as above.
void requestHistory(DataAPI api, boost::json::object parameters,
                    std::function<void(Result<TimeLineRsp>)> done);

class HistoryOperations {
public:
    template <class T>
    using Completion = std::function<void(Result<T>)>;

    virtual ~HistoryOperations() = default;

    // The minute points of the current trading day of `code` (a contract code, or a product code
    // for a main series): "minData" with "dayBack" 0 and "systemName"; the points are in
    // `result`, each with its date and its minute "HH:mm".
    virtual void timeLineToday(const std::string& code, Completion<TimeLineRsp> done);
    // The `pageSize` one-minute bars of `code` up to `endDate` ("yyyy-MM-dd HH:mm:ss"), an
    // earlier trading day of the time line: "dailyMinuteKlines" with "minSize" 1; the bars are
    // in `dataList`.
    virtual void timeLineEarlierDay(const std::string& code, const std::string& endDate,
                                    std::int64_t pageSize, Completion<TimeLineRsp> done);
};

}  // namespace fc
