// Replacing the contract table with 10,000 contracts, as the code-table update does, and looking
// contracts up by code, as the lists and the order notices do.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "db/db.h"
#include "model/contract_model.h"
#include "model/reference_tables.h"

namespace {

constexpr int kContracts = 10000;

std::vector<fc::ContractModel> makeContracts() {
    std::vector<fc::ContractModel> list;
    list.reserve(kContracts);
    for (int i = 0; i < kContracts; ++i) {
        fc::ContractModel c;
        std::string n = std::to_string(i);
        c.contractId = "id" + n;
        c.contractCode = "cu" + n;
        c.contractName = "沪铜" + n;
        c.contractShowCode = "CU" + n;
        c.contractShortCode = "cu" + n;
        c.deliveryDate = "2024-05-15";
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
    BenchDB()
        : dir(std::filesystem::temp_directory_path() /
              ("fc-contract-bench-" + std::to_string(::getpid()))),
          db((std::filesystem::create_directories(dir), dir / "db.sqlite3")) {
        db.createTables(fc::referenceTables());
    }
    ~BenchDB() {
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
    static const auto list = makeContracts();
    return list;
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
    state.SetItemsProcessed(state.iterations() * kContracts);
}
BENCHMARK(BM_ReplaceContractTable)->Unit(benchmark::kMillisecond);

void BM_FindContractByCode(benchmark::State& state) {
    if (!replaceContracts()) {
        state.SkipWithError("replacement failed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        auto found = fc::ContractModel::query(
            fc::db::Filter("contractCode", "cu" + std::to_string(i * 7919 % kContracts)),
            bench().db);
        if (found.size() != 1) {
            state.SkipWithError("contract not found");
            return;
        }
        benchmark::DoNotOptimize(found);
        ++i;
    }
}
BENCHMARK(BM_FindContractByCode)->Unit(benchmark::kMicrosecond);

}  // namespace
