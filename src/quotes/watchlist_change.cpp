#include "quotes/watchlist_change.h"

#include "net/rest_calls.h"

namespace fc {

void changeWatchlist(const ContractCellModel& row, bool add, WatchlistChangeDone done, DB& db) {
    auto finish = [done = std::move(done)](const auto& answer) {
        if (!answer) {
            done(false, answer.error().message);
            return;
        }
        std::optional<std::string> message;
        if (!answer->message.empty()) message = answer->message;
        done(answer->isSuccess(), message);
    };
    if (add) {
        const auto& c = *row.contract;
        addWatchlist(row.isMainSeriel ? c.productCode : c.contractCode, row.isMainSeriel,
                     std::move(finish), db);
    } else {
        deleteWatchlistContract(row, std::move(finish), db);
    }
}

}  // namespace fc
