#pragma once

// Condition-order operations that note what is sent and answer when the test says so.

#include <deque>
#include <string>
#include <vector>

#include "base/json_coding.h"
#include "net/condition_order_operations.h"

namespace fc::testing {

struct FakeConditionOrderOperations : ConditionOrderOperations {
    std::vector<std::string> sent;  // "create <json>", "modify <json>", "delete <id>"
    std::deque<Completion> pending;

    void create(const ConditionOrderPayload& p, Completion done) override {
        sent.push_back("create " + encodedData(p).value_or(""));
        pending.push_back(std::move(done));
    }
    void modify(const ConditionOrderPayload& p, Completion done) override {
        sent.push_back("modify " + encodedData(p).value_or(""));
        pending.push_back(std::move(done));
    }
    void remove(const std::string& orderId, Completion done) override {
        sent.push_back("delete " + orderId);
        pending.push_back(std::move(done));
    }
    void answer(Result<ConditionOrderAnswer> result) {
        auto done = std::move(pending.front());
        pending.pop_front();
        done(std::move(result));
    }
};

}  // namespace fc::testing
