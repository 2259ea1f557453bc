/*
 * Sends a row's watchlist change as an add or a remove and reduces the reply to one result: the
 * error, or the server's message.
 */
#include "quotes/watchlist_change.h"

#include "net/rest_calls.h"

namespace fc {

void changeWatchlist(const ContractCellModel& row, bool add, WatchlistChangeDone done, DB& db) {
    auto finish = [done = std::move(done)](auto answer) {
        if (!answer) {
            done(answer.error());
            return;
        }
        done(std::move(answer->message));
    };
    const auto& c = *row.contract;
    if (add) {
        // A main series is added under its product code, a single contract under its contract
        // code.
        addWatchlist(row.isMainSeriel ? c.productCode : c.contractCode, row.isMainSeriel,
                     std::move(finish), db);
    } else {
        deleteWatchlist(c, row.isMainSeriel, std::move(finish), db);
    }
}

}  // namespace fc
