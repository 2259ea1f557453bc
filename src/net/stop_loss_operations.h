#pragma once

// The REST operations on the server's stop-loss / take-profit orders: creating one, changing
// one and deleting one. Each writes its trade-log entry before the request goes out, is started
// on the main loop and completes there, once, with a `Result`: the server's message when it
// accepted (errorCode 0), an error of kServerErrorDomain with the server's code and message when
// it refused, or the transport's or decoder's error when no answer came. Nothing here retries
// (every one is a POST). The calls are virtual so that a screen model can be tested with answers
// of the test's own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "model/trade_enums.h"

namespace fc {

class TradeLog;
struct RspStopLoss;

// A new order on a position of `contractId` held the `direction` way. The position's stop-loss
// screen sends the last price as a text; the per-lot screen and the chart's stop-loss lines send
// it as a JSON number instead, and the lines the validity as a text.
struct StopLossCreation {
    std::string contractId;
    Direction direction = Direction::buy;
    std::string latestPrice;
    TradeTimeCondition timeCondition = TradeTimeCondition::tradingDay;
    std::string triggerLossPrice;
    std::string triggerProfitPrice;
    std::int64_t volume = 0;
    std::optional<std::string> floatLoss;     // sent exactly when given
    std::optional<double> latestPriceNumber;  // sent in place of the text when given
    bool validityAsText = false;              // the validity as the text "0" or "2"
};

// The new values of an order. The record lists send the validity as a JSON number and the
// trailing distance only when it is set; the modify screen sends the validity as a text and the
// trailing distance always; the chart's stop-loss lines send the last price as a JSON number.
struct StopLossChange {
    enum class Form { list, screen };

    std::string orderId;
    TradeTimeCondition timeCondition = TradeTimeCondition::tradingDay;
    std::string latestPrice;
    std::string triggerLossPrice;
    std::string triggerProfitPrice;
    std::int64_t volume = 0;
    std::optional<std::string> floatLoss;
    Form form = Form::list;
    std::optional<double> latestPriceNumber;  // sent in place of the text when given
};

class StopLossOperations {
public:
    template <class T>
    using Completion = std::function<void(Result<T>)>;

    // `tradeLog` must outlive the operations.
    explicit StopLossOperations(TradeLog& tradeLog) : tradeLog_(&tradeLog) {}
    virtual ~StopLossOperations() = default;

    virtual void create(const StopLossCreation& creation, Completion<std::string> completion);
    // Changes the order; `logged` is the record the trade log writes (the order with its new
    // values).
    virtual void modify(const StopLossChange& change, const RspStopLoss& logged,
                        Completion<std::string> completion);
    virtual void remove(const std::string& orderId, Completion<std::string> completion);

protected:
    StopLossOperations() = default;

private:
    TradeLog* tradeLog_ = nullptr;
};

// The bodies of a creation and of a change as they are sent, the change in its form.
std::string stopLossCreationBody(const StopLossCreation& creation);
std::string stopLossChangeBody(const StopLossChange& change);

}  // namespace fc
