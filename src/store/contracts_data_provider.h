#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "db/db.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"
#include "net/http.h"
#include "net/session_events.h"
#include "platform/main_loop.h"
#include "store/background_worker.h"

namespace fc {

// Reloads the code table (exchanges, commodities, contracts) from the application server and
// answers which contracts belong to an entry of the exchange drawer.
//
// An update asks for the exchanges, the commodities and then the contracts of each exchange,
// one after another; it decodes the answers and writes the tables away from the main loop, and
// replaces the three tables together in one transaction, which holds the database for its whole
// length. Any failure — a transport or HTTP error, an answer that does not decode, an envelope
// with a non-zero code or errorCode, a failed write — leaves every table as it was, is shown
// once in an error toast and reaches the completion; "码表更新完成" is shown only for success.
// One update runs at a time: a call while one runs waits for it and gets its result.
class ContractsDataProvider : public ContractsUpdater,
                              public std::enable_shared_from_this<ContractsDataProvider> {
public:
    static std::shared_ptr<ContractsDataProvider> create(DB& db, platform::MainLoop& loop);

    // Runs an update; `progress` gets each step's text, `completion` runs once on the main loop.
    // Unless silent, success is shown with the toast "码表更新完成".
    void updateAll(Progress progress, bool silent, Completion completion) override;
    // The same behind the loading overlay (unless silent), as the settings row starts it.
    void update(bool silent, Completion completion, Progress progress = {});
    bool isUpdating() const { return running_.has_value(); }

    // The contracts of a drawer entry: none for the watchlist entry, the main contracts for the
    // main and main-series entries (told apart by identity), else those of the exchange id; in
    // table order.
    std::vector<std::shared_ptr<const ContractModel>> contractsOfExchange(
        const std::shared_ptr<const ExchangeModel>& entry) const;

    ContractsDataProvider(DB& db, platform::MainLoop& loop);

private:
    struct Run {
        std::vector<Progress> progress;
        std::vector<Completion> completions;
        bool silent = true;
        std::optional<std::vector<ExchangeModel>> exchanges;
        std::optional<std::vector<CommodityModel>> commodities;
        // One list per exchange as it came: joined on the worker, so that the loop never moves
        // the contracts already received.
        std::vector<std::vector<ContractModel>> contracts;
        std::size_t nextExchange = 0;
    };

    void step(const std::string& text, const std::string& logLine);
    void fetchCommodities();
    void fetchNextContracts();
    void write();
    void finish(const std::optional<Error>& error);
    // Sends one POST of the code table (no token) and decodes its envelope off the loop.
    template <class T>
    void request(API api, Parameters parameters,
                 std::function<void(Result<std::optional<T>>)> then);

    DB& db_;
    platform::MainLoop& loop_;
    std::optional<Run> running_;
    BackgroundWorker worker_;
};

// The failure an envelope reports: a non-zero errorCode, or a code that is not "0".
std::optional<Error> envelopeFailure(const std::optional<std::string>& code, std::int64_t errorCode,
                                     const std::string& message);

}  // namespace fc
