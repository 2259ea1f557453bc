// The broker list, user messages, exchange rates and the contract search.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/env.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "model/watchlist_model.h"
#include "store/company_data_provider.h"
#include "store/search_data_provider.h"
#include "store/store_fixture.h"
#include "store/user_message_provider.h"
#include "support/frozen_clock.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using namespace fc::testing;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Only the exact spelling "simulate" makes a broker a test one; leaving the type out gives a
// production broker.
AppConfig config(const char* name, const char* type = "") {
    AppConfig c;
    c.type = type;
    c.app.name = name;
    return c;
}

std::vector<std::string> names(const std::vector<CompanyModel>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.name);
    return out;
}

// The broker list is taken from Env when a load runs, not kept from construction, so replacing the
// list before the last load changes what that load announces.
TEST(CompanyDataProviderTest, ListsAndGroupsByInitial) {
    Env::setConfigList({config("中信期货"), config("Alpha"), config("浙商期货", "simulate"),
                        config("招商期货"), config("Test", "Simulate"), config("")});
    CompanyDataProvider provider;
    // What each load announced, in order: every broker, or the groups of one mode.
    struct Update {
        // Has a value only when every broker was announced, so it tells the two signals apart even
        // when groups is empty.
        std::optional<std::vector<CompanyModel>> all;
        std::vector<CompanyGroup> groups;
        bool insType = false;
    };
    std::vector<Update> updates;
    auto allSeen = provider.allCompaniesUpdated.connect([&](const std::vector<CompanyModel>& all) {
        updates.push_back({all, {}, false});
    });
    auto groupsSeen = provider.groupedCompaniesUpdated.connect(
        [&](const std::vector<CompanyGroup>& groups, bool insType) {
            updates.push_back({std::nullopt, groups, insType});
        });

    provider.loadCompanies(std::nullopt);
    // A load without a mode emits only the first signal: one update holding all six entries, the
    // blank name included.
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_TRUE(updates[0].all);
    EXPECT_EQ(updates[0].all->size(), 6u);
    EXPECT_THAT(names(provider.companiesOfTest()), ElementsAre("浙商期货"));

    provider.loadCompanies(false);
    ASSERT_EQ(updates.size(), 2u);
    ASSERT_FALSE(updates[1].all);
    // This refers into updates, whose storage may move when the next load appends to it, so every
    // use of it has to come before loadCompanies(true).
    const auto& groups = updates[1].groups;
    EXPECT_EQ(updates[1].insType, false);
    std::vector<std::string> initials;
    for (const auto& g : groups) initials.push_back(g.initial);
    // Upper case before lower case; "Simulate" with a capital is a production broker; a name
    // without pinyin comes last, under "#".
    EXPECT_THAT(initials, ElementsAre("A", "T", "z", "#"));
    // Within a group the configured order stays: 中信期货 was listed before 招商期货, although "zhao"
    // sorts before "zhong". 浙商期货 has the same initial but belongs to the other mode.
    EXPECT_THAT(names(groups[2].items), ElementsAre("中信期货", "招商期货"));
    EXPECT_THAT(names(groups.back().items), ElementsAre(""));

    Env::setConfigList({config("中信期货")});
    // The one broker left is a production one, so this mode has no groups. The signal still comes,
    // with an empty list.
    provider.loadCompanies(true);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_FALSE(updates[2].all);
    EXPECT_TRUE(updates[2].groups.empty());
    EXPECT_TRUE(updates[2].insType);
    // This test has no fixture to clean up after it, so it clears the process-wide configuration
    // itself.
    Env::reset();
}

// Data and error code are set independently, so a test can build an answer that has both.
ResponseModel<std::int64_t> count(std::int64_t n, std::int64_t errorCode = 0) {
    ResponseModel<std::int64_t> r;
    r.data = n;
    r.errorCode = errorCode;
    return r;
}

RspUserMessage message(const char* id, const char* title) {
    RspUserMessage m;
    m.id = id;
    m.messageTitle = title;
    return m;
}

// Members are built in the order they are declared and destroyed in reverse, so the clock is
// frozen before the provider and the rates exist and outlives them both.
class UserMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        screens.install();
        notes.watch(provider->unreadChanged, "noti.msg.unread");
        notes.watch(rates->ratesChanged, "noti.rates");
    }
    void TearDown() override { screens.uninstall(); }
    FrozenClock frozen;  // the 30 s repeat is checked a second before it is due
    ScreenRecorder screens;
    NotificationLog notes;
    std::shared_ptr<UserMessageProvider> provider =
        UserMessageProvider::create(platform::MainLoop::shared());
    std::shared_ptr<ExchangeRateProvider> rates = std::make_shared<ExchangeRateProvider>();
};

TEST_F(UserMessageTest, TheImportantNoticeComesOncePerLogin) {
    provider->handleUnreadCount(count(0));
    EXPECT_EQ(notes.posted.size(), 1u);
    provider->handleUnreadCount(count(5, 9));  // an error code with data still counts
    EXPECT_EQ(provider->unread(), 5);
    // The notice depends on the first answer alone. That was 0, so the later 5 raises the count
    // without showing a banner.
    EXPECT_TRUE(screens.banners.empty());
    // Logging out zeroes the count without an emit: the two posts checked below are those of the
    // two counts above.
    provider->loggedOut();
    EXPECT_EQ(provider->unread(), 0);
    provider->handleUnreadCount(Result<ResponseModel<std::int64_t>>(ResponseModel<std::int64_t>{}));
    EXPECT_EQ(notes.posted.size(), 2u);  // no data: nothing

    // A first answer of at least one shows the notice, once, and it never comes back.
    auto fresh = UserMessageProvider::create(platform::MainLoop::shared());
    // This provider's first answer is already 2, so the notice appears at once; the 3 that follows
    // must not add a second one.
    fresh->handleUnreadCount(count(2));
    fresh->handleUnreadCount(count(3));
    EXPECT_THAT(screens.banners, ElementsAre("重要消息提示"));
    fresh->bannerClosed(RspUserMessage{});
    // 31 s is past the 30 s after which a pushed message would be shown again.
    platform::MainLoop::shared().advance(31s);
    EXPECT_EQ(screens.banners.size(), 1u);
}

TEST_F(UserMessageTest, PushedBannersComeBackTwiceAndNeverAfterLogout) {
    // Has the same id as the pushed JSON below, so closing it counts as closing the pushed banner.
    const auto m = message("m1", "停牌通知");
    provider->handle(std::make_shared<const RspTrade>(
        R"({"code":"4000","data":{"id":"m1","messageTitle":"停牌通知"}})"));
    EXPECT_EQ(provider->unread(), 1);
    EXPECT_THAT(screens.banners, ElementsAre("停牌通知"));
    for (int shown = 2; shown <= 3; ++shown) {
        // The 30 s run from the closing, not from the showing. In the first pass there is still
        // one banner at 29 s and there are two at 30 s; the second pass goes from two to three.
        provider->bannerClosed(m);
        platform::MainLoop::shared().advance(29s);
        EXPECT_EQ(screens.banners.size(), static_cast<std::size_t>(shown - 1));
        platform::MainLoop::shared().advance(1s);
        EXPECT_EQ(screens.banners.size(), static_cast<std::size_t>(shown));
    }
    provider->bannerClosed(m);  // the third showing went away: done
    EXPECT_FALSE(provider->showings("m1"));
    platform::MainLoop::shared().advance(60s);
    EXPECT_EQ(screens.banners.size(), 3u);

    // A second push of the same id starts again at one; logout stops the repetition.
    provider->receiveMessage(m);
    provider->bannerClosed(m);
    // Pushed again while a repeat is still pending: the banner shows at once and the count
    // restarts at 1 instead of going on to 2.
    provider->receiveMessage(m);
    EXPECT_EQ(provider->showings("m1"), 1);
    provider->bannerClosed(m);
    provider->loggedOut();
    platform::MainLoop::shared().advance(31s);
    // Three showings from the first part and two from the direct receives make five; a repeat that
    // survived the logout would have made six.
    EXPECT_EQ(screens.banners.size(), 5u);
}

TEST_F(UserMessageTest, RatesKeepTheirBaseCurrency) {
    // Hides the fixture's pointer of the same name, so the calls below use the object directly.
    auto& rates = *this->rates;
    rates.clear();
    ResponseModel<std::vector<ExchangeRateModel>> answer;
    // Neither clearing an empty list nor an answer without data emits anything.
    rates.handleRates(answer);
    EXPECT_TRUE(notes.posted.empty());
    ExchangeRateModel usd, cny, hkd;
    usd.currency = "USD";
    cny.currency = "CNY";
    cny.isBaseCurrency = 1;
    hkd.currency = "HKD";
    hkd.isBaseCurrency = 1;
    answer.data = std::vector{usd, cny, hkd};
    // Two entries are flagged as base; the first in list order wins, so CNY is found before HKD.
    rates.handleRates(answer);
    EXPECT_EQ(rates.basicCurrency()->currency, "CNY");
    EXPECT_GT(rates.lastUpdate(), 0);
    // A new answer replaces the whole list, and the base currency goes with it: CNY is not
    // remembered once only USD is left.
    answer.data = std::vector{usd};
    rates.handleRates(answer);
    EXPECT_FALSE(rates.basicCurrency());
    rates.clear();
    EXPECT_TRUE(rates.rates().empty());
    // One post for each of the two answers that had data; the final clear adds none.
    EXPECT_THAT(notes.posted, ElementsAre("noti.rates", "noti.rates"));
}

// The members are ready before the constructor body runs, so the provider is built on a database
// that has no tables yet and has to pick up the contracts later. The folder is declared first
// because the database file lives in it, and the database comes before the provider that uses it.
class SearchTest : public ::testing::Test {
protected:
    SearchTest() {
        db.createTables(referenceTables());
        auto contract = [](const char* id, const char* name, const char* exchange, bool isMain) {
            ContractModel c;
            c.contractId = id;
            c.contractCode = id;
            c.contractName = name;
            c.exchangeId = exchange;
            c.isMain = isMain;
            return c;
        };
        EXPECT_TRUE(db.transaction([&](db::Connection& c) -> Result<void> {
            // A failed exchange insert returns its error from the transaction at once, and the
            // contracts are not tried.
            if (auto r = ExchangeModel::replaceRows(
                    c, {ExchangeModel{"SHFE", "SHFE", "上期所"}, ExchangeModel{"DCE", "DCE", ""}});
                !r)
                return r;
            // Contract x1 names an exchange that has no row, and no search below lists it, not
            // even one without text.
            return ContractModel::replaceRows(c, {contract("m2501", "豆粕2501", "DCE", true),
                                                  contract("au2502", "黄金2502", "SHFE", true),
                                                  contract("au2504", "黄金2504", "SHFE", false),
                                                  contract("x1", "孤儿", "NONE", true)});
        }));
    }
    ~SearchTest() override { Env::reset(); }
    // A null text becomes "no text", which is distinct from a blank string, although both list
    // everything.
    std::vector<std::string> found(const char* text, bool mainOnly = false,
                                   bool watchlistOnly = false) {
        provider.filter(text ? std::optional<std::string>(text) : std::nullopt, mainOnly,
                        watchlistOnly);
        std::vector<std::string> out;
        for (const auto& e : provider.filteredContracts()) out.push_back(e->code());
        return out;
    }
    TempDir dir;
    DB db{dir.path() / "db.sqlite3"};
    SearchDataProvidor provider{db};
};

TEST_F(SearchTest, WordsMatchNameCodeOrInitialsWithoutRegardToCase) {
    EXPECT_THAT(found(nullptr), ElementsAre("au2502", "au2504", "m2501"));  // exchange order
    EXPECT_THAT(found(" \t "), ElementsAre("au2502", "au2504", "m2501"));
    // The text is split at blanks and a contract must match every word: "AU" fits both gold
    // contracts, "2502" only one.
    EXPECT_THAT(found("AU 2502"), ElementsAre("au2502"));
    // "hj" comes from the pinyin of 黄金 (huang jin), and "04" is found inside 2504.
    EXPECT_THAT(found("hj  04"), ElementsAre("au2504"));  // initials, and a double space
    EXPECT_THAT(found("豆粕"), ElementsAre("m2501"));
    EXPECT_THAT(found("hj", true), ElementsAre("au2502"));
    EXPECT_TRUE(found(nullptr, false, true).empty());  // nobody logged in

    // The watchlist state is read once, for the logged-in user.
    auto user = std::make_shared<UserInfo>();
    user->userId = "u1";
    user->token = "t";
    Env::setUserInfo(user);
    WatchlistModel entry;
    entry.id = "w1";
    entry.contractId = "m2501";
    entry.userId = "u1";
    ASSERT_TRUE(WatchlistModel::insert(entry, db));
    // Built after the login and the insert, so its single read of the watchlist sees the new
    // entry; the fixture's provider had already filtered while nobody was logged in.
    SearchDataProvidor fresh{db};
    fresh.filter(std::nullopt, false, true);
    ASSERT_EQ(fresh.filteredContracts().size(), 1u);
    EXPECT_EQ(fresh.filteredContracts()[0]->code(), "m2501");
    EXPECT_TRUE(found(nullptr, false, true).empty());  // the first provider's list stays
}

}  // namespace
}  // namespace fc
