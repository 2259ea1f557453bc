/*
 * Turns one trade-socket text into typed values on demand. The constructor parses the text once;
 * the other getters look their key up through member(), convert the value with jsonTextValue,
 * jsonIntValue or checks of their own, and keep the result in a mutable optional, so later calls
 * skip the lookup. Text that is not a JSON object still gives a usable RspTrade: member() then
 * returns null, and the text, number and flag getters answer empty, zero or false.
 */
#include "net/rsp_trade.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace fc {
namespace {

std::int64_t truncated(double d) {
    if (!std::isfinite(d)) return 0;
    // The literal rounds to 2^63, one above the largest int64, so the test below must be >=:
    // casting 2^63 or more to int64 is undefined.
    constexpr double kMax = 9223372036854775807.0;
    if (d >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (d <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::optional<std::int64_t> numberFromText(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    // Integers are tried first because a double holds only 53 bits: "9007199254740993" keeps its
    // last digit here. "12.7" stops at the dot and goes on to the double, giving 12;
    // "9223372036854775808" overflows here and ends clamped to the int64 maximum; "12a" fails
    // both.
    std::int64_t i = 0;
    if (auto [p, ec] = std::from_chars(first, last, i); ec == std::errc() && p == last) return i;
    double d = 0;
    if (auto [p, ec] = std::from_chars(first, last, d); ec == std::errc() && p == last) {
        return truncated(d);
    }
    return std::nullopt;
}

}  // namespace

std::string jsonTextValue(const json::Value* v) {
    if (!v) return {};
    switch (v->kind()) {
        case boost::json::kind::string:
            return std::string(v->get_string());
        case boost::json::kind::int64:
            return std::to_string(v->get_int64());
        case boost::json::kind::uint64:
            return std::to_string(v->get_uint64());
        case boost::json::kind::double_:
            return json::doubleText(v->get_double());
        case boost::json::kind::bool_:
            return v->get_bool() ? "true" : "false";
        default:
            return {};
    }
}

std::int64_t jsonIntValue(const json::Value* v) {
    if (!v) return 0;
    switch (v->kind()) {
        case boost::json::kind::int64:
            return v->get_int64();
        case boost::json::kind::uint64:
            return v->get_uint64() >
                           static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(v->get_uint64());
        case boost::json::kind::double_:
            return truncated(v->get_double());
        case boost::json::kind::bool_:
            return v->get_bool() ? 1 : 0;
        case boost::json::kind::string:
            return numberFromText(v->get_string()).value_or(0);
        default:
            return 0;
    }
}

RspTrade::RspTrade(std::string text) : string_(std::move(text)) {
    if (auto parsed = json::parse(string_)) json_ = std::move(*parsed);
}

const json::Value* RspTrade::member(std::string_view key) const {
    const auto* o = json_.if_object();
    return o ? o->if_contains(key) : nullptr;
}

std::optional<TradeCode> RspTrade::code() const {
    // The outer optional records that the lookup was done, the inner one its outcome, so a code
    // that was not recognised is also looked up just once.
    if (!code_) code_ = tradeCodeFromRaw(jsonTextValue(member("code")));
    return *code_;
}

const std::string& RspTrade::serialNum() const {
    if (!serialNum_) serialNum_ = jsonTextValue(member("serialNum"));
    return *serialNum_;
}

bool RspTrade::bLast() const {
    if (!bLast_) {
        bool last = false;
        if (const auto* d = member("data"); d && d->is_object()) {
            const auto* b = d->as_object().if_contains("bLast");
            // is_bool comes first because get_bool requires that kind; the string "true" therefore
            // counts as false.
            last = b && b->is_bool() && b->get_bool();
        }
        bLast_ = last;
    }
    return *bLast_;
}

const std::optional<std::string>& RspTrade::data() const {
    if (!data_) {
        std::optional<std::string> text;
        if (const auto* d = member("data"); d && (d->is_object() || d->is_array())) {
            if (auto s = json::serialize(*d)) text = std::move(*s);
        }
        data_ = std::move(text);
    }
    return *data_;
}

std::int64_t RspTrade::errorCode() const {
    if (!errorCode_) errorCode_ = jsonIntValue(member("errorCode"));
    return *errorCode_;
}

const std::string& RspTrade::message() const {
    if (!message_) message_ = jsonTextValue(member("message"));
    return *message_;
}

bool RspTrade::isPong() const {
    if (!isPong_) {
        // Compares the text value, so the number 1001 and the string "1001" both match, whatever
        // code() makes of them.
        isPong_ =
            jsonTextValue(member("code")) == "1001" || jsonTextValue(member("data")) == "pong";
    }
    return *isPong_;
}

}  // namespace fc
