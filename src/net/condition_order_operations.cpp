/*
 * Each operation builds a coroutine from one of the REST calls and passes it to run, which spawns
 * it on the main loop's context and turns its outcome into one Result for the caller. The
 * operations share no state, so several requests can be under way at once.
 */
#include "net/condition_order_operations.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <exception>
#include <memory>
#include <utility>

#include "net/net_errors.h"
#include "net/rest_calls.h"
#include "platform/main_loop.h"

namespace fc {
namespace {

using Envelope = ResponseModel<EmptyModel>;

// Runs the request on the main loop and hands its answer to `completion` there.
void run(boost::asio::awaitable<Result<Envelope>> request,
         ConditionOrderOperations::Completion completion) {
    auto done = std::make_shared<ConditionOrderOperations::Completion>(std::move(completion));
    boost::asio::co_spawn(
        platform::MainLoop::shared().context(), std::move(request),
        [done](std::exception_ptr failure, Result<Envelope> result) {
            // An empty completion is accepted: the request still runs and its outcome is dropped.
            if (!*done) return;
            auto completion = std::move(*done);
            // An exception that escapes the coroutine reaches the caller as cancelled, whatever
            // its type. It is tested first because result carries no answer in that case.
            if (failure) {
                completion(makeError(HttpErrorCode::cancelled));
                return;
            }
            if (!result) {
                completion(result.error());
                return;
            }
            completion(ConditionOrderAnswer{result->errorCode, std::move(result->message)});
        });
}

}  // namespace

void ConditionOrderOperations::create(const ConditionOrderPayload& payload, Completion completion) {
    run(createConditionOrderAsync(payload), std::move(completion));
}

void ConditionOrderOperations::modify(const ConditionOrderPayload& payload, Completion completion) {
    run(modifyConditionOrderAsync(payload), std::move(completion));
}

void ConditionOrderOperations::remove(const std::string& orderId, Completion completion) {
    run(deleteConditionOrderAsync(orderId), std::move(completion));
}

}  // namespace fc
