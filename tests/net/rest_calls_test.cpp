/*
 * Runs the app's REST calls against a test broker whose answers are scripted per path, then checks
 * the three traces a call leaves: the request the broker recorded, the result or callback the
 * caller gets, and the rows or trade log lines written locally. A test sets the answer first,
 * makes the call, waits for its outcome and then looks at the recorded body. The logged-in user,
 * the server clock, the trade log and the service links are shared by the whole process, so the
 * fixture or a scope object puts them in place for one test at a time. Three kinds of answer
 * recur: accepted (code 0), refused (another code) and dropped.
 */
#include "net/rest_calls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/json/parse.hpp>
#include <fstream>

#include "broker_fixture.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "model/reference_tables.h"
#include "net/service_links.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "support/frozen_clock.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

namespace fc {

// Stands in fc itself because googletest finds it through the argument's namespace, and that
// lookup does not see into the unnamed namespace below. With it, a failed comparison prints the
// four fields instead of raw bytes.
void PrintTo(const WatchlistModel& w, std::ostream* os) {
    *os << "{" << w.id << ", " << w.contractId << ", " << w.isMainConnection << ", " << w.userId
        << "}";
}

namespace {

using namespace std::chrono_literals;
using Envelope = ResponseModel<EmptyModel>;
using testing::advanceClock;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing::settle;
using testing::waitUntil;

// logIn puts it into the user and body() expects it back in the request header, so both must use
// this one constant.
constexpr const char* kToken = "T0KEN-REST";

// Bodies are compared as JSON values, so neither the order of keys nor white space matters.
// Malformed or empty text throws, which fails the test.
boost::json::value parse(std::string_view text) {
    return boost::json::parse(text);
}

// Without the third argument the answer carries a null data field, which is how the tests script a
// reply without entries.
broker::RestAnswer reply(int errorCode, std::string message, boost::json::value data = nullptr) {
    broker::RestAnswer a;
    a.errorCode = errorCode;
    a.message = std::move(message);
    a.data = std::move(data);
    return a;
}

// Stands for a lost answer: the caller gets a failed result that has no server code or message to
// compare with.
broker::RestAnswer dropped() {
    broker::RestAnswer a;
    a.drop = true;
    return a;
}

// Keeps the four identifying texts apart, since deletion picks one of them: in the test below "cu"
// is the product code, "cu2406" the contract code, and "3" the contract's own id.
ContractModel contract(std::string id, std::string code, std::string productId,
                       std::string productCode, bool isMain) {
    ContractModel c;
    c.contractId = std::move(id);
    c.contractCode = std::move(code);
    c.productId = std::move(productId);
    c.productCode = std::move(productCode);
    c.exchangeId = "SHFE";
    c.isMain = isMain;
    return c;
}

// The newest line of the shared trade log.
std::string lastTradeLogLine() {
    auto& log = TradeLog::shared();
    // An entry may still be on its way to the file when the call under test returns, so reading
    // without this wait could give the line before it.
    log.waitUntilWritten();
    const auto files = log.logFiles();
    // An empty text makes the EndsWith checks fail with a readable message, where front() on an
    // empty list would be undefined.
    if (files.empty()) return {};
    std::ifstream in(files.front().url);
    std::string last;
    // getline does not report an extra empty line after the final line break, so what remains is
    // the last entry itself.
    for (std::string line; std::getline(in, line);) last = line;
    return last;
}

// Gives each test a broker with an account chosen, a logged-in user and an empty database of its
// own.
class RestCallsTest : public testing::NetTest {
protected:
    RestCallsTest() : db_(dir_.path() / "db.sqlite3") { db_.createTables(referenceTables()); }

    void SetUp() override {
        NetTest::SetUp();
        // The server clock outlives a test, so a time set by an earlier one would otherwise decide
        // which settlement day is asked for.
        TimeServer::shared().reset();
        broker_.chooseAccount();
        logIn(kToken);
    }
    void TearDown() override {
        TimeServer::shared().reset();
        NetTest::TearDown();
    }

    // Replaces the whole user, so a test can change the token midway. An empty token gives a user
    // who is logged in but has nothing to send.
    void logIn(std::string token) {
        auto user = std::make_shared<UserInfo>();
        user->token = std::move(token);
        user->userId = "u1";
        user->loginName = "trader";
        Env::setUserInfo(user);
    }

    // An answer stays in force for later requests to the same path until it is replaced: the
    // awaitable stop loss test sets one for three calls. Set it before the call that should get
    // it.
    void answer(API api, broker::RestAnswer a) {
        broker_->setAnswer(std::string(path(api)), std::move(a));
    }

    // The list grows over the whole test, so a second call's request is found at position 2, not
    // at 1 again.
    std::vector<broker::RecordedRequest> requests(API api) { return broker_->requests(path(api)); }

    // Waits for the n-th request of the operation and gives its body; checks the token.
    boost::json::value body(API api, std::size_t n = 1) {
        // An ASSERT cannot be used in a function that returns a value, so a time-out is noted here
        // and the size check below returns null before the index could run past the end.
        EXPECT_TRUE(waitUntil([&] { return requests(api).size() >= n; })) << path(api);
        const auto r = requests(api);
        if (r.size() < n) return nullptr;
        EXPECT_EQ(r[n - 1].method, "POST");
        EXPECT_EQ(r[n - 1].header("token"), kToken);
        return parse(r[n - 1].body);
    }

    // Runs an awaitable call to its end from an ordinary test. An empty optional means that no
    // result came within the wait, so callers check first the optional and then the result inside
    // it.
    std::optional<Result<Envelope>> run(boost::asio::awaitable<Result<Envelope>> call) {
        std::optional<Result<Envelope>> out;
        boost::asio::co_spawn(platform::MainLoop::shared().context(), std::move(call),
                              [&](std::exception_ptr, Result<Envelope> r) { out = std::move(r); });
        waitUntil([&] { return out.has_value(); });
        return out;
    }

    // A failed ASSERT leaves just this helper; the test that called it is marked as failed but
    // goes on.
    void storeContracts(const std::vector<ContractModel>& list) {
        ASSERT_TRUE(db_.transaction(
            [&](db::Connection& c) { return ContractModel::replaceRows(c, list); }));
    }

    testing::BrokerThread broker_;
    testing::TempDir dir_;
    // Declared after dir_, so the directory exists before the database file is opened, and the
    // database is closed before the directory object goes.
    DB db_;
};

TEST_F(RestCallsTest, AddingStoresTheServersEntryOnlyWhenTheServerAccepts) {
    // Returns the outer optional so that "no callback yet" can be told from a callback with an
    // error.
    const auto add = [&](const std::string& key, bool mainSeries) {
        std::optional<Result<Accepted<WatchlistModel>>> out;
        addWatchlist(
            key, mainSeries, [&](Result<Accepted<WatchlistModel>> r) { out = std::move(r); }, db_);
        waitUntil([&] { return out.has_value(); });
        return out;
    };

    answer(API::addWatchlist,
           reply(0, "添加成功",
                 parse(R"({"id":"88","contractId":"cu","isMainConnection":1,"userId":"u1"})")));
    auto added = add("cu", true);
    EXPECT_EQ(body(API::addWatchlist), parse(R"({"contractId":"cu","isMainConnection":1})"));
    ASSERT_TRUE(added && *added);
    // The id and the user come from the answer alone, since the request carried just the contract
    // and the flag. The row is thus the server's entry and not one made up locally.
    const WatchlistModel stored{"88", "cu", 1, "u1"};
    EXPECT_EQ((*added)->data, stored);
    EXPECT_EQ((*added)->message, "添加成功");

    // A refusal that still carries an entry stores nothing: it is the server's error.
    answer(API::addWatchlist,
           reply(1, "自选已满",
                 parse(R"({"id":"89","contractId":"al2405","isMainConnection":0,"userId":"u1"})")));
    auto refused = add("al2405", false);
    EXPECT_EQ(body(API::addWatchlist, 2), parse(R"({"contractId":"al2405","isMainConnection":0})"));
    ASSERT_TRUE(refused);
    ASSERT_FALSE(*refused);
    EXPECT_EQ(refused->error(), serverError(1, "自选已满"));

    answer(API::addWatchlist, dropped());
    auto lost = add("zn2405", false);
    ASSERT_TRUE(lost);
    ASSERT_FALSE(*lost);
    // With no answer there is no server text to expect, so it is enough that the error has some
    // description to show.
    EXPECT_FALSE(lost->error().description().empty());

    // Covers all three calls at once: the accepted entry is there, and neither the refused nor the
    // lost one left a row.
    EXPECT_THAT(WatchlistModel::list(db_), ElementsAre(stored));
}

TEST_F(RestCallsTest, DeletingRemovesTheRowOnlyWhenTheServerAccepts) {
    const auto main = contract("3", "cu2406", "p-cu", "cu", true);
    storeContracts({main});
    // The two rows belong to the same contract, one as the main series under the product code and
    // one under the contract code, so a deletion that mixed them up would show.
    ASSERT_TRUE(WatchlistModel::insert({"1", "cu", 1, "u1"}, db_));
    ASSERT_TRUE(WatchlistModel::insert({"2", "cu2406", 0, "u1"}, db_));

    std::optional<Result<Accepted<EmptyModel>>> out;
    const auto done = [&](Result<Accepted<EmptyModel>> r) { out = std::move(r); };

    answer(API::deleteWatchlist, reply(1, "删除失败"));
    // The flag chooses the key: true sends the product code "cu", and false, further down, the
    // contract code "cu2406".
    deleteWatchlist(main, true, done, db_);
    ASSERT_TRUE(waitUntil([&] { return out.has_value(); }));
    EXPECT_EQ(body(API::deleteWatchlist), parse(R"({"contractId":"cu"})"));
    ASSERT_FALSE(*out);
    EXPECT_EQ(out->error(), serverError(1, "删除失败"));
    EXPECT_EQ(WatchlistModel::list(db_).size(), 2u);

    answer(API::deleteWatchlist, reply(0, "删除成功"));
    // Without this the next wait would end at once on the old refusal.
    out.reset();
    deleteWatchlist(main, false, done, db_);
    ASSERT_TRUE(waitUntil([&] { return out.has_value(); }));
    EXPECT_EQ(body(API::deleteWatchlist, 2), parse(R"({"contractId":"cu2406"})"));
    ASSERT_TRUE(*out);
    EXPECT_EQ((*out)->message, "删除成功");
    EXPECT_THAT(WatchlistModel::list(db_), ElementsAre(WatchlistModel{"1", "cu", 1, "u1"}));
}

TEST_F(RestCallsTest, TheWatchlistQueryReplacesTheRowsOnlyWithAnAcceptedAnswer) {
    // A row the server does not list, so that replacing can be told from adding.
    ASSERT_TRUE(WatchlistModel::insert({"0", "old", 0, "u1"}, db_));
    const auto fetch = [&] {
        std::optional<Result<std::vector<WatchlistModel>>> out;
        fetchWatchlist([&](Result<std::vector<WatchlistModel>> r) { out = std::move(r); }, db_);
        waitUntil([&] { return out.has_value(); });
        return out;
    };
    // No contract is stored in this test, so the entries must be kept even though no local
    // contract matches them.
    answer(API::watchlist, reply(0, "", parse(R"([
        {"id":"7","contractId":"zz9999","isMainConnection":0,"userId":"u1"},
        {"id":"8","contractId":"p-cu","isMainConnection":1,"userId":"u1"}])")));
    const std::vector<WatchlistModel> entries{{"7", "zz9999", 0, "u1"}, {"8", "p-cu", 1, "u1"}};
    auto fetched = fetch();
    ASSERT_TRUE(fetched && *fetched);
    EXPECT_EQ(**fetched, entries);  // in the server's order
    EXPECT_EQ(WatchlistModel::list(db_), entries);
    // Reads the request directly because body() parses JSON and this query is sent with an empty
    // body.
    const auto sent = requests(API::watchlist);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("token"), kToken);
    EXPECT_EQ(sent[0].body, "");

    // A refusal, an answer without entries and no answer leave the rows as they are.
    answer(API::watchlist,
           reply(5, "请重新登录", parse(R"([{"id":"9","contractId":"x","userId":"u1"}])")));
    auto refused = fetch();
    ASSERT_TRUE(refused);
    ASSERT_FALSE(*refused);
    EXPECT_EQ(refused->error(), serverError(5, "请重新登录"));
    // Accepted but with null data: the caller gets an empty list as a success, yet the stored rows
    // are not cleared.
    answer(API::watchlist, reply(0, ""));
    auto empty = fetch();
    ASSERT_TRUE(empty && *empty);
    EXPECT_TRUE((*empty)->empty());
    answer(API::watchlist, dropped());
    auto lost = fetch();
    ASSERT_TRUE(lost);
    EXPECT_FALSE(*lost);
    EXPECT_EQ(WatchlistModel::list(db_), entries);
}

TEST_F(RestCallsTest, TheStatementOfTheDayBeforeIsPresentedUnlessConfirmed) {
    // Half an hour into 1 March of a leap year, so the day before is 29 February. This exercises
    // both the month's end and the leap day.
    ASSERT_TRUE(TimeServer::shared().update("2024-03-01 00:30:00:000"));
    std::vector<std::string> asked;
    bool confirmed = false;
    std::vector<std::pair<std::string, std::string>> presented;  // day, statement's login name
    // Holds references to the test's variables, so the test can flip the confirmed flag and read
    // the records while the object is installed.
    struct Statements : StatementConfirmations {
        std::vector<std::string>& asked;
        bool& confirmed;
        std::vector<std::pair<std::string, std::string>>& presented;
        Statements(std::vector<std::string>& a, bool& c,
                   std::vector<std::pair<std::string, std::string>>& p)
            : asked(a), confirmed(c), presented(p) {}
        bool isConfirmed(const std::string& day) override {
            asked.push_back(day);
            return confirmed;
        }
        void presentConfirmation(const std::string& day, const RspBalanceBill& bill) override {
            presented.emplace_back(day, bill.userLoginName);
        }
    } statements(asked, confirmed, presented);
    // Declared after the object it points to, so the link is taken back before that object is
    // destroyed.
    ServiceLinksScope links({.statements = &statements});
    answer(API::transactionStatements,
           reply(0, "", parse(R"({"userLoginName":"trader","settleTime":"2024-02-29"})")));

    checkSettlementConfirm();
    EXPECT_EQ(body(API::transactionStatements), parse(R"({"settleDate":"2024-02-29"})"));
    ASSERT_TRUE(waitUntil([&] { return !presented.empty(); }));
    EXPECT_THAT(presented,
                ElementsAre(std::pair{std::string("2024-02-29"), std::string("trader")}));
    EXPECT_THAT(asked, ElementsAre("2024-02-29"));

    // Confirmed, logged in without a token, or a refused answer: nothing is shown.
    confirmed = true;
    // The day counts as confirmed here, so no query may go out at all.
    checkSettlementConfirm();
    confirmed = false;
    // The flag is false again by now, which leaves the empty token as the one reason not to ask.
    logIn("");
    checkSettlementConfirm();
    settle();
    // Still the single request of the first check; settle() gave a stray one time to arrive.
    EXPECT_EQ(requests(API::transactionStatements).size(), 1u);

    logIn(kToken);
    answer(API::transactionStatements, reply(1, "无结算单"));
    checkSettlementConfirm();
    // Called for its wait: the refused answer must have been asked for before its effect, or lack
    // of one, can be judged.
    body(API::transactionStatements, 2);
    settle(300ms);
    EXPECT_EQ(presented.size(), 1u);
}

// Statement confirmations that note the days they are asked to present.
struct NotedConfirmations : StatementConfirmations {
    // isConfirmed is left to the base class, whose answer lets the query go out, as the waits for
    // a request in the next test show.
    void presentConfirmation(const std::string& day, const RspBalanceBill&) override {
        presented.push_back(day);
    }
    std::vector<std::string> presented;
};

TEST_F(RestCallsTest, AStatementStillWaitingGoesWithTheConfirmationsItWasFor) {
    ASSERT_TRUE(TimeServer::shared().update("2024-03-01 00:30:00:000"));
    answer(API::transactionStatements,
           reply(0, "", parse(R"({"userLoginName":"trader","settleTime":"2024-02-29"})")));
    // The app clock stands still, so the answer comes and its presentation waits.
    const fc::testing::FrozenClock frozen;
    // The pause is real time while the app clock is frozen, so the answer arrives but the delayed
    // presentation stays pending.
    auto askAndAnswer = [&](std::size_t n) {
        checkSettlementConfirm();
        body(API::transactionStatements, n);
        settle(300ms);
    };

    NotedConfirmations first;
    {
        ServiceLinksScope links({.statements = &first});
        askAndAnswer(1);
        EXPECT_TRUE(first.presented.empty());
        // One second on the app clock is enough to release the waiting statement.
        advanceClock(1s);
        EXPECT_THAT(first.presented, ElementsAre("2024-02-29"));
    }

    // Confirmations that go before the wait is over take their statement with them: the ones
    // installed after them are not asked to show it.
    NotedConfirmations second;
    {
        // Held by pointer so that it can be destroyed at a chosen moment, while its statement is
        // still waiting.
        auto leaving = std::make_unique<NotedConfirmations>();
        ServiceLinksScope links({.statements = leaving.get()});
        askAndAnswer(2);
        leaving.reset();
    }
    ServiceLinksScope links({.statements = &second});
    // The wait of the second statement ends here, with other confirmations installed than those it
    // was fetched for.
    advanceClock(1s);
    EXPECT_TRUE(second.presented.empty());
}

TEST_F(RestCallsTest, ReadingAMessageCompletesOnlyOnSuccess) {
    int completions = 0;
    answer(API::readMessage, reply(2, ""));
    markMessageRead("m1", [&] { ++completions; });
    // Also keeps the order: the answer may be changed to an accepting one only after the request
    // for m1 has reached the broker.
    EXPECT_EQ(body(API::readMessage), parse(R"({"id":"m1"})"));
    answer(API::readMessage, reply(0, ""));
    markMessageRead("m2", [&] { ++completions; });
    body(API::readMessage, 2);
    EXPECT_TRUE(waitUntil([&] { return completions > 0; }));
    // The wait above ends at the first completion; this leaves time for a second, unwanted one
    // before the count is checked.
    settle();
    EXPECT_EQ(completions, 1);
}

TEST_F(RestCallsTest, CreatingAStopLossShowsTheAnswerAndLogsTheOrder) {
    testing::RecordingPresenter screen;
    ServiceLinksScope links({.presenter = &screen});
    // References into the recorder, so they show what is added after this line.
    const auto& loading = screen.loadingTexts;
    const auto& toasts = screen.toasts;
    const int& hidden = screen.hideAlls;

    answer(API::addStopLoss, reply(0, "设置成功"));
    createStopLoss("rb2410", Direction::sell, "3650.5", TradeTimeCondition::perpetual, "3700", "",
                   2, std::nullopt);
    // Checked without waiting: the loading text is shown before createStopLoss returns.
    EXPECT_THAT(loading, ElementsAre(""));
    EXPECT_THAT(lastTradeLogLine(), EndsWith("|创建止盈止损单 - rb2410,空头,止损3700,2,永久有效"));
    // The empty take-profit price is sent as an empty text although the log entry leaves it out,
    // and without a floating loss the key is absent.
    EXPECT_EQ(body(API::addStopLoss),
              parse(R"({"contractId":"rb2410","direction":"S","latestPrice":"3650.5",
                        "timeConditionType":2,"triggerLossPrice":"3700","triggerProfitPrice":"",
                        "volume":2})"));
    ASSERT_TRUE(waitUntil([&] { return !toasts.empty(); }));
    EXPECT_THAT(toasts, ElementsAre("设置成功"));

    // A floating loss that is not a number is still sent; a lost answer hides the overlays.
    answer(API::addStopLoss, dropped());
    createStopLoss("rb2410", Direction::buy, "3650", TradeTimeCondition::tradingDay, "3600", "3700",
                   1, std::string("abc"));
    const auto sent = body(API::addStopLoss, 2);
    EXPECT_EQ(sent.at("floatLoss"), "abc");
    EXPECT_EQ(sent.at("direction"), "B");
    EXPECT_EQ(sent.at("timeConditionType"), 0);
    ASSERT_TRUE(waitUntil([&] { return hidden > 0; }));
    // The one toast is from the first call, so a lost answer shows none.
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(RestCallsTest, AwaitableStopLossSendsANumberAndOnlyASetFloatingLoss) {
    answer(API::addStopLoss, reply(5, "价格无效"));
    StopLossModel settings;
    settings.volume = 3;
    settings.stopLossPrice = "3600";
    settings.takeProfitPrice = "3700";
    settings.timeCondition = TradeTimeCondition::perpetual;
    // One floating loss text, whether its key belongs in the body, and the log entry expected
    // after the title.
    struct Case {
        std::string floatLoss;
        bool sent;
        std::string entry;
    };
    // Unlike the callback version above, this one leaves out a floating loss that is no number or
    // is zero, both from the body and from the log. "12.5" passes and appears in both.
    const std::vector<Case> cases = {
        {"abc", false, "rb2410,多头,止损3600,止盈3700,3,永久有效"},
        {"0", false, "rb2410,多头,止损3600,止盈3700,3,永久有效"},
        {"12.5", true, "rb2410,多头,止损3600,浮动12.5,止盈3700,3,永久有效"},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        settings.floatLoss = c.floatLoss;
        auto result = run(createStopLossAsync("rb2410", Direction::buy, 3650.5, settings));
        ASSERT_TRUE(result && *result) << c.floatLoss;
        EXPECT_EQ((*result)->errorCode, 5);  // handed back, not judged
        EXPECT_EQ((*result)->message, "价格无效");
        auto sent = body(API::addStopLoss, ++n).as_object();
        EXPECT_EQ(sent.at("latestPrice"), 3650.5);
        EXPECT_EQ(sent.contains("floatLoss"), c.sent) << c.floatLoss;
        if (c.sent) {
            // Sent as text, while the latest price in the same body is a number.
            EXPECT_EQ(sent.at("floatLoss"), boost::json::value(c.floatLoss));
        }
        // Already checked above; without it one expected body serves all three cases.
        sent.erase("floatLoss");
        EXPECT_EQ(boost::json::value(sent),
                  parse(R"({"contractId":"rb2410","direction":"B","latestPrice":3650.5,
                                  "timeConditionType":2,"triggerLossPrice":"3600",
                                  "triggerProfitPrice":"3700","volume":3})"));
        EXPECT_THAT(lastTradeLogLine(), EndsWith("|创建止盈止损单 - " + c.entry));
    }
}

TEST_F(RestCallsTest, ConditionOrdersSendThePayloadAfterLoggingIt) {
    ConditionOrderPayload payload;
    payload.contractId = "42";
    payload.direction = Direction::buy;
    payload.orderType = PriceType::marketPrice;
    payload.orderPrice = "0";
    payload.triggerPrice = "3650";
    payload.volume = 1;
    payload.timeConditionType = TradeTimeCondition::perpetual;
    // Loss and profit prices of "0" leave no trace in the log entries expected below.
    payload.dealLossTriggerPrice = "0";
    payload.dealProfitTriggerPrice = "0";
    payload.dealOrderType = "M";
    answer(API::addConditionOrder, reply(0, "ok"));
    answer(API::modifyConditionOrder, reply(3, "条件单已触发"));

    auto created = run(createConditionOrderAsync(payload));
    ASSERT_TRUE(created && *created);
    EXPECT_EQ(body(API::addConditionOrder), json::encode(payload));
    EXPECT_THAT(lastTradeLogLine(), EndsWith("|创建条件单 - 42,>=3650,买,1,市价,永久有效"));

    // Set only now, since a new order has no id yet; the modification must carry it, though its
    // log entry does not show it.
    payload.orderId = "1001";
    auto modified = run(modifyConditionOrderAsync(payload));
    ASSERT_TRUE(modified && *modified);
    // A refusal is still a successful result here: the caller gets the envelope and reads the code
    // itself.
    EXPECT_EQ((*modified)->errorCode, 3);
    const auto sent = body(API::modifyConditionOrder);
    EXPECT_EQ(sent, json::encode(payload));
    EXPECT_EQ(sent.at("orderId"), "1001");
    EXPECT_THAT(lastTradeLogLine(), EndsWith("|修改条件单 - 42,>=3650,买,1,市价,永久有效"));

    // A lost answer fails the call; the entry was written before the request went out.
    answer(API::deleteConditionOrder, dropped());
    auto deleted = run(deleteConditionOrderAsync("1001"));
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(*deleted);
    EXPECT_EQ(body(API::deleteConditionOrder), parse(R"({"orderId":"1001"})"));
    EXPECT_THAT(lastTradeLogLine(), EndsWith("|删除条件单 - 1001"));
}

}  // namespace
}  // namespace fc
