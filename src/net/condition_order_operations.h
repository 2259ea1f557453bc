#pragma once

// The REST operations on the server's condition orders: creating one, changing one and deleting
// one. Each writes its trade-log entry before the request goes out, runs on the main loop and
// completes there, once: with the server's answer (its error code and message, accepted or
// refused alike), or with the transport's or decoder's error when no answer came. Nothing is
// retried. The calls are virtual so that a screen can be tested with answers of the test's own.

#include <cstdint>
#include <functional>
#include <string>

#include "base/result.h"
#include "model/condition_order_payload.h"

namespace fc {

// What the server said to a change of a condition order.
struct ConditionOrderAnswer {
    std::int64_t errorCode = 0;  // 0: accepted
    std::string message;
};

class ConditionOrderOperations {
public:
    using Completion = std::function<void(Result<ConditionOrderAnswer>)>;

    virtual ~ConditionOrderOperations() = default;

    // A new order (`payload` without `orderId`).
    virtual void create(const ConditionOrderPayload& payload, Completion completion);
    // A change of the order named by `payload.orderId`.
    virtual void modify(const ConditionOrderPayload& payload, Completion completion);
    virtual void remove(const std::string& orderId, Completion completion);
};

}  // namespace fc
