/*
 * Drives updates of the exchange, commodity and contract tables against a fake broker and checks
 * what the tables, toasts and progress steps hold afterwards. Every test starts from one old row
 * per table and a broker that gives good answers, then starts an update and waits for its
 * completion callback. The contracts are requested exchange by exchange, so which requests go out
 * depends on the exchanges answer. A failed fetch or write must leave all old rows in place,
 * whereas an exchanges answer without data is a success that keeps the stored exchanges and
 * contracts.
 */
#include "store/contracts_data_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "model/reference_tables.h"
#include "net/broker_fixture.h"
#include "net/service_links.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using namespace fc::testing;
using ::testing::ElementsAre;
using Obj = boost::json::object;
using Arr = boost::json::array;

// The same paths set the broker's answers, tell the handler which request it has, and pick out the
// recorded requests in the checks.
constexpr const char* kExchanges = "/tradeExchanges/queryAllTradeExchangesList";
constexpr const char* kCommodities = "/tradeProductInfo/queryAllTradeProductInfoList";
constexpr const char* kContracts = "/tradeContractInfo/queryAllTradeContractInfoAndProductList";

Obj contract(const std::string& id, const std::string& exchangeId, bool isMain = false) {
    return Obj{
        {"contractId", id}, {"contractCode", id}, {"exchangeId", exchangeId}, {"isMain", isMain}};
}

// Error code 0 stands for success; a refusal passes another code together with the message the
// user is to see.
broker::RestAnswer answer(boost::json::value data, int errorCode = 0, std::string message = {}) {
    broker::RestAnswer a;
    a.data = std::move(data);
    a.errorCode = errorCode;
    a.message = std::move(message);
    return a;
}

class ContractsUpdateTest : public NetTest {
protected:
    // The failure test calls this again after each case to bring back the old rows and the good
    // answers, so every step has to work a second time on the same fixture.
    void SetUp() override {
        NetTest::SetUp();
        broker.chooseAccount();
        db.createTables(referenceTables());
        // Image name and text are joined into one string, image first, so a check can compare both
        // at once or look only at the "i.hud.error" prefix.
        screen.onImageToast = [this](const std::string& text, const std::string& image) {
            toasts.push_back(image + " " + text);
        };
        // On a repeated SetUp, emplace destroys the former scope before it makes the new one, so
        // two scopes do not overlap.
        links.emplace(ServiceLinks{.presenter = &screen});
        // What the tables held before.
        ASSERT_TRUE(db.transaction([](db::Connection& c) -> Result<void> {
            if (auto r = ExchangeModel::replaceRows(c, {ExchangeModel{"OLD", "OLD", "旧"}}); !r)
                return r;
            CommodityModel commodity;
            commodity.productId = "old";
            if (auto r = CommodityModel::replaceRows(c, {commodity}); !r) return r;
            ContractModel oldContract;
            oldContract.contractId = "old1";
            oldContract.exchangeId = "OLD";
            return ContractModel::replaceRows(c, {oldContract});
        }));
        // The provider is made after the old rows are in, and a repeated SetUp replaces it with a
        // new one.
        provider = ContractsDataProvider::create(db, platform::MainLoop::shared());
        broker->setAnswer(kExchanges,
                          answer(Arr{Obj{{"exchangeId", "SHFE"}}, Obj{{"exchangeId", "DCE"}}}));
        broker->setAnswer(kCommodities, answer(Arr{Obj{{"productId", "au"}}}));
        // The contracts need a handler because their answer depends on the exchange id in the
        // request body. Returning nullopt leaves the other paths to the answers set above.
        broker->setRestHandler(
            [](const broker::RecordedRequest& r) -> std::optional<broker::RestAnswer> {
                if (r.path != kContracts) return std::nullopt;
                const auto id =
                    std::string(boost::json::parse(r.body).at("exchangeId").as_string());
                // DCE has one contract, the main one m2501. SHFE gets au2502, which is not a main
                // contract, and au2504, which is, so a finished update stores three contracts.
                if (id == "DCE") return answer(Arr{contract("m2501", "DCE", true)});
                return answer(Arr{contract("au2502", id), contract("au2504", id, true)});
            });
    }
    // Runs an update to its end; the completion's error.
    std::optional<Error> run(bool silent = true) {
        // The result arrives through the callback, so this waits until it has fired. The error
        // stays empty on success, which is why the tests read EXPECT_FALSE(run()) as "the update
        // went well".
        bool done = false;
        std::optional<Error> error;
        provider->updateAll([this](const std::string& s) { steps.push_back(s); }, silent,
                            [&](Result<void> r) {
                                done = true;
                                if (!r) error = r.error();
                            });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return error;
    }
    std::vector<std::string> contractIds() {
        std::vector<std::string> ids;
        for (const auto& c : ContractModel::query(std::nullopt, db)) ids.push_back(c->contractId);
        return ids;
    }
    std::size_t exchangeCount() { return ExchangeModel::all(db).size(); }

    BrokerThread broker;
    // Members are destroyed in reverse order: db closes before the folder holding its file goes,
    // and links ends its scope while screen, which it points to, still exists.
    TempDir dir;
    DB db{dir.path() / "db.sqlite3"};
    std::shared_ptr<ContractsDataProvider> provider;
    std::vector<std::string> toasts, steps;
    testing::RecordingPresenter screen;
    std::optional<ServiceLinksScope> links;
};

TEST_F(ContractsUpdateTest, ReplacesTheThreeTablesAndAnswersDrawerEntries) {
    EXPECT_FALSE(run(false));
    // The old row is gone, and the contracts of both exchanges are there in the order of the
    // requests, SHFE before DCE.
    EXPECT_THAT(contractIds(), ElementsAre("au2502", "au2504", "m2501"));
    EXPECT_EQ(exchangeCount(), 2u);
    EXPECT_EQ(CommodityModel::listOfExchange(std::nullopt, db).at(0)->productId, "au");
    EXPECT_THAT(toasts, ElementsAre("i.hud.success 码表更新完成"));
    EXPECT_THAT(steps, ElementsAre("正在加载交易所列表", "正在加载品种列表", "正在加载合约..."));
    // The exchanges one after another, each with its id and without a token.
    const auto requests = broker->requests(kContracts);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(boost::json::parse(requests[0].body).at("exchangeId"), "SHFE");
    EXPECT_FALSE(requests[0].header("token"));

    auto ids = [](const std::vector<std::shared_ptr<const ContractModel>>& list) {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c->contractId);
        return out;
    };
    EXPECT_TRUE(provider->contractsOfExchange(ExchangeModel::watchlist()).empty());
    // Both main entries pick the contracts flagged isMain across all exchanges: au2504 and m2501
    // have the flag, au2502 does not.
    EXPECT_THAT(ids(provider->contractsOfExchange(ExchangeModel::mainContracts())),
                ElementsAre("au2504", "m2501"));
    EXPECT_THAT(ids(provider->contractsOfExchange(ExchangeModel::mainSeries())),
                ElementsAre("au2504", "m2501"));
    auto dce = std::make_shared<const ExchangeModel>(ExchangeModel{"DCE", "DCE", "大商所"});
    EXPECT_THAT(ids(provider->contractsOfExchange(dce)), ElementsAre("m2501"));
    // A fresh entry that merely bears the main entry's name is an exchange with an empty id.
    auto lookalike = std::make_shared<const ExchangeModel>(ExchangeModel{"", "", "主力合约"});
    // The special entries are not recognised by their name. This one is looked up by its empty id,
    // which no contract has, so the list is empty.
    EXPECT_TRUE(provider->contractsOfExchange(lookalike).empty());

    // A silent success shows nothing.
    toasts.clear();
    EXPECT_FALSE(run(true));
    EXPECT_TRUE(toasts.empty());
}

// The look-up by code is made again by the update itself: right after it, look-ups find the new
// table without reading it (the rows removed behind the table caches' back show that).
TEST_F(ContractsUpdateTest, LookUpsByCodeRightAfterAnUpdateFindTheNewTable) {
    // Looking up before the update makes the old table known to the look-up. If the update left
    // that state alone, the empty code would still be found and au2502 still be missing.
    ASSERT_TRUE(ContractModel::findByCode("", db));  // the old contract, which has no code
    EXPECT_FALSE(ContractModel::findByCode("au2502", db));
    EXPECT_FALSE(run());
    // Plain SQL removes the rows without telling the caches, so a look-up that went back to the
    // table would find nothing.
    ASSERT_TRUE(db.execute(R"(DELETE FROM "contracts")"));
    EXPECT_FALSE(ContractModel::findByCode("", db));
    for (const char* code : {"au2502", "au2504", "m2501"}) {
        auto found = ContractModel::findByCode(code, db);
        ASSERT_TRUE(found) << code;
        EXPECT_EQ(found->contractId, code);
    }
}

TEST_F(ContractsUpdateTest, AnyFailureKeepsEveryTableAndIsReportedOnce) {
    struct Case {
        const char* what;
        const char* path;
        broker::RestAnswer answer;
    };
    // These answers fail at different depths: no reply at all, a body that is not JSON, valid JSON
    // of the wrong kind, and a proper envelope that carries an error code.
    broker::RestAnswer dropped;
    dropped.drop = true;
    const auto refused = answer(nullptr, 1001, "系统繁忙");
    broker::RestAnswer undecodable;
    undecodable.rawBody = "<html>";
    const auto wrongKind = answer(Obj{{"not", "a list"}});
    const std::vector<Case> cases{
        {"error envelope for the exchanges", kExchanges, refused},
        {"error envelope for the commodities", kCommodities, refused},
        {"lost connection for the contracts", kContracts, dropped},
        {"undecodable contracts", kContracts, undecodable},
        {"contracts of the wrong kind", kContracts, wrongKind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only one path is spoiled and the other two still answer well. In the contracts cases the
        // exchanges and commodities have good answers, yet none of that may show in the tables.
        broker->setAnswer(c.path, c.answer);
        toasts.clear();
        const auto error = run(false);
        EXPECT_TRUE(error);
        EXPECT_THAT(contractIds(), ElementsAre("old1"));
        EXPECT_EQ(ExchangeModel::all(db).at(0)->exchangeId, "OLD");
        EXPECT_EQ(CommodityModel::listOfExchange(std::nullopt, db).at(0)->productId, "old");
        ASSERT_EQ(toasts.size(), 1u);
        // Calling rfind with position 0 tests for a prefix: it gives 0 only when the toast starts
        // with the error image.
        EXPECT_EQ(toasts[0].rfind("i.hud.error ", 0), 0u);
        SetUp();  // the answers of a good update again
    }
    broker->setAnswer(kExchanges, refused);
    // The broker's own message becomes the error's description and also the toast text. The silent
    // flag, true by default here, hides the success toast but not this one.
    EXPECT_EQ(run()->description(), "系统繁忙");
    EXPECT_EQ(toasts.back(), "i.hud.error 系统繁忙");  // also when silent
}

TEST_F(ContractsUpdateTest, OneUpdateAtATimeAndAFailedWriteIsAFailure) {
    // Stalling the broker keeps the first update under way while the second call arrives. Both
    // completions must fire, yet a single exchanges request shows that the second call started no
    // update of its own.
    broker->setStalled(true);
    int completions = 0;
    provider->updateAll({}, true, [&](Result<void>) { ++completions; });
    provider->updateAll({}, true, [&](Result<void>) { ++completions; });
    EXPECT_TRUE(provider->isUpdating());
    broker->setStalled(false);
    ASSERT_TRUE(waitUntil([&] { return completions == 2; }));
    EXPECT_EQ(broker->requests(kExchanges).size(), 1u);

    // A write that fails rolls the three tables back and is reported.
    ASSERT_TRUE(db.execute(
        R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "contracts" WHEN NEW."contractId" = 'm2501' )"
        R"(BEGIN SELECT RAISE(ABORT, 'refused'); END)"));
    // The first update has already stored two exchanges, so one old row is put back. After the
    // refused insert of m2501 the count must again be 1; a count of 2 would mean the exchanges
    // were kept although the contracts failed.
    ASSERT_TRUE(db.transaction([](db::Connection& c) {
        return ExchangeModel::replaceRows(c, {ExchangeModel{"OLD", "OLD", "旧"}});
    }));
    toasts.clear();
    EXPECT_TRUE(run(false));
    EXPECT_EQ(exchangeCount(), 1u);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].rfind("i.hud.error", 0), 0u);
}

TEST_F(ContractsUpdateTest, AnExchangesAnswerWithoutDataKeepsTheStoredContracts) {
    broker->setAnswer(kExchanges, answer(nullptr));
    EXPECT_FALSE(run());
    EXPECT_THAT(contractIds(), ElementsAre("old1"));
    EXPECT_EQ(exchangeCount(), 1u);
    // With no exchange list there is nothing to ask contracts for, so no request goes out. The
    // commodities do not depend on it and are replaced, as "au" shows.
    EXPECT_TRUE(broker->requests(kContracts).empty());
    EXPECT_EQ(CommodityModel::listOfExchange(std::nullopt, db).at(0)->productId, "au");

    // An empty list empties the exchanges and the contracts.
    broker->setAnswer(kExchanges, answer(Arr{}));
    EXPECT_FALSE(run());
    EXPECT_TRUE(contractIds().empty());
    EXPECT_EQ(exchangeCount(), 0u);
}

}  // namespace
}  // namespace fc
