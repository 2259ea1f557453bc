#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/signal.h"
#include "db/db.h"
#include "model/account.h"
#include "net/trade_data_handler.h"
#include "platform/user_defaults.h"
#include "store/throttle.h"
#include "store/trade_channel.h"

namespace fc {

// Warns the user when the account's risk degree reaches the threshold of the risk setting: at
// most once per login name in a run, never on a day the user silenced it ("今天不再提示"), and
// not more often than one check a second.
class RiskAlert : public std::enable_shared_from_this<RiskAlert> {
public:
    // The silenced days live in the preference Pref::kRiskRemindDays (login name -> "yyyyMMdd")
    // of the given user defaults; the threshold in the system settings of the given database.
    RiskAlert(platform::UserDefaults& defaults, DB& db);

    // Checks an account and shows the warning when it is due.
    void check(const RspAccount& account);
    // The threshold in percent: the risk setting when it is a decimal integer, else 80.
    std::int64_t threshold() const;
    // The day key of an instant: "yyyyMMdd" in the market's zone.
    static std::string dayKey(std::chrono::system_clock::time_point t);
    // The risk setting was saved: every login name may be warned again at once.
    void thresholdChanged();

    bool alertState() const { return alertState_; }
    bool hasAlert(const std::string& loginName) const;
    double lastAlert() const { return lastAlert_; }

private:
    void silenceToday(const std::string& loginName, const std::string& day);
    void acknowledge();
    platform::UserDefaults& defaults_;
    DB& db_;
    Throttle checks_{std::chrono::seconds(1)};
    double lastAlert_ = 0;  // seconds since 1970 on the app's clock
    double alertInterval_ = 300;
    bool alertState_ = false;
    std::map<std::string, bool> hasAlert_;
};

// Receives the fund account ("2001") from the trade socket, hands it to the screen that asked
// for it and lets the risk alert check it. Main loop only.
class AccountInfoManager : public ResponseHandler,
                           public std::enable_shared_from_this<AccountInfoManager> {
public:
    static std::shared_ptr<AccountInfoManager> create(TradeChannel channel,
                                                      platform::UserDefaults& defaults, DB& db);

    void handle(const std::shared_ptr<const RspTrade>& message) override {
        handler_->handle(message);
    }
    void tradeConnectionDidEnd() override { handler_->tradeConnectionDidEnd(); }

    // Registers for "2001" and sends the query.
    void query();
    void handleAnswer(const RspTradeList& parts);
    void handlePush(const RspTrade& message);

    // Every account that arrives, before the risk alert checks it; the trade screen listens while
    // it lives.
    Signal<const RspAccount&> accountChanged;
    RiskAlert& riskAlert() { return *riskAlert_; }

    AccountInfoManager(TradeChannel channel, platform::UserDefaults& defaults, DB& db);

private:
    void accountArrived(const RspAccount& account);

    TradeChannel channel_;
    std::shared_ptr<TradeDataHandler> handler_ = std::make_shared<TradeDataHandler>();
    std::shared_ptr<RiskAlert> riskAlert_;
};

}  // namespace fc
