/*
 * Takes in fund accounts, whether they answer a query or are pushed, and sends both kinds through
 * accountArrived, which emits accountChanged and then runs the risk check. The check is a chain of
 * early returns; an account that passes them all brings up an alert with two buttons. Which login
 * names were warned is kept in memory, while silenced days go to the preferences. The manager has
 * to come from create, since the constructor alone leaves the handler's callbacks unset.
 */
#include "store/account_info_manager.h"

#include <charconv>

#include "base/app_clock.h"
#include "intl/date_text.h"
#include "model/env.h"
#include "model/user_info.h"
#include "net/service_links.h"
#include "store/pref.h"
#include "store/system_setting.h"

namespace fc {

namespace {

double nowSeconds() {
    return secondsSince1970(appNow());
}

}  // namespace

RiskAlert::RiskAlert(platform::UserDefaults& defaults, DB& db) : defaults_(defaults), db_(db) {}

std::int64_t RiskAlert::threshold() const {
    return SystemSetting::riskAlertLevel(db_);
}

std::string RiskAlert::dayKey(std::chrono::system_clock::time_point t) {
    return formatDate(t, "yyyyMMdd");
}

bool RiskAlert::hasAlert(const std::string& loginName) const {
    auto it = hasAlert_.find(loginName);
    return it != hasAlert_.end() && it->second;
}

void RiskAlert::check(const RspAccount& account) {
    if (!checks_.admit()) return;
    // True from the moment a warning is shown until one of its buttons is tapped, so warnings
    // don't stack.
    if (alertState_) return;
    const auto user = Env::userInfo();
    if (!user) return;
    const std::string loginName = user->loginName;
    const std::string day = dayKey(appNow());
    // Only an entry equal to today's key silences, so yesterday's entry lapses without any
    // cleanup.
    if (const auto days = Pref::riskRemindDays(defaults_);
        days.contains(loginName) && days.at(loginName) == day) {
        return;
    }
    if (hasAlert(loginName)) return;
    double degree = 0;
    {
        const auto& text = account.riskDegree;
        // The whole text must be a number: "85.5" gives 85.5, while "85.5%" or an empty text gives
        // 0.
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), degree);
        if (ec != std::errc() || ptr != text.data() + text.size()) degree = 0;
    }
    const auto limit = threshold();
    // Reaching the limit is enough: with a limit of 80, a degree of 80 warns and 79.99 does not.
    if (degree < static_cast<double>(limit)) return;

    const std::string title = "当前风险度已到达风控值的" + std::to_string(limit) +
                              "%，当风险度达到风控值的" + account.riskStrongLine +
                              "%时，将禁止开仓，并进行强平";
    // The buttons may be tapped after this object is gone; the weak pointer then makes them do
    // nothing instead of keeping it alive.
    std::weak_ptr<RiskAlert> weak = weak_from_this();
    std::vector<AlertAction> actions{
        {"今天不再提示",
         [weak, loginName, day] {
             // The day was fixed when the check ran, so a tap after midnight silences the day of
             // the warning, not the new one.
             if (auto self = weak.lock()) self->silenceToday(loginName, day);
         }},
        {"知道了",
         [weak] {
             if (auto self = weak.lock()) self->acknowledge();
         }},
    };
    const auto shown = presenter().presentAlert(title, std::nullopt, std::move(actions));
    // Without a screen to show it on nobody can answer it: the state stays as it was, so a
    // later check can still warn.
    if (!shown) return;
    alertState_ = true;
    hasAlert_[loginName] = true;
    lastAlert_ = nowSeconds();
}

void RiskAlert::silenceToday(const std::string& loginName, const std::string& day) {
    lastAlert_ = nowSeconds();
    // The whole map is read and written back so that the entries of other login names survive.
    auto days = Pref::riskRemindDays(defaults_);
    days[loginName] = day;
    Pref::setRiskRemindDays(days, defaults_);
    alertState_ = false;
}

void RiskAlert::acknowledge() {
    alertState_ = false;
    const double now = nowSeconds();
    if (now - lastAlert_ < alertInterval_) lastAlert_ = now;
}

// Leaves alertState_ alone, so a warning still on screen keeps holding back a second one.
void RiskAlert::thresholdChanged() {
    lastAlert_ = 0;
    hasAlert_.clear();
    Pref::setRiskRemindDays({}, defaults_);
}

std::shared_ptr<AccountInfoManager> AccountInfoManager::create(TradeChannel channel,
                                                               platform::UserDefaults& defaults,
                                                               DB& db) {
    auto manager = std::make_shared<AccountInfoManager>(channel, defaults, db);
    // The manager owns the handler, so a strong pointer in the handler's callbacks would form a
    // cycle and neither would be freed.
    std::weak_ptr<AccountInfoManager> weak = manager;
    manager->handler_->dataCode = TradeCode::subAccount;
    manager->handler_->responseComplete = [weak](TradeCode, const RspTradeList& parts) {
        if (auto self = weak.lock()) self->handleAnswer(parts);
    };
    manager->handler_->responseNotify = [weak](TradeCode,
                                               const std::shared_ptr<const RspTrade>& m) {
        if (auto self = weak.lock()) self->handlePush(*m);
    };
    return manager;
}

AccountInfoManager::AccountInfoManager(TradeChannel channel, platform::UserDefaults& defaults,
                                       DB& db)
    : channel_(channel), riskAlert_(std::make_shared<RiskAlert>(defaults, db)) {}

void AccountInfoManager::query() {
    // shared_from_this needs a shared_ptr that already owns the manager, as create provides.
    channel_.query(shared_from_this(), TradeCode::subAccount);
}

void AccountInfoManager::handleAnswer(const RspTradeList& parts) {
    if (parts.empty()) return;
    // Only the last part is decoded; back() relies on the empty check above.
    if (auto account = decodeTradeRecord<RspAccount>(*parts.back(), TradeCode::subAccount)) {
        accountArrived(*account);
    }
}

void AccountInfoManager::handlePush(const RspTrade& message) {
    if (auto account = decodeTradeRecord<RspAccount>(message, TradeCode::subAccount)) {
        accountArrived(*account);
    }
}

void AccountInfoManager::accountArrived(const RspAccount& account) {
    accountChanged.emit(account);
    riskAlert_->check(account);
}

}  // namespace fc
