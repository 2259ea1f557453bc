#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "broker/accounts.h"
#include "broker/back_office.h"
#include "broker/market.h"
#include "broker/reference_data.h"
#include "broker/wire.h"

namespace broker {

class StateStore;

// The server time text "yyyy-MM-dd HH:mm:ss:SSS" in the market's zone.
std::string formatServerTime(TimePoint t);

// A trade message for the connections logged in with `token`.
struct Delivery {
    std::string token;
    TradeMessage message;
};

// The demo broker without its transport: reference data, the market, accounts and the back
// office, answering REST requests and trade-socket requests and moving with a clock it is given.
// Every method may be called from any thread (one lock inside).
class Engine {
public:
    struct Options {
        std::uint64_t seed = 1;
        TimePoint start = std::chrono::system_clock::now();
        int passwordIterations = 100000;
        // The machine's time, by which captchas and login tokens run out whatever the market's
        // speed; empty: the system clock.
        std::function<TimePoint()> clock;
        // Told when a login token becomes valid (true) or stops being valid (false).
        std::function<void(const std::string& token, bool valid)> tokenChanged;
    };

    explicit Engine(Options options);
    ~Engine();

    TimePoint now() const;
    // Moves the market clock forward to `t` (never back): matching, triggers, settlement; and
    // ends the captchas and tokens whose time (the machine's) is up.
    std::vector<Delivery> advance(TimePoint t);

    // The demo users with their passwords, as made at start (empty when restored from a state).
    std::vector<DemoAccount> demoAccounts() const;

    // The answer to a REST request; nothing for a path that is not the broker's.
    std::optional<RestAnswer> rest(const RecordedRequest& request, std::vector<Delivery>& pushes);
    // The answer parts to a trade request, and the pushes it causes.
    std::vector<TradeMessage> trade(const TradeRequest& request, std::vector<Delivery>& pushes);
    // The 7000 push to every logged-in connection: the code tables must be reloaded.
    std::vector<Delivery> reloadPush() const;
    // Sends user `userId` a system message (kept unread, and pushed as "4000"); nothing for an
    // unknown user.
    std::vector<Delivery> addMessage(const std::string& userId, std::string title,
                                     std::string content);
    // Counts the steps that may have changed what the saved state holds (ledgers, users): the
    // caller saves when it moved on since its last save.
    std::uint64_t revision() const;

    // The quote of a contract now, as the market socket pushes it; empty for an unknown code.
    boost::json::object quote(std::string_view code) const;
    // The quotes of the known codes among `codes` at market time `t`, with their codes.
    std::vector<std::pair<std::string, boost::json::object>> quotes(
        const std::vector<std::string>& codes, TimePoint t) const;
    std::vector<std::string> contractCodes() const;
    // Whether the market of a contract is open at `t` (false for an unknown code).
    bool trading(std::string_view code, TimePoint t) const;
    // The end of the contract's trading period that holds `t`; nothing while its market is
    // closed (or for an unknown code).
    std::optional<SysSeconds> periodEnd(std::string_view code, TimePoint t) const;

    // Read access for tests and the tools (under the engine's lock).
    template <class F>
    auto inspect(F f) {
        std::lock_guard lock(mutex_);
        return f(const_cast<const Engine&>(*this));
    }
    const ReferenceData& reference() const { return *reference_; }
    const Market& market() const { return *market_; }
    const BackOffice& backOffice() const { return *backOffice_; }
    const Accounts& accounts() const { return accounts_; }
    std::optional<std::string> userIdOf(std::string_view loginName) const;
    // Whether a token is logged in (a login kept from before a restart is known again by it).
    bool acceptToken(std::string_view token);
    // Whether the user's live login was made or used from the address `peer` (a login from
    // before a restart: once its token is used again).
    bool usedFrom(std::string_view userId, std::string_view peer) const;

    // The saved state: users (hashed passwords), logins (by their tokens' hashes), ledgers, the
    // market time. Bound SQLite values only. saveState writes a file whole; loadState reads one.
    bool saveState(const std::string& path, std::string* error = nullptr);
    bool loadState(const std::string& path, std::string* error = nullptr);
    // Keeps the state in a file from now on: what it holds is loaded (a new file is given the
    // fresh accounts), and every change is saved before it is answered or pushed. A change that
    // cannot be saved is not made: the request is refused, nothing is pushed.
    bool openState(const std::string& path, std::string* error = nullptr);
    // Saves what is not saved yet, the market time included.
    bool flushState(std::string* error = nullptr);
    // The market time a state file holds, if any.
    static std::optional<TimePoint> savedMarketTime(const std::string& path);
    // The market time to go on from on the state file at the machine's time `machineNow`: the
    // time the market would have reached at `speed` since it saved its time (an exchange's
    // clock does not wait for the broker), never before the time saved.
    static std::optional<TimePoint> resumedMarketTime(const std::string& path, TimePoint machineNow,
                                                      double speed);
    // Lets the kept state file grow to `pages` pages at most (a full disk, for tests).
    void limitStatePages(int pages);

private:
    std::vector<Delivery> route(std::vector<Push> pushes) const;
    RestAnswer authed(const RecordedRequest& r, const boost::json::object& body,
                      const std::string& userId, std::vector<Delivery>& pushes);
    RestAnswer history(std::string_view path, const RecordedRequest& r);
    RestAnswer referenceAnswer(std::string_view path, const RecordedRequest& r) const;
    SysSeconds seconds() const;
    TimePoint realNow() const;
    void revoke(const std::vector<std::string>& tokens, std::string message,
                std::vector<Delivery>& pushes);
    // Saves the state when it changed; when it cannot, goes back to the saved state and says
    // false. The logins that began or ended are announced once saved.
    bool persist();
    void pushAccounts(std::vector<Delivery>& out);
    // Saves the market time `t`, reached at the machine's time `machine`, when it is in a second
    // not saved yet; false when it cannot be.
    bool keepMarketTime(TimePoint t, TimePoint machine);
    void restoreFrom(StateStore& store);

    Options options_;
    mutable std::recursive_mutex mutex_;  // inspect() may call the readers
    TimePoint now_;
    TimePoint marketReachedAt_;  // the machine's time at which the market reached `now_`
    std::unique_ptr<ReferenceData> reference_;
    std::unique_ptr<Market> market_;
    std::unique_ptr<BackOffice> backOffice_;
    Accounts accounts_;
    std::vector<DemoAccount> demo_;
    std::uint64_t revision_ = 0;
    std::unique_ptr<StateStore> store_;
    std::uint64_t savedRevision_ = 0;
    TimePoint savedMarketTime_{};
    bool marketWaiting_ = false;  // the market time could not be saved: the market waits
    std::vector<std::pair<std::string, bool>> tokenChanges_;  // not announced yet
    // The addresses each live token was used from, the newest few; in memory only.
    std::map<std::string, std::vector<std::string>, std::less<>> tokenPeers_;
    void noteUse(const std::string& token, const std::string& peer);
    // The account records last pushed as the market moved, by user: when, and what.
    struct PushedAccount {
        TimePoint at{};
        std::string text;
    };
    std::map<std::string, PushedAccount> accountsPushed_;
    // Answers already given to order requests, by user and serial number; the oldest go first
    // past a count or a size.
    struct Answered {
        std::map<std::string, std::vector<TradeMessage>> byKey;
        std::deque<std::pair<std::string, std::size_t>> order;  // keys with their sizes
        std::size_t bytes = 0;
    } answered_;
    void remember(std::string key, std::vector<TradeMessage> answer);
};

}  // namespace broker
