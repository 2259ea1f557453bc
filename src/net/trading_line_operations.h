#pragma once

// The REST requests the trading lines send: condition orders and stop-loss orders created,
// changed and deleted with the bodies of tradelines/line_rules.h. Each completes once, on the
// main loop, with the answer's envelope (any errorCode: the line tells the user and writes the
// trade log from it), or with the transport's or decoder's error when no envelope came. Virtual,
// so that a test answers with results of its own.

#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"

namespace fc {

enum class LineRequest {
    addConditionOrder,
    modifyConditionOrder,
    deleteConditionOrder,
    addStopLoss,
    modifyStopLoss,
    deleteStopLoss,
};

// The envelope of an answer: errorCode 0 is an acceptance, with or without data.
struct LineAnswer {
    std::int64_t errorCode = 0;
    std::optional<std::string> code;
    std::string message;

    bool accepted() const { return errorCode == 0; }
};

class LineOperations {
public:
    using Completion = std::function<void(Result<LineAnswer>)>;

    virtual ~LineOperations() = default;
    // Posts `body` as JSON with the user's token.
    virtual void send(LineRequest request, boost::json::object body, Completion completion);
};

}  // namespace fc
