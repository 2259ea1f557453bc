/*
 * Sends the chart's history queries as GETs and turns each HTTP answer into either chart data or
 * one error. The two operations only build parameters; a shared function sends them, and the
 * decoded envelope is judged before the caller's callback runs.
 */
#include "net/history_operations.h"

#include <boost/json/serialize.hpp>
#include <utility>

#include "log/log.h"
#include "net/api.h"
#include "net/http.h"
#include "net/net_errors.h"
#include "net/response.h"

namespace fc {

namespace {

// The data of an accepted envelope (empty when it carries none); the refusal as an error.
Result<TimeLineRsp> judgedHistory(Result<ResponseModel<TimeLineRsp>> envelope) {
    if (!envelope) return envelope.error();
    // Checked before the data, so data sent along with a refusal is dropped.
    if (envelope->errorCode != 0) {
        return serverError(envelope->errorCode, std::move(envelope->message));
    }
    if (!envelope->data) return TimeLineRsp{};
    return std::move(*envelope->data);
}

}  // namespace

void requestHistory(DataAPI api, boost::json::object parameters,
                    std::function<void(Result<TimeLineRsp>)> done) {
    Log::debug(boost::json::serialize(parameters));
    // The false leaves out the token header: these queries go out without the user's token.
    Http::requestDataAPI(api, HttpMethod::get, std::move(parameters), ParameterEncoding::url, false,
                         [done = std::move(done)](HttpResponse response) {
                             // An empty callback is tolerated; the request is sent all the same.
                             if (done) done(judgedHistory(decodeResponse<TimeLineRsp>(response)));
                         });
}

void HistoryOperations::timeLineToday(const std::string& code, Completion<TimeLineRsp> done) {
    requestHistory(DataAPI::timeLine, {{"dayBack", 0}, {"systemName", code}}, std::move(done));
}

void HistoryOperations::timeLineEarlierDay(const std::string& code, const std::string& endDate,
                                           std::int64_t pageSize, Completion<TimeLineRsp> done) {
    // Keys are sorted when encoded, so the query reads code, endDate, minSize, pageSize; the space
    // and colons of the date are percent-escaped.
    requestHistory(DataAPI::kMinuteLine,
                   {{"minSize", 1},
                    {"code", code},
                    {"endDate", endDate},
                    {"pageSize", std::to_string(pageSize)}},
                   std::move(done));
}

}  // namespace fc
