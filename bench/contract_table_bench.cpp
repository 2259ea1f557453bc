// Replacing the contract table with 10,000 contracts, as the code-table update does, and looking
// contracts, commodities and exchanges up by code, as the lists and the order notices do.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "db/db.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"

namespace {

// Measures writing the contract table and reading single records back, all on one database that
// `bench` opens on first use and the benchmarks share. Each benchmark that reads the database
// first stores the rows it needs, so it can also run alone or in another order. The look-ups
// rebuild their keys from a counter by the same rules that made the rows, and a miss ends the
// benchmark with an error. `BM_MapAnchor` uses the same contract keys without the database, as the
// figure to compare with.
constexpr int kContracts = 10000;

std::vector<fc::ContractModel> makeContracts() {
    std::vector<fc::ContractModel> list;
    list.reserve(kContracts);
    for (int i = 0; i < kContracts; ++i) {
        fc::ContractModel c;
        // The number is not padded, and the look-ups build "cu" + number the same way; a change of
        // format here has to be made there too.
        std::string n = std::to_string(i);
        c.contractId = "id" + n;
        c.contractCode = "cu" + n;
        c.contractName = "沪铜" + n;
        c.contractShowCode = "CU" + n;
        c.contractShortCode = "cu" + n;
        c.deliveryDate = "2024-05-15";
        // Twelve contracts in a row share a product: 0 to 11 have p0, 12 to 23 have p1. The first
        // of each twelve is the main one.
        c.productId = "p" + std::to_string(i / 12);
        c.productCode = "cu";
        c.productName = "沪铜";
        c.exchangeId = "SHFE";
        c.currencyId = "CNY";
        c.currencyName = "人民币";
        c.multiple = 5;
        c.precisions = 2;
        c.tickSize = "10";
        c.timeList = "09:00-10:15,10:30-11:30,13:30-15:00,21:00-01:00";
        c.winterTimeList = c.timeList;
        c.isMain = i % 12 == 0;
        list.push_back(std::move(c));
    }
    return list;
}

// A database in its own temporary folder, removed at exit.
struct BenchDB {
    // `dir` is declared before `db`, so it is set first, and the comma expression creates the
    // folder before the database file in it is opened. The process id keeps runs at the same time
    // apart.
    BenchDB()
        : dir(std::filesystem::temp_directory_path() /
              ("fc-contract-bench-" + std::to_string(::getpid()))),
          db((std::filesystem::create_directories(dir), dir / "db.sqlite3")) {
        db.createTables(fc::referenceTables());
    }
    ~BenchDB() {
        // With an error code, a folder that can't be removed is ignored and doesn't throw out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    fc::DB db;
};

BenchDB& bench() {
    static BenchDB b;
    return b;
}

const std::vector<fc::ContractModel>& contracts() {
    // Built once, so each replacement writes the same records and `BM_MapAnchor` holds the same
    // keys as the table.
    static const auto list = makeContracts();
    return list;
}

// Whole division gives 833, so the stored ids are p0 to p832. The commodity look-up takes its
// number modulo this constant and stays within them.
constexpr int kCommodities = kContracts / 12;
constexpr int kExchanges = 8;

// The commodities of the contracts above, and the exchanges, once.
bool fillCommoditiesAndExchanges() {
    // The lambda runs on the first call only. Its outcome is kept, so after a failure later calls
    // return false without another try.
    static const bool filled = [] {
        std::vector<fc::CommodityModel> commodities(kCommodities);
        for (int i = 0; i < kCommodities; ++i) {
            commodities[static_cast<std::size_t>(i)].productId = "p" + std::to_string(i);
            // The exchange follows from the commodity's number: p10 belongs to E2 (10 % 8).
            // `BM_FindCommodityByCode` derives the pair by the same rule.
            commodities[static_cast<std::size_t>(i)].exchangeId =
                "E" + std::to_string(i % kExchanges);
            commodities[static_cast<std::size_t>(i)].productName = "沪铜";
        }
        std::vector<fc::ExchangeModel> exchanges;
        for (int i = 0; i < kExchanges; ++i) {
            exchanges.push_back({"E" + std::to_string(i), "E" + std::to_string(i), "交易所"});
        }
        return bench()
            .db
            .transaction([&](fc::db::Connection& c) -> fc::Result<void> {
                if (auto r = fc::CommodityModel::replaceRows(c, commodities); !r) return r;
                return fc::ExchangeModel::replaceRows(c, exchanges);
            })
            .has_value();
    }();
    return filled;
}

bool replaceContracts() {
    auto r = bench().db.transaction(
        [](fc::db::Connection& c) { return fc::ContractModel::replaceRows(c, contracts()); });
    return r.has_value();
}

void BM_ReplaceContractTable(benchmark::State& state) {
    for (auto _ : state) {
        if (!replaceContracts()) {
            state.SkipWithError("replacement failed");
            return;
        }
    }
    // Lets the report give contracts per second as well as the time of a whole replacement.
    state.SetItemsProcessed(state.iterations() * kContracts);
}
BENCHMARK(BM_ReplaceContractTable)->Unit(benchmark::kMillisecond);

// The look-up by code that the trade lists and order notices make for every row.
void BM_FindContractByCode(benchmark::State& state) {
    if (!replaceContracts()) {
        state.SkipWithError("replacement failed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 10,000, so the keys jump about (0, 7919, 5838, 3757, ...) and
        // each code comes up once before one repeats. The product is taken in 64 bits because it
        // would pass the range of a 32-bit int from i = 271,182 on.
        auto found = fc::ContractModel::findByCode(
            "cu" + std::to_string(std::int64_t{i} * 7919 % kContracts), bench().db);
        if (!found) {
            state.SkipWithError("contract not found");
            return;
        }
        benchmark::DoNotOptimize(found);
        ++i;
    }
}
BENCHMARK(BM_FindContractByCode)->Unit(benchmark::kMicrosecond);

// The anchor of the look-up by code: the same keys in a hash map of the shared records, the
// least any look-up in memory costs. Compare the look-ups above to it, run in the same process.
void BM_MapAnchor(benchmark::State& state) {
    std::unordered_map<std::string, std::shared_ptr<const fc::ContractModel>> byCode;
    for (const auto& c : contracts()) {
        // The records are copied into the map before the loop, so only the look-up is timed.
        byCode.emplace(c.contractCode, std::make_shared<const fc::ContractModel>(c));
    }
    int i = 0;
    for (auto _ : state) {
        // The key string is built inside the timing, as in the database look-ups, so that cost is
        // on both sides of the comparison.
        auto found = byCode.find("cu" + std::to_string(std::int64_t{i} * 7919 % kContracts));
        if (found == byCode.end()) {
            state.SkipWithError("contract not found");
            return;
        }
        // Copying the pointer adds the reference count's cost, as for a caller that keeps the
        // record.
        std::shared_ptr<const fc::ContractModel> copy = found->second;
        benchmark::DoNotOptimize(copy);
        ++i;
    }
}
BENCHMARK(BM_MapAnchor)->Unit(benchmark::kMicrosecond);

// The contracts whose code matches, through a filter: a statement of the database every time.
void BM_QueryContractsByCode(benchmark::State& state) {
    if (!replaceContracts()) {
        state.SkipWithError("replacement failed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        auto found = fc::ContractModel::query(
            fc::db::Filter("contractCode",
                           "cu" + std::to_string(std::int64_t{i} * 7919 % kContracts)),
            bench().db);
        // Codes are unique in the table, so no row and more than one row both count as failure.
        if (found.size() != 1) {
            state.SkipWithError("contract not found");
            return;
        }
        benchmark::DoNotOptimize(found);
        ++i;
    }
}
BENCHMARK(BM_QueryContractsByCode)->Unit(benchmark::kMicrosecond);

void BM_FindCommodityByCode(benchmark::State& state) {
    if (!fillCommoditiesAndExchanges()) {
        state.SkipWithError("filling failed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // 7919 and 833 share no factor either, so all commodities are visited. For i = 1 the
        // number is 422, which asks for p422 in E6 (422 % 8).
        const auto p = static_cast<int>(std::int64_t{i} * 7919 % kCommodities);
        auto found = fc::CommodityModel::find("p" + std::to_string(p),
                                              "E" + std::to_string(p % kExchanges), bench().db);
        if (!found) {
            state.SkipWithError("commodity not found");
            return;
        }
        benchmark::DoNotOptimize(found);
        ++i;
    }
}
BENCHMARK(BM_FindCommodityByCode)->Unit(benchmark::kMicrosecond);

void BM_FindExchangeByCode(benchmark::State& state) {
    if (!fillCommoditiesAndExchanges()) {
        state.SkipWithError("filling failed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // With eight exchanges the keys simply go round, E0 to E7 and back to E0.
        auto found = fc::ExchangeModel::find("E" + std::to_string(i % kExchanges), bench().db);
        if (!found) {
            state.SkipWithError("exchange not found");
            return;
        }
        benchmark::DoNotOptimize(found);
        ++i;
    }
}
BENCHMARK(BM_FindExchangeByCode)->Unit(benchmark::kMicrosecond);

}  // namespace
