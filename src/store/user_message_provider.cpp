#include "store/user_message_provider.h"

#include "base/app_clock.h"
#include "intl/date_text.h"
#include "log/log.h"
#include "net/api.h"
#include "net/http.h"
#include "net/service_links.h"

namespace fc {

std::shared_ptr<UserMessageProvider> UserMessageProvider::create(platform::MainLoop& loop) {
    auto provider = std::make_shared<UserMessageProvider>(loop);
    std::weak_ptr<UserMessageProvider> weak = provider;
    provider->handler_->dataCode = TradeCode::userMessages;
    provider->handler_->responseNotify = [weak](TradeCode code,
                                                const std::shared_ptr<const RspTrade>& m) {
        if (!m->serialNum().empty()) return;
        auto message = decodeTradeRecord<RspUserMessage>(*m, code);
        if (!message) return;
        if (auto self = weak.lock()) self->receiveMessage(*message);
    };
    return provider;
}

UserMessageProvider::UserMessageProvider(platform::MainLoop& loop) : loop_(loop) {}

void UserMessageProvider::loginSucceeded() {
    hasCheckedImportantNewsAfterLogin_ = false;
    fetchUnreadCount();
}

void UserMessageProvider::loggedOut() {
    unread_ = 0;
    // The banners of the previous user's messages must not come back.
    importantNews_.clear();
    repeats_.clear();
}

void UserMessageProvider::fetchUnreadCount() {
    std::weak_ptr<UserMessageProvider> weak = weak_from_this();
    Http::requestAPI(API::messageCount, HttpMethod::post, boost::json::object{{"messageStatus", 0}},
                     ParameterEncoding::json, true,
                     decodingAnswer<std::int64_t>([weak](Result<ResponseModel<std::int64_t>> r) {
                         if (auto self = weak.lock()) self->handleUnreadCount(r);
                     }));
}

void UserMessageProvider::handleUnreadCount(const Result<ResponseModel<std::int64_t>>& answer) {
    if (!answer || !answer->data) return;
    unread_ = *answer->data;
    unreadChanged.emit();
    if (hasCheckedImportantNewsAfterLogin_) return;
    hasCheckedImportantNewsAfterLogin_ = true;
    if (*answer->data >= 1) {
        RspUserMessage notice;
        notice.messageTitle = "重要消息提示";
        notice.messageContent = "您有重要消息未读，请点击查看。";
        showBanner(notice);
    }
}

void UserMessageProvider::receiveMessage(const RspUserMessage& message) {
    ++unread_;
    Log::info(message.messageTitle);
    importantNews_[message.id] = {message, 1};
    repeats_.erase(message.id);
    showBanner(message);
    unreadChanged.emit();
}

void UserMessageProvider::bannerClosed(const RspUserMessage& message) {
    auto it = importantNews_.find(message.id);
    if (it == importantNews_.end()) return;
    if (it->second.second >= kMaxShowings) {
        importantNews_.erase(it);
        return;
    }
    ++it->second.second;
    auto& timer = repeats_[message.id];
    timer = std::make_unique<platform::Timer>(loop_);
    std::weak_ptr<UserMessageProvider> weak = weak_from_this();
    const std::string id = message.id;
    timer->start(kRepeatDelay, [weak, id] {
        auto self = weak.lock();
        if (!self) return;
        auto entry = self->importantNews_.find(id);
        if (entry != self->importantNews_.end()) self->showBanner(entry->second.first);
    });
}

void UserMessageProvider::bannerOpened(const std::string& id) {
    importantNews_.erase(id);
    repeats_.erase(id);
}

std::optional<int> UserMessageProvider::showings(const std::string& id) const {
    auto it = importantNews_.find(id);
    if (it == importantNews_.end()) return std::nullopt;
    return it->second.second;
}

void UserMessageProvider::showBanner(const RspUserMessage& message) {
    presenter().showBanner(message);
}

void ExchangeRateProvider::requestRates() {
    std::weak_ptr<ExchangeRateProvider> weak = weak_from_this();
    Http::requestAPI(API::exchangeRate, HttpMethod::post, std::nullopt, ParameterEncoding::json,
                     true,
                     decodingAnswer<std::vector<ExchangeRateModel>>(
                         [weak](Result<ResponseModel<std::vector<ExchangeRateModel>>> r) {
                             if (auto self = weak.lock()) self->handleRates(r);
                         }));
}

void ExchangeRateProvider::handleRates(
    const Result<ResponseModel<std::vector<ExchangeRateModel>>>& answer) {
    if (!answer || !answer->data) return;
    constexpr double kSince1970Of2001 = 978307200;
    lastUpdate_ = secondsSince1970(appNow()) - kSince1970Of2001;
    rates_ = *answer->data;
    updateBasicCurrency();
    ratesChanged.emit();
}

void ExchangeRateProvider::clear() {
    rates_.clear();
    updateBasicCurrency();
}

void ExchangeRateProvider::updateBasicCurrency() {
    basicCurrency_.reset();
    for (const auto& rate : rates_) {
        if (rate.isBaseCurrency == 1) {
            basicCurrency_ = rate;
            break;
        }
    }
}

}  // namespace fc
