/*
 * Builds the JSON messages of the trade and market sockets and parses numbers strictly. Trade
 * answers repeat the code and serial number of their request, while pushes leave the serial number
 * empty. Quotes start from built-in defaults that the caller's fields override, and are then
 * wrapped either as an object or directly as text.
 */
#include "broker/wire.h"

#include <boost/json/serializer.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <utility>

#include "intl/date_text.h"

namespace broker {

boost::json::object TradeMessage::toJson() const {
    return {{"code", code},
            {"serialNum", serialNum},
            {"errorCode", errorCode},
            {"message", message},
            {"data", data}};
}

TradeMessage tradeAnswer(const TradeRequest& request, boost::json::value data, int errorCode,
                         std::string message) {
    return {request.code, request.serialNum, errorCode, std::move(message), std::move(data)};
}

std::vector<TradeMessage> listAnswer(const TradeRequest& request,
                                     const std::vector<boost::json::object>& records) {
    std::vector<TradeMessage> parts;
    parts.reserve(records.size() + 1);
    for (const auto& record : records) {
        boost::json::object part = record;
        // Set on a copy of the record, replacing a bLast member it may already have. Two records
        // give three messages, all with the request's serial number.
        part["bLast"] = false;
        parts.push_back(tradeAnswer(request, std::move(part)));
    }
    parts.push_back(tradeAnswer(request, boost::json::object{{"bLast", true}}));
    return parts;
}

TradeMessage tradePush(std::string code, boost::json::value data, int errorCode,
                       std::string message) {
    return {std::move(code), {}, errorCode, std::move(message), std::move(data)};
}

boost::json::object quoteFields(std::string_view code, const boost::json::object& fields) {
    boost::json::object q{
        {"cd", code},
        {"pd", ""},
        {"pn", ""},
        {"ed", ""},
        {"lp", 3500.0},
        {"ls", 1},
        {"op", 3490.0},
        {"clp", 0.0},
        {"slp", 0.0},
        {"pclp", 3480.0},
        {"pslp", 3485.0},
        {"ts", 1000},
        {"tct", 0.0},
        {"tr", 20000},
        {"ptr", 19900},
        {"avp", 3495.0},
        {"sw", 0.0},
        {"crt", 0.43},
        {"cvl", 15.0},
        {"lup", 3800.0},
        {"ldp", 3200.0},
        {"hp", 3510.0},
        {"lop", 3470.0},
        {"py", 1},
        {"time", fc::formatDate(std::chrono::system_clock::now(), "yyyy-MM-dd HH:mm:ss.SSS")},
        {"mk", {{"rf", 2}, {"rp", 0}, {"rt", 1}}},
        {"bp1", 3499.0},
        {"bs1", 5},
        {"ap1", 3501.0},
        {"as1", 7},
    };
    // Members are replaced one by one with no recalculation: passing lp as 3600.0 leaves ap1 at
    // 3501.0. A cd member here replaces the code argument.
    for (const auto& field : fields) q[field.key()] = field.value();
    return q;
}

boost::json::object quoteMessage(boost::json::object quote) {
    return {{"data", std::move(quote)}, {"dataType", "quote"}, {"type", "futures"}};
}

// Puts the serialized quote between fixed pieces of text that repeat the members and order of
// quoteMessage(), so the two must change together. The serializer hands out at most 4096 bytes per
// read.
void quoteMessageText(const boost::json::object& quote, std::string& out) {
    out.assign(R"({"data":)");
    boost::json::serializer writer;
    writer.reset(&quote);
    char chunk[4096];
    while (!writer.done()) out.append(writer.read(chunk));
    out.append(R"(,"dataType":"quote","type":"futures"})");
}

std::optional<double> decimalNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so "12x" fails the end test, and
    // "1e999" is out of range. It does accept "inf" and "nan", which isfinite() turns away.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // "-42" passes, "12.5" stops at the point, and "9223372036854775808" is one too large for the
    // type, so both of these give nullopt.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace broker
