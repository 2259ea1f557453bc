#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_codec.h"
#include "net/trade_code.h"

namespace fc {

// One message received on the trade socket: an answer to a request or a push. Keeps the text and
// its parsed JSON (null when the text is no JSON); every other member is read from the JSON the
// first time it is asked for and kept. Used on the main loop only.
class RspTrade {
public:
    explicit RspTrade(std::string text);

    const std::string& string() const { return string_; }
    const json::Value& json() const { return json_; }

    // The text value of "code", when it is one of the wire values.
    std::optional<TradeCode> code() const;
    // The text value of "serialNum"; empty in pushes.
    const std::string& serialNum() const;
    // "bLast" inside the object "data"; only JSON true counts.
    bool bLast() const;
    // "data" written back as JSON text when it is an object or an array.
    const std::optional<std::string>& data() const;
    // The integer value of "errorCode"; negative when the login is no longer valid.
    std::int64_t errorCode() const;
    // The text value of "message".
    const std::string& message() const;
    // The answer to "ping": code "1001" or data "pong".
    bool isPong() const;

private:
    const json::Value* member(std::string_view key) const;

    std::string string_;
    json::Value json_;

    mutable std::optional<std::optional<TradeCode>> code_;
    mutable std::optional<std::string> serialNum_;
    mutable std::optional<bool> bLast_;
    mutable std::optional<std::optional<std::string>> data_;
    mutable std::optional<std::int64_t> errorCode_;
    mutable std::optional<std::string> message_;
    mutable std::optional<bool> isPong_;
};

// How the trade stream reads a member: a string as it stands, a number in decimal, a boolean as
// "true" or "false", anything else (or nothing) as "".
std::string jsonTextValue(const json::Value* v);
// A number (truncated toward zero), a string that reads wholly as a number, a boolean as 1 or 0;
// anything else 0.
std::int64_t jsonIntValue(const json::Value* v);

}  // namespace fc
