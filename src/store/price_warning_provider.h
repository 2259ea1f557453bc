#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/signal.h"
#include "db/db.h"
#include "model/quote.h"
#include "net/data_dispatcher.h"
#include "net/presenter.h"
#include "store/price_warning_model.h"
#include "store/throttle.h"

namespace platform {
class UserDefaults;
}  // namespace platform

namespace fc {

struct AppEvents;

// Keeps the logged-in user's live price warnings, subscribes to the latest quotes of their
// contracts and checks the newest quote of each at most twice a second. A warning that fires
// is stored as triggered (table "price_warnings"), leaves the list, and is announced
// (`updated`), shown in one alert with every line since the user last answered it,
// and sounded and vibrated as the priceTrigger reminder setting asks. The list follows the login:
// it is reloaded on every login state change the app's events announce, so it is filled on login
// and emptied on logout. Database failures are logged by the table; the monitor goes on as if a
// write had worked.
class PriceWarningProvider : public DataReceiver,
                             public std::enable_shared_from_this<PriceWarningProvider> {
public:
    enum class UpdateType { none = 0, add = 1, modify = 2, trigger = 3, remove = 4 };
    static std::optional<UpdateType> updateTypeFromRaw(int raw);

    static constexpr auto kCheckInterval = std::chrono::milliseconds(500);

    // A monitor of the quotes of `hub` and the warnings of `db` that follows the login state
    // announced on `events` (all three outlive it). The reminder setting is read from `defaults`
    // at each alert.
    static std::shared_ptr<PriceWarningProvider> create(DataDispatcher& hub, DB& db,
                                                        AppEvents& events,
                                                        platform::UserDefaults& defaults);

    // Replaces the list by the logged-in user's untriggered warnings and subscribes their codes;
    // logged out: empties the list (and every subscription, and the quotes not yet checked).
    void reload();
    // Empties the list, the pending quotes and the subscriptions (logout).
    void reset();
    // Stores a warning and puts it in the list (announced as add, or modify when its id is
    // there); nothing for an empty id.
    void add(const std::shared_ptr<PriceWarningModel>& warning);
    // Takes the warning out of the list and the table; announced as delete.
    void remove(const std::shared_ptr<PriceWarningModel>& warning);
    // A warning line was placed or moved on a chart (lowerSide: the line stood for the lower
    // limit; none for a new line).
    void saveLineWarning(const std::optional<std::string>& id, const std::optional<RspQuote>& quote,
                         std::optional<double> price, std::optional<bool> lowerSide,
                         const std::optional<std::string>& contractName, double tickSize);
    void removeLineWarning(const std::optional<std::string>& id, std::optional<bool> lowerSide);

    // DataReceiver: keeps the newest quote per code for the next check.
    void didReceiveQuote(const RspQuote& quote) override;
    // Checks every pending quote (the throttle's action).
    void checkAll();
    // Checks one quote against the warnings of its code.
    void check(const RspQuote& quote);

    const std::vector<std::shared_ptr<PriceWarningModel>>& priceWarnings() const {
        return priceWarnings_;
    }
    const std::string& alertMessage() const { return alertMessage_; }
    std::size_t pendingQuotes() const { return quotes_.size(); }

    // "price.warning.update": a warning was added, changed, triggered or deleted (the kind of
    // update and the warning).
    Signal<UpdateType, const std::shared_ptr<PriceWarningModel>&> updated;

    // The limit rounded half up to a multiple of the tick (as it stands for a tick of 0).
    static double roundedToTick(double limit, double tickSize);

    PriceWarningProvider(DataDispatcher& hub, DB& db, platform::UserDefaults& defaults);

private:
    void trigger(const std::shared_ptr<PriceWarningModel>& warning, std::string reason);
    void showAlert(const std::string& text);
    void confirmAlert();
    void post(UpdateType type, const std::shared_ptr<PriceWarningModel>& warning);
    std::shared_ptr<PriceWarningModel> find(const std::string& id) const;
    bool hasCode(const std::string& code) const;
    void subscribe(const std::vector<std::string>& codes);
    void unsubscribe(const std::string& code);

    // The warnings of each code, in list order; rebuilt after the list changed.
    const std::vector<std::shared_ptr<PriceWarningModel>>& warningsOfCode(const std::string& code);
    // roundedToTick, remembered per (limit, tick): the check pass meets the same limits again
    // and again.
    double roundedLimit(double limit, double tickSize);

    struct PairHash {
        std::size_t operator()(const std::pair<double, double>& p) const {
            return std::hash<double>()(p.first) * 31 + std::hash<double>()(p.second);
        }
    };

    DataDispatcher& hub_;
    DB& db_;
    platform::UserDefaults& defaults_;
    std::vector<std::shared_ptr<PriceWarningModel>> priceWarnings_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<PriceWarningModel>>> byCode_;
    bool byCodeStale_ = true;
    std::unordered_map<std::pair<double, double>, double, PairHash> roundedLimits_;
    std::optional<AlertId> alert_;
    std::string alertMessage_;
    std::unordered_map<std::string, RspQuote> quotes_;
    Throttle throttle_{kCheckInterval};
    Connection loginObservation_;
};

}  // namespace fc
