/*
 * Stands in for the stop-loss operations in tests: each call is noted as a line of text and its
 * completion is queued, so nothing is answered until the test calls `answer`. Answers go out in
 * the order of the calls, whatever their kind.
 */
#pragma once

// Stop-loss operations that note what is sent and answer when the test says so.

#include <deque>
#include <string>
#include <vector>

#include "model/stop_loss.h"
#include "net/stop_loss_operations.h"

namespace fc::testing {

struct FakeStopLossOperations : StopLossOperations {
    std::vector<std::string> sent;  // "create …", "modify <body>", "delete <id>"
    std::vector<RspStopLoss> logged;
    std::deque<Completion<std::string>> pending;

    void create(const StopLossCreation& c, Completion<std::string> done) override {
        sent.push_back("create " + c.contractId + " " + c.triggerLossPrice + " " +
                       c.triggerProfitPrice + " " + std::to_string(c.volume) +
                       (c.floatLoss ? " float " + *c.floatLoss : std::string()));
        pending.push_back(std::move(done));
    }
    void modify(const StopLossChange& change, const RspStopLoss& order,
                Completion<std::string> done) override {
        sent.push_back("modify " + stopLossChangeBody(change));
        logged.push_back(order);
        pending.push_back(std::move(done));
    }
    void remove(const std::string& orderId, Completion<std::string> done) override {
        sent.push_back("delete " + orderId);
        pending.push_back(std::move(done));
    }
    // Needs at least one pending completion. The entry leaves the queue before it is called, so a
    // completion that sends another operation finds the queue in order.
    void answer(Result<std::string> result) {
        auto done = std::move(pending.front());
        pending.pop_front();
        done(std::move(result));
    }
};

}  // namespace fc::testing
