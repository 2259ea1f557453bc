#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/signal.h"
#include "model/exchange_rate.h"
#include "model/user_message.h"
#include "net/response.h"
#include "net/trade_data_handler.h"
#include "platform/main_loop.h"
#include "platform/timer.h"
#include "store/trade_channel.h"

namespace fc {

// The number of unread system messages, and the banners of messages pushed on the trade stream
// ("4000"): a banner that goes away unread comes back 30 s later, three showings at most. After
// logout no banner comes back. Main loop only.
class UserMessageProvider : public ResponseHandler,
                            public std::enable_shared_from_this<UserMessageProvider> {
public:
    static constexpr auto kRepeatDelay = std::chrono::seconds(30);
    static constexpr int kMaxShowings = 3;

    static std::shared_ptr<UserMessageProvider> create(platform::MainLoop& loop);

    void handle(const std::shared_ptr<const RspTrade>& message) override {
        handler_->handle(message);
    }
    void tradeConnectionDidEnd() override { handler_->tradeConnectionDidEnd(); }

    // Login: the next count answer may show the important-message banner; asks for the count.
    void loginSucceeded();
    // Logout: the count is 0 and no stored banner is shown again.
    void loggedOut();
    // Asks the server for the unread count (with the token).
    void fetchUnreadCount();
    // The count answer.
    void handleUnreadCount(const Result<ResponseModel<std::int64_t>>& answer);
    void receiveMessage(const RspUserMessage& message);
    // The banner presenter: a banner went away by its time-out or a swipe.
    void bannerClosed(const RspUserMessage& message);
    // The banner presenter: the user tapped the banner of message `id` (it opens the message
    // centre), so that message is never shown again.
    void bannerOpened(const std::string& id);

    std::int64_t unread() const { return unread_; }
    // "noti.msg.unread": the unread count changed; read unread().
    Signal<> unreadChanged;
    // Showings so far of a message whose banner may come back.
    std::optional<int> showings(const std::string& id) const;

    explicit UserMessageProvider(platform::MainLoop& loop);

private:
    void showBanner(const RspUserMessage& message);

    platform::MainLoop& loop_;
    std::shared_ptr<TradeDataHandler> handler_ = std::make_shared<TradeDataHandler>();
    std::int64_t unread_ = 0;
    bool hasCheckedImportantNewsAfterLogin_ = false;
    std::map<std::string, std::pair<RspUserMessage, int>> importantNews_;
    // Pending re-showings, by message id.
    std::map<std::string, std::unique_ptr<platform::Timer>> repeats_;
};

// The last list of exchange rates and the account's base currency.
class ExchangeRateProvider : public std::enable_shared_from_this<ExchangeRateProvider> {
public:
    // The answer of the exchange-rate request: with data, replaces the rates and emits
    // ratesChanged; otherwise nothing.
    void handleRates(const Result<ResponseModel<std::vector<ExchangeRateModel>>>& answer);
    // POSTs the request (with the token); the answer goes to handleRates while the provider lives
    // (it is owned by a shared_ptr).
    void requestRates();
    // Logout.
    void clear();

    const std::vector<ExchangeRateModel>& rates() const { return rates_; }
    const std::optional<ExchangeRateModel>& basicCurrency() const { return basicCurrency_; }
    double lastUpdate() const { return lastUpdate_; }
    // "noti.rates": new rates arrived; read rates().
    Signal<> ratesChanged;

private:
    void updateBasicCurrency();

    std::vector<ExchangeRateModel> rates_;
    std::optional<ExchangeRateModel> basicCurrency_;
    double lastUpdate_ = 0;  // seconds since 1 January 2001, server-corrected
};

}  // namespace fc
