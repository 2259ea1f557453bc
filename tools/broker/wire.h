#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace broker {

// One HTTP request as received (REST calls and WebSocket upgrades alike).
struct RecordedRequest {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;  // the address of the client that sent it; empty when not known

    // The value of a header, by name without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

// What a REST path answers: by default the Base64 text of the envelope
// {"code", "errorCode", "message", "serialNum", "data"} with HTTP status `status`.
struct RestAnswer {
    boost::json::value data;  // null: "data": null
    int errorCode = 0;
    std::string message;
    unsigned status = 200;
    std::optional<std::string> rawBody;  // sent as it stands instead of the envelope
    bool drop = false;                   // close the connection instead of answering
    std::chrono::milliseconds delay{0};  // a slow answer: sent after this long
    boost::json::object extra;           // keys of the envelope beside the usual ones
};

// A request received on the trade socket: {"code", "data", "serialNum"}.
struct TradeRequest {
    std::string code;
    boost::json::value data;
    std::string serialNum;
    std::string token;  // the token of the connection it came on
};

// A message the trade socket sends: an answer (with the request's serial number) or a push
// (without one). A negative errorCode tells the client that its login is no longer valid.
struct TradeMessage {
    std::string code;
    std::string serialNum;
    int errorCode = 0;
    std::string message;
    boost::json::value data = boost::json::object();

    boost::json::object toJson() const;
};

// A one-part answer to a request.
TradeMessage tradeAnswer(const TradeRequest& request,
                         boost::json::value data = boost::json::object(), int errorCode = 0,
                         std::string message = {});

// A list answer: one part per record, each carrying "bLast": false beside the record's members,
// then the closing part {"bLast": true}. No records: the closing part alone.
std::vector<TradeMessage> listAnswer(const TradeRequest& request,
                                     const std::vector<boost::json::object>& records);

// A push of the trade socket: no serial number.
TradeMessage tradePush(std::string code, boost::json::value data = boost::json::object(),
                       int errorCode = 0, std::string message = {});

// A complete quote of one contract as the market socket pushes it: every key the client
// requires, plus the best bid and ask, the last deal's mark and the time (now, in the market's
// zone), with plausible values.
// `fields` then replace or add members.
boost::json::object quoteFields(std::string_view code, const boost::json::object& fields = {});

// The market message around a quote: {"data": quote, "dataType", "type"}.
boost::json::object quoteMessage(boost::json::object quote);
// Its JSON text, written into `out` (its former content replaced) without copying the quote.
void quoteMessageText(const boost::json::object& quote, std::string& out);

// A number written as plain decimal text, read over the whole text: no blank, sign "+", hex,
// infinity or NaN, and nothing after the digits (an embedded NUL included).
std::optional<double> decimalNumber(std::string_view text);
std::optional<std::int64_t> decimalInteger(std::string_view text);

}  // namespace broker
