#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <boost/json/object.hpp>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "broker/accounts.h"
#include "broker/back_office.h"

namespace broker {

// The state file: users with their password hashes, the logins (by their tokens' hashes), every
// ledger's own fields and each of its records as a row, the back office's counters and the
// market time. A save writes, in one transaction, the rows that changed since the last save that
// went through: it knows them by what it wrote, and looks at a ledger's new records and at those
// that may still change (a waiting order, say), not at the settled ones of the day (deals, filled
// orders, messages until they are marked read). Bound SQLite values only. Errors throw.
class StateStore {
public:
    // Opens (or makes) the file, the owner's alone.
    explicit StateStore(const std::string& path);

    struct Loaded {
        bool any = false;  // whether the file held users; a new file holds none
        Accounts accounts;
        boost::json::object backOffice;  // as BackOffice::restore reads it
        std::optional<TimePoint> marketTime;
    };
    Loaded load();

    // Writes what changed; `everything`: every row again, whatever was there. What it wrote is
    // known to the next save only once the transaction went through. The market time is kept
    // with the machine's time at which the market reached it.
    void save(const Accounts& accounts, const BackOffice& office, TimePoint marketTime,
              TimePoint machineTime, bool everything = false);

    // Writes the market time alone, with the machine's time at which the market reached it.
    void saveMarketTime(TimePoint marketTime, TimePoint machineTime);

    // The most pages the file may take (a full disk, for tests).
    void limitPages(int pages);

    // The market time a state file keeps, if it keeps one, with the machine's time at which
    // the market reached it (a file of an older broker keeps none).
    struct MarketClock {
        TimePoint market;
        std::optional<TimePoint> machine;
    };
    static std::optional<MarketClock> marketClockOf(const std::string& path);

private:
    struct Row {
        std::string signature;  // what was written, or a short stand-in for it
        bool settled = false;   // the record cannot change any more
    };
    using Rows = std::unordered_map<std::string, Row>;
    // The rows of one kind of record of a user, by id, and in the order of the records the last
    // save went through: a ledger's records mostly stand where they stood, so a save finds each
    // one's row by position and looks up by id only the records that moved or are new. `open`:
    // where in `sequence` the records stand that may still change; `mark`: the ledger's read
    // mark that save saw.
    struct KindRows {
        Rows byId;
        std::deque<Rows::value_type*> sequence;
        std::vector<std::size_t> open;
        std::uint64_t mark = 0;
    };
    enum Kind { lot, order, deal, stop, condition, message, statement, kinds };
    struct Kept {
        std::map<std::string, Row> users, logins, ledgers, meta;
        std::map<std::string, std::array<KindRows, kinds>> records;  // by user, kind
    };

    SQLite::Database db_;
    Kept kept_;
};

}  // namespace broker
