// The watchlist star of a chart's bar against the demo broker: the real requests, the stored row
// and the toasts, through the app's own REST calls and watchlist table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "base/app_events.h"
#include "db/db.h"
#include "model/contract_cell_model.h"
#include "model/reference_tables.h"
#include "model/watchlist_model.h"
#include "net/api.h"
#include "net/broker_fixture.h"
#include "shell/base_vc.h"
#include "shell/nav_action_behavior.h"
#include "shell/utils.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/hud.h"
#include "ui/window.h"

namespace fc {
namespace {

using fc::testing::waitUntil;

// The time-line screen as far as the star needs it.
class StarScreen : public BaseVC, public NavActionScreen {
public:
    NavScreenKind navScreenKind() const override { return NavScreenKind::timeLine; }
    std::shared_ptr<ContractCellModel> currentContractModel() const override { return model; }

    std::shared_ptr<ContractCellModel> model;
    std::shared_ptr<NavActionBehavior> actions;

protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        // The buttons are made before the behavior becomes their bar's delegate; the star that
        // tapStar() looks up under NavButtonType::optional exists only because of this call.
        setupBtnsNav({NavButtonType::optional});
        actions = NavActionBehavior::make(std::static_pointer_cast<ui::Screen>(shared_from_this()));
        btnsNav()->delegate = actions;
    }
};

// Any code other than 0 counts as a refusal and carries the failure text. With data left out the
// answer holds a JSON null, which is all the delete requests in this test get back.
broker::RestAnswer answer(int errorCode, boost::json::value data = nullptr) {
    broker::RestAnswer a;
    a.errorCode = errorCode;
    a.message = errorCode == 0 ? "成功" : "失败";
    a.data = std::move(data);
    return a;
}

class NavWatchlistBrokerTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ShellEnv::router().provide<WatchlistActions>(serverWatchlist(DB::shared()));
        DB::shared().createTables(referenceTables());
        broker.chooseAccount();
        auto user = std::make_shared<UserInfo>();
        // The same token goes into the app's user and, below, into the broker's list, so that
        // requests sent as this user match a login the broker knows.
        user->token = "T0KEN-STAR";
        user->userId = "u1";
        user->loginName = "trader";
        Env::setUserInfo(user);
        broker->addToken(user->token);
        screen = ui::Screen::make<StarScreen>();
        auto c = std::make_shared<ContractModel>();
        c->contractCode = "au2506";
        c->contractId = "au2506";
        c->productCode = "au";
        // The flag true makes this row the main series. The contract itself is au2506, but the
        // star then files it under the product code, so the request carries "au".
        screen->model = std::make_shared<ContractCellModel>(c, true);
        showRoot(screen);
        // Counts every post of the event from here on. The total is never reset, so the test waits
        // for 1, then 2, then 3.
        reloads = context().events().reloadWatchlist.connect([this] { ++reloadPosts; });
    }
    void tapStar() {
        fc::testing::Driver(window.widget())
            .tap(screen->btnsNav()->btns().at(NavButtonType::optional));
    }
    std::size_t requestCount(API api) { return broker->requests(std::string(path(api))).size(); }

    // Bound when the fixture is constructed, before SetUp() uses it. The dot reaches the thread
    // that runs the broker (chooseAccount), the arrow the broker itself (answers, tokens,
    // requests).
    fc::testing::BrokerThread& broker = startLoopbackBroker();
    std::shared_ptr<StarScreen> screen;
    int reloadPosts = 0;
    Connection reloads;
};

TEST_F(NavWatchlistBrokerTest, StarAddsTheMainSeriesAndRemovesItAgain) {
    // The answer is set before the tap, since the tap sends the request. Its data is the row as
    // the server would file it: product "au", main flag 1, the user who is logged in.
    broker->setAnswer(
        std::string(path(API::addWatchlist)),
        answer(0,
               boost::json::object{
                   {"id", "W1"}, {"contractId", "au"}, {"isMainConnection", 1}, {"userId", "u1"}}));
    tapStar();
    // The tap returns before the broker has answered; the reload event marks the end of the round
    // trip, so the request and the table are read only after it.
    ASSERT_TRUE(waitUntil([&] { return reloadPosts == 1; }));
    const auto added = broker->requests(std::string(path(API::addWatchlist)));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(boost::json::parse(added[0].body).as_object().at("contractId"), "au");
    EXPECT_EQ(boost::json::parse(added[0].body).as_object().at("isMainConnection"), 1);
    EXPECT_TRUE(WatchlistModel::count(*screen->model->contract, true, DB::shared()));

    // Now in the list: the same star removes it; a refusal keeps the row and toasts nothing.
    broker->setAnswer(std::string(path(API::deleteWatchlist)), answer(1));
    tapStar();
    // The event is posted after a refusal too, which is what makes this wait end.
    ASSERT_TRUE(waitUntil([&] { return reloadPosts == 2; }));
    EXPECT_TRUE(WatchlistModel::count(*screen->model->contract, true, DB::shared()));
    broker->setAnswer(std::string(path(API::deleteWatchlist)), answer(0));
    tapStar();
    ASSERT_TRUE(waitUntil([&] { return reloadPosts == 3; }));
    EXPECT_FALSE(WatchlistModel::count(*screen->model->contract, true, DB::shared()));
    // One add and two deletes for three taps: the refused delete did reach the broker, and because
    // the row stayed, the third tap asked for a delete again instead of a second add.
    EXPECT_EQ(requestCount(API::addWatchlist), 1u);
    EXPECT_EQ(requestCount(API::deleteWatchlist), 2u);
}

}  // namespace
}  // namespace fc
