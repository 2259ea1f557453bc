/*
 * Follows price warnings from the stored rows through login and incoming quotes to the alert on
 * screen. Quotes are handed straight to the provider and the clock is advanced by hand to let its
 * throttle run. Results are read from several sides: the provider's list, the codes the hub wants,
 * the database, the recorded screens and the kinds of update announced. The provider depends on
 * the hub and the database, so it has to be released before them.
 */
#include "store/price_warning_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_events.h"
#include "model/env.h"
#include "net/hub_fixture.h"
#include "platform/user_defaults.h"
#include "store/pref.h"
#include "store/settings_tables.h"
#include "store/store_fixture.h"
#include "support/frozen_clock.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using namespace fc::testing;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using Type = PriceWarningProvider::UpdateType;

// A limit of 0 means there is none, so one call can build an upper, a lower or a two-sided
// warning. The code doubles as the name, which is why alert texts begin with it.
std::shared_ptr<PriceWarningModel> warning(const char* id, const char* code, double maxPrice,
                                           double minPrice, double tick = 0,
                                           const char* user = "u1") {
    auto w = std::make_shared<PriceWarningModel>();
    w->id = id;
    w->userId = user;
    w->contractCode = code;
    w->contractName = code;
    w->maxPrice = maxPrice;
    w->minPrice = minPrice;
    w->tickSize = tick;
    return w;
}

// Parameters left out are 0. The tests hold crt against the gain limits: 2.49 does not reach a
// limit of 2.5.
RspQuote quote(const char* code, double lp, double crt = 0, std::int64_t py = 0) {
    RspQuote q;
    q.cd = code;
    q.lp = lp;
    q.crt = crt;
    q.py = py;
    return q;
}

class PriceWarningTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        screens.install();
        // The tables have to exist before a test stores rows or creates the provider.
        db.createTables(settingsTables());
        // Two items for the same kind, with opposite settings. The first decides, so an alert
        // gives a sound and no vibration.
        Pref::setReminderSettings({{ReminderType::order, false, true},
                                   {ReminderType::priceTrigger, true, false},
                                   {ReminderType::priceTrigger, false, true}},
                                  platform::UserDefaults::standard());
        // Env is reached through static calls, so a user set by an earlier test could still be
        // logged in.
        Env::setUserInfo(nullptr);
    }
    void TearDown() override {
        // Released first, while the hub and the screen recorder are still in place.
        provider.reset();
        screens.uninstall();
        HubTest::TearDown();
    }
    void start() {
        use(PriceWarningProvider::create(*hub, db, events, platform::UserDefaults::standard()));
    }
    // Logs the user in as a login does: the user record, then the app's login state.
    void logInAsUser(const char* userId) {
        auto user = std::make_shared<UserInfo>();
        user->userId = userId;
        user->token = "T";
        Env::setUserInfo(user);
        events.loginState.emit();
    }
    // Tests this provider, recording the kinds of update it announces.
    void use(std::shared_ptr<PriceWarningProvider> p) {
        provider = std::move(p);
        // The connection is kept in a member so that recording lasts beyond this function. It is
        // made after the provider was created, so updates sent during creation are not recorded.
        updatesSeen =
            provider->updated.connect([this](Type type, const std::shared_ptr<PriceWarningModel>&) {
                updates.push_back(type);
            });
    }
    void store(std::initializer_list<std::shared_ptr<PriceWarningModel>> rows) {
        // A failed ASSERT_TRUE leaves only this helper; the calling test carries on.
        for (const auto& w : rows) ASSERT_TRUE(PriceWarningModel::save(*w, db));
    }
    // The ids of the stored rows that have (not) fired.
    std::vector<std::string> stored(bool fired) {
        std::vector<std::string> ids;
        // Asks the database directly and for all users, so rows that the provider's list leaves
        // out show up here.
        for (const auto& w : PriceWarningModel::query(db::Filter("isTrigger", fired), db)) {
            ids.push_back(w->id);
        }
        return ids;
    }
    // Feeds quotes and lets the throttle run.
    void feed(std::vector<RspQuote> quotes) {
        // The quotes are all delivered before the clock moves. The 600 ms are longer than the half
        // second between passes, so a pass held back by the throttle has run when this returns.
        for (const auto& q : quotes) provider->didReceiveQuote(q);
        advanceClock(600ms);
    }
    const std::vector<Type>& types() const { return updates; }

    // The order of these members matters: the database path is built from the folders, and members
    // are destroyed in reverse, so the provider goes before the database and the database before
    // its folder.
    FreshAppFolders folders;
    DB db{folders.root() / "warnings.sqlite3"};
    AppEvents events;
    ScreenRecorder screens;
    std::vector<Type> updates;
    std::shared_ptr<PriceWarningProvider> provider;
    Connection updatesSeen;
};

TEST(PriceWarningRounding, LimitsRoundHalfUpToTheTick) {
    struct Case {
        double limit, tick, expected;
    };
    // With tick 2, 3501 is 1750.5 ticks and goes up to 1751, giving 3502, while 3500.9 is 1750.45
    // ticks and goes down to 3500. Halves go up for negatives too: -1750.5 becomes -1750, giving
    // -3500. A tick of 0 leaves the limit as it is. 2.675 is held in binary as slightly less than
    // that and must still round up to 2.68.
    const Case cases[] = {
        {3500, 2, 3500},     {3501, 2, 3502},     {3500.9, 2, 3500}, {0.3, 0.1, 0.3},
        {1.05, 0.1, 1.1},    {-3501.5, 2, -3502}, {-3501, 2, -3500}, {3500.5, 0, 3500.5},
        {2.675, 0.01, 2.68}, {0.15, 0.1, 0.2},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(PriceWarningProvider::roundedToTick(c.limit, c.tick), c.expected)
            << c.limit << " / " << c.tick;
    }
}

TEST_F(PriceWarningTest, ChecksFireAtTheirBoundsOnceAndAlertTogether) {
    // No price limits here: "CU" and "AG" each get a single gain limit, so only crt can fire them.
    auto cu = warning("w3", "CU", 0, 0);
    cu->maxGain = 2.5;
    auto ag = warning("w5", "AG", 0, 0);
    ag->minGain = -1.234;
    store({warning("w1", "AU", 3500, 0, 2), warning("w2", "AU", 3501, 0, 2), cu,
           warning("w4", "ZN", 20000, 21000), ag, warning("x", "AU", 1, 0, 0, "other")});
    logInAsUser("u1");
    start();
    // Five of the six rows load; "x" belongs to another user. The two "AU" warnings share one
    // entry in the wanted codes.
    ASSERT_EQ(provider->priceWarnings().size(), 5u);
    EXPECT_EQ(hub->wantedCodes(), (std::set<std::string>{"AU", "CU", "ZN", "AG"}));

    // Last price 3501: the 3500 limit (already on the tick) fires; 3501 rounds up to 3502 and
    // does not. A quote without a last price fires nothing. Gains compare unrounded.
    feed({quote("AU", 3501, 0, 1), quote("AG", 0, -5), quote("CU", 70500, 2.49)});
    EXPECT_EQ(screens.alerts.size(), 1u);
    EXPECT_EQ(provider->alertMessage(), "AU最新价达到价格上限:3500.0");
    // A gain equal to its limit fires, so the bound is inclusive. The new line is added to the
    // message that has not been confirmed yet.
    feed({quote("CU", 70500, 2.5)});
    EXPECT_EQ(provider->alertMessage(), "AU最新价达到价格上限:3500.0\nCU涨幅达到涨幅上限:2.50%");
    EXPECT_TRUE(screens.alerts[0].dismissed);  // replaced by one with both lines
    ASSERT_EQ(screens.alerts.size(), 2u);
    EXPECT_EQ(screens.alerts[1].title, "价格预警触发");
    EXPECT_EQ(screens.alerts[1].message, provider->alertMessage());
    // One sound for each of the two alerts and no vibration, as the first price trigger item in
    // SetUp says.
    EXPECT_EQ(screens.sounds, 2);
    EXPECT_EQ(screens.vibrations, 0);

    // Both price limits of w4 hold: only the upper reason; w5's lower gain; one alert, two lines
    // after "确定" emptied the message.
    screens.press("确定");
    EXPECT_EQ(provider->alertMessage(), "");
    // 20500 is above the upper limit 20000 and also below the lower limit 21000. The gain -1.2 has
    // not come down to -1.234, so "AG" stays out of this alert.
    feed({quote("ZN", 20500), quote("AG", 5000, -1.2)});
    EXPECT_THAT(screens.alerts.back().message,
                ::testing::Optional(std::string("ZN最新价达到价格上限:20000")));
    // Equal to the limit, so it fires, though the text shows only two decimals. The -5 in the
    // first feed was far below the limit but came without a last price.
    feed({quote("AG", 5000, -1.234)});
    EXPECT_EQ(screens.alerts.back().message,
              "ZN最新价达到价格上限:20000\nAG涨幅达到涨幅下限:-1.23%");

    // Fired warnings are stored, announced, out of the list and unsubscribed; never again.
    EXPECT_THAT(types(), ElementsAre(Type::trigger, Type::trigger, Type::trigger, Type::trigger));
    EXPECT_THAT(stored(true), UnorderedElementsAre("w1", "w3", "w4", "w5"));
    ASSERT_EQ(provider->priceWarnings().size(), 1u);
    EXPECT_EQ(provider->priceWarnings()[0]->id, "w2");
    // "AU" is still wanted because w2 is waiting on it, although w1 for the same code has fired.
    EXPECT_EQ(hub->wantedCodes(), (std::set<std::string>{"AU"}));
    const auto w1 = PriceWarningModel::query(db::Filter("id", "w1"), db);
    ASSERT_EQ(w1.size(), 1u);
    EXPECT_EQ(w1[0]->triggerReason, "最新价达到价格上限:3500.0");
    EXPECT_GT(w1[0]->triggerTime, 0);
    EXPECT_LE(w1[0]->triggerTime, secondsSince1970(appNow()));
    // 3600 is above the rounded limit 3502 and fires w2. Only the other user's row is left
    // unfired, even though its limit of 1 was passed long ago.
    feed({quote("AU", 3600)});
    EXPECT_THAT(stored(false), ElementsAre("x"));
}

TEST_F(PriceWarningTest, AtMostOneCheckPassPerHalfSecondWithTheNewestQuotes) {
    const FrozenClock frozen;  // the pending pass is checked 200 ms before it is due
    store({warning("w1", "AU", 3500, 0)});
    logInAsUser("u1");
    start();
    // Below the limit of 3500, so this first pass fires nothing and only starts the half second.
    provider->didReceiveQuote(quote("AU", 3400));
    advanceClock(10ms);  // the first quote of a quiet period is checked at once
    EXPECT_EQ(provider->pendingQuotes(), 0u);
    provider->didReceiveQuote(quote("AU", 3600));
    provider->didReceiveQuote(quote("AU", 3450));  // the newest replaces it
    advanceClock(300ms);
    // One and not two, because the waiting quotes are kept by code and both are for "AU". At 310
    // ms the pass is still to come; at 610 ms it has run.
    EXPECT_EQ(provider->pendingQuotes(), 1u);
    advanceClock(300ms);
    EXPECT_EQ(provider->pendingQuotes(), 0u);
    // 3600 would have reached the limit. No alert means that the pass saw only the 3450 that
    // replaced it.
    EXPECT_TRUE(screens.alerts.empty());
}

TEST_F(PriceWarningTest, ListChangesAndLinesKeepSubscriptionsInStep) {
    logInAsUser("u1");
    start();
    auto a = warning("a", "AU", 3500, 0);
    auto b = warning("b", "AU", 0, 3000);
    provider->add(a);
    provider->add(b);
    provider->add(warning("", "AU", 1, 0));  // no id: nothing
    a->maxPrice = 3600;
    // The id is already in the list, so adding again counts as a modification and not as a second
    // warning.
    provider->add(a);
    EXPECT_THAT(types(), ElementsAre(Type::add, Type::add, Type::modify));
    provider->remove(a);
    // "b" still needs the code after "a" is gone; the subscription ends with the last warning on
    // it.
    EXPECT_EQ(hub->wantedCodes(), (std::set<std::string>{"AU"}));
    provider->remove(b);
    EXPECT_TRUE(hub->wantedCodes().empty());
    EXPECT_TRUE(PriceWarningModel::query(std::nullopt, db).empty());

    // Lines: a new line above the price is an upper limit; removing the upper line of a
    // warning that keeps a lower price stores it again; removing its only limit deletes it.
    updates.clear();
    // Without an id a new warning is made, and without a side the price decides: 71000 lies above
    // the last price 70000, so it becomes the upper limit.
    provider->saveLineWarning(std::nullopt, quote("CU", 70000), 71000.0, std::nullopt, "铜", 10);
    ASSERT_EQ(provider->priceWarnings().size(), 1u);
    auto line = provider->priceWarnings()[0];
    EXPECT_EQ(line->maxPrice, 71000);
    EXPECT_EQ(line->id.size(), 36u);
    const auto rows = PriceWarningModel::query(db::Filter("id", line->id), db);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->userId, "u1");
    EXPECT_EQ(rows[0]->contractName, "铜");
    EXPECT_EQ(rows[0]->tickSize, 10);
    EXPECT_GT(rows[0]->createTime, 0);
    // With an id the existing warning is changed. The side is given as false, so 69000 becomes the
    // lower limit and the upper one is reset to 0. The pointer taken earlier shows this because
    // the provider changes the shared object itself.
    provider->saveLineWarning(line->id, quote("CU", 70000), 69000.0, false, "铜", 10);
    EXPECT_EQ(line->minPrice, 69000);
    EXPECT_EQ(line->maxPrice, 0);
    // Set directly on the shared object to give the warning two limits. The first removal then
    // leaves one and is announced as a modification; the second takes the last limit and the
    // warning with it.
    line->maxPrice = 72000;
    provider->removeLineWarning(line->id, false);
    EXPECT_EQ(provider->priceWarnings().size(), 1u);
    provider->removeLineWarning(line->id, true);
    EXPECT_TRUE(provider->priceWarnings().empty());
    EXPECT_THAT(types(), ElementsAre(Type::add, Type::modify, Type::modify, Type::remove));
    EXPECT_TRUE(PriceWarningModel::query(std::nullopt, db).empty());
}

TEST_F(PriceWarningTest, WithoutADatabaseTheListStillFollowsTheScreens) {
    // The folder "missing" is not created, so the database can't be opened and nothing can be
    // stored.
    DB closed(folders.root() / "missing" / "db.sqlite3");
    logInAsUser("u1");
    use(PriceWarningProvider::create(*hub, closed, events, platform::UserDefaults::standard()));
    EXPECT_TRUE(provider->priceWarnings().empty());
    provider->add(warning("a", "AU", 3500, 0));
    ASSERT_EQ(provider->priceWarnings().size(), 1u);
    // Firing must not depend on a successful save: the warning still leaves the list, alerts once
    // and is announced.
    feed({quote("AU", 3600)});
    EXPECT_TRUE(provider->priceWarnings().empty());
    EXPECT_EQ(screens.alerts.size(), 1u);
    EXPECT_THAT(types(), ElementsAre(Type::add, Type::trigger));
    provider.reset();  // before the database it uses
}

TEST_F(PriceWarningTest, ThePreviousUsersWarningsNeverFireAfterLogout) {
    store({warning("w1", "AU", 3500, 0)});
    logInAsUser("u1");
    start();
    provider->didReceiveQuote(quote("AU", 3400));
    // A logout, like a login, takes two steps in this order: the user record changes first, then
    // the signal tells the provider to look at it.
    Env::setUserInfo(nullptr);
    events.loginState.emit();
    EXPECT_TRUE(provider->priceWarnings().empty());
    EXPECT_TRUE(hub->wantedCodes().empty());
    // This price would reach the limit of w1. No alert and no row marked as fired show that the
    // old list is really gone, not just hidden.
    feed({quote("AU", 3600)});
    EXPECT_TRUE(screens.alerts.empty());
    EXPECT_TRUE(stored(true).empty());

    // The next user gets their own list.
    store({warning("w2", "CU", 1, 0, 0, "u2")});
    // The same provider is still running, so the login signal alone makes it load the new list.
    // The row of "u1" is still stored but must not appear.
    logInAsUser("u2");
    ASSERT_EQ(provider->priceWarnings().size(), 1u);
    EXPECT_EQ(provider->priceWarnings()[0]->id, "w2");
}

}  // namespace
}  // namespace fc
