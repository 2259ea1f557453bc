// The watchlist manager: the grid's measures, the rows' folding and the commodity choice on a
// small code table, and the screen against the demo broker in this process (its code tables and
// watchlist over real HTTP), with the "显示全部" panel.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "chartsettings/contract_manager_vc.h"
#include "chartsettings/exchange_commodities_vc.h"
#include "chartsettings/watchlist_line_routes.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/env.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "model/watchlist_model.h"
#include "net/demo_client.h"
#include "net/rest_calls.h"
#include "platform/main_loop.h"
#include "quotes/drawer_center_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/theme.h"
#include "store/contracts_data_provider.h"
#include "store/settings_tables.h"
#include "support/demo_broker_thread.h"
#include "support/screen_fixture.h"
#include "ui/appearance.h"
#include "ui/hud.h"

namespace fc::chartsettings {
namespace {

// Checks the grid arithmetic without a screen. In each case with two or more columns, the gap is
// what remains of the width after 48 points and the cells, shared between the columns: at 375,
// (375 - 48 - 4 * 75) / 3 = 9.
TEST(ContractGridTest, MeasuresTheGridForEveryWidth) {
    struct Case {
        double width;
        int columns;
        double itemWidth;
        double itemHeight;
        double gap;
    };
    // The pair 206 and 205 marks the step from two columns to one: 48 + 2 * 75 + 8 = 206 just
    // fits, one point less does not. With a single column the gap is 0, and the cell takes at most
    // 75 points and at least 1, so a width of 10, less than the 48 points alone, still gives a
    // positive cell.
    const std::vector<Case> cases = {
        {320, 3, 79, 37.5, 17.5},
        {375, 4, 75, 37.5, 9},
        {390, 4, 75, 37.5, 14},
        {414, 4, 78, 37.5, 18},
        {428, 4, 81, 37.5, 18.67},
        {768, 6, 100, 45.87, 24},
        {206, 2, 75, 37.5, 8},
        // Too narrow for two columns: one, never a division by zero.
        {205, 1, 75, 37.5, 0},
        {100, 1, 52, 37.5, 0},
        {10, 1, 1, 37.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const auto grid = contractGridLayout(c.width);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_NEAR(grid.itemWidth, c.itemWidth, 0.01);
        EXPECT_NEAR(grid.itemHeight, c.itemHeight, 0.01);
        // The tolerance covers the expected values written with two decimals, such as 18.67 for 56
        // / 3.
        EXPECT_NEAR(grid.gap, c.gap, 0.01);
    }
    // At least two lines: up to eight cells on a 375-point screen fill a 175.5-point row.
    const auto grid = contractGridLayout(375);
    // Two lines make 2 * 37.5 + 12 + 88.5 = 175.5, with 12 between the lines. Zero and one cell
    // get the same height, as the row never shrinks below two lines.
    for (std::size_t count : {0u, 1u, 8u}) EXPECT_DOUBLE_EQ(detailRowHeight(count, grid), 175.5);
    // The ninth cell starts a third line of four columns, so there are two spaces of 12 between
    // lines: 112.5 + 24 + 88.5 = 225.
    EXPECT_DOUBLE_EQ(detailRowHeight(9, grid), 3 * 37.5 + 24 + 88.5);
}

// A code table of two exchanges: "A" with commodities x (main contract x1, then x2) and y (y1);
// "B" without commodities.
class ContractManagerModelTest : public fc::testing::ScreenFixture {
protected:
    // One change the model asked for. The test keeps the callback and plays the server by calling
    // it with a text or an error, whenever the case needs the answer to come.
    struct Change {
        std::string key;
        bool add;
        WatchlistChangeDone done;
    };

    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        std::vector<ExchangeModel> exchanges = {{"ea", "A", "甲交易所"}, {"eb", "B", "乙交易所"}};
        std::vector<CommodityModel> commodities(2);
        commodities[0].productId = "px";
        commodities[0].productCode = "x";
        commodities[0].productName = "品种X";
        // Commodities and contracts refer to the exchange by "A", the second field of its row, not
        // by "ea", the first.
        commodities[0].exchangeId = "A";
        // The copy carries the exchange over; the three fields that tell the commodities apart are
        // then overwritten.
        commodities[1] = commodities[0];
        commodities[1].productId = "py";
        commodities[1].productCode = "y";
        commodities[1].productName = "品种Y";
        std::vector<ContractModel> contracts;
        using Row = std::tuple<const char*, const char*, bool>;
        for (auto [code, product, main] :
             {Row{"x1", "px", true}, Row{"x2", "px", false}, Row{"y1", "py", false}}) {
            ContractModel c;
            c.contractId = std::string("id-") + code;
            c.contractCode = code;
            c.contractName = std::string("合约") + code;
            c.productId = product;
            // Dropping the first letter of the product id gives the commodity code, "px" to "x",
            // which must match the productCode set above.
            c.productCode = std::string(product).substr(1);
            c.productName = std::string(product) == "px" ? "品种X" : "品种Y";
            c.exchangeId = "A";
            c.isMain = main;
            contracts.push_back(c);
        }
        // The lambda returns at the first table that fails, so the assertion reports that error
        // and the later tables are not written.
        ASSERT_TRUE(db.transaction([&](db::Connection& conn) -> Result<void> {
            if (auto r = ExchangeModel::replaceRows(conn, exchanges); !r) return r;
            if (auto r = CommodityModel::replaceRows(conn, commodities); !r) return r;
            return ContractModel::replaceRows(conn, contracts);
        }));
        auto user = std::make_shared<UserInfo>();
        user->userId = "u1";
        user->token = "t";
        Env::setUserInfo(user);
        // A main series is stored under its commodity code, a contract under its own code, so "x"
        // marks the main series and leaves x1 unchecked. The user id has to be that of the user
        // logged in just above.
        WatchlistModel entry{"w1", "x", 1, "u1"};  // the main series of x
        ASSERT_TRUE(WatchlistModel::insert(entry, db));
    }

    ContractManagerModel make() {
        // Instead of calling a server, the model's change function only records the key, the
        // direction and the callback. It captures the fixture, so the entries in changes outlive
        // the model that asked for them.
        return ContractManagerModel(
            db, [this](const ManagedContractModel& leaf, bool add, WatchlistChangeDone done) {
                changes.push_back(
                    {WatchlistModel::key(*leaf.contract, leaf.isMainSeriel), add, std::move(done)});
            });
    }
    // Titles in the order of the node's leaves, so a comparison checks the order as well as the
    // content.
    static std::vector<std::string> titles(ManagedCommodityModel& node) {
        std::vector<std::string> out;
        for (const auto& leaf : node.items()) out.push_back(ContractManagerModel::leafTitle(*leaf));
        return out;
    }
    // Counts the open exchanges: a row holding an ExchangeExpansionState is the detail row under
    // an exchange, anything else is not counted.
    static int detailRows(const ContractManagerModel& model) {
        int n = 0;
        for (const auto& row : model.rows()) {
            n += std::holds_alternative<std::shared_ptr<ExchangeExpansionState>>(row) ? 1 : 0;
        }
        return n;
    }

    // Adding to the end of a deque leaves references to its earlier entries valid, so a callback
    // being run from here would survive a new change recorded meanwhile.
    std::deque<Change> changes;
};

// Row numbers shift as exchanges open, because each detail row sits right below its exchange. With
// A open the rows are A, detail of A, B, so B is row 2 in the calls below.
TEST_F(ContractManagerModelTest, FoldsExchangesOneByOneAndAllAtOnce) {
    auto model = make();
    ASSERT_EQ(model.rows().size(), 2u);
    EXPECT_FALSE(model.allOpened());

    model.toggleFold(0);
    ASSERT_EQ(model.rows().size(), 3u);
    auto state = std::get<std::shared_ptr<ExchangeExpansionState>>(model.rows()[1]);
    // "全部" first and checked: every leaf of the exchange, the main series before its contract.
    ASSERT_EQ(state->allCommodities().size(), 3u);
    EXPECT_EQ(state->checkedIndex(), 0u);
    // Commodity y has no main contract and so no main series leaf: two leaves of contracts and one
    // main series for x plus one contract for y make four.
    EXPECT_EQ(titles(*state->checkedNode()),
              (std::vector<std::string>{"品种X主连", "合约x1", "合约x2", "合约y1"}));
    EXPECT_TRUE(state->checkedNode()->items()[0]->isChecked);  // from the watchlist
    EXPECT_FALSE(state->checkedNode()->items()[1]->isChecked);

    model.toggleFold(2);  // the second exchange: every one is open now
    EXPECT_TRUE(model.allOpened());
    model.toggleFold(2);  // folding one leaves the mark
    EXPECT_TRUE(model.allOpened());
    EXPECT_EQ(detailRows(model), 1);
    // The mark, not the number of open rows, decides the direction. It is still set although B was
    // folded by hand, so this call closes A instead of opening B again.
    model.toggleAllFolds();  // collapses all
    EXPECT_FALSE(model.allOpened());
    EXPECT_EQ(model.rows().size(), 2u);

    model.toggleFold(0);
    model.toggleAllFolds();  // opens only the closed one: no second detail row
    EXPECT_EQ(model.rows().size(), 4u);
    // B has no commodities, yet it gets a detail row like A.
    EXPECT_EQ(detailRows(model), 2);
    model.toggleFold(1);  // a detail row is no exchange: nothing
    EXPECT_EQ(model.rows().size(), 4u);
}

// Covers which part of a detail row's state survives folding: the chosen commodity does, the
// scroll position of the strip does not.
TEST_F(ContractManagerModelTest, ChoosingACommodityKeepsItAcrossAFold) {
    auto model = make();
    model.toggleFold(0);
    auto state = std::get<std::shared_ptr<ExchangeExpansionState>>(model.rows()[1]);
    int changed = 0;
    auto connection = model.commodityChanged.connect([&](const auto&) { ++changed; });
    EXPECT_FALSE(model.selectCommodity(*state, 0));  // already checked
    // An index past the three entries is refused like the entry already checked: the call returns
    // false and no signal goes out.
    EXPECT_FALSE(model.selectCommodity(*state, 9));
    EXPECT_EQ(changed, 0);
    // Entry 0 is "全部" and 1 is commodity x, so 2 is y, whose only leaf is y1.
    EXPECT_TRUE(model.selectCommodity(*state, 2));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(titles(*state->checkedNode()), std::vector<std::string>{"合约y1"});
    EXPECT_FALSE(state->allCommodities()[0]->isChecked);

    state->horizontalOffset = 40;
    model.toggleFold(0);
    model.toggleFold(0);
    // The state is read from the rows again, since the pointer taken before the fold need not be
    // the one the reopened row uses.
    auto again = std::get<std::shared_ptr<ExchangeExpansionState>>(model.rows()[1]);
    EXPECT_EQ(again->checkedIndex(), 2u);
    EXPECT_EQ(again->horizontalOffset, 0);
}

// Follows three changes through the recorded callbacks: an add that succeeds, a removal that is
// refused and the same removal accepted. The leaf's mark moves only inside done, and a leaf stays
// pending from the tap until then.
TEST_F(ContractManagerModelTest, ALeafChangesOnlyOnceTheServerAcceptedAndIgnoresTapsMeanwhile) {
    auto model = make();
    model.toggleFold(0);
    auto state = std::get<std::shared_ptr<ExchangeExpansionState>>(model.rows()[1]);
    auto mainSeries = state->checkedNode()->items()[0];
    auto x1 = state->checkedNode()->items()[1];
    std::vector<std::string> messages;
    auto connection = model.message.connect([&](const std::string& m) { messages.push_back(m); });

    model.toggleContract(x1);
    model.toggleContract(x1);  // in flight: ignored
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].key, "x1");
    EXPECT_TRUE(changes[0].add);
    EXPECT_FALSE(x1->isChecked);
    // While the answer is out, the leaf is pending but keeps its old mark; pending is what makes
    // the second tap above a no-op.
    EXPECT_TRUE(model.isPending(*x1));
    changes[0].done(std::string("添加成功"));
    EXPECT_TRUE(x1->isChecked);
    EXPECT_FALSE(model.isPending(*x1));

    // A refusal leaves the leaf as it was and shows the server's text; an accepted change with
    // an empty message shows nothing.
    model.toggleContract(mainSeries);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].key, "x");
    // The direction comes from the leaf's present mark: the main series is checked from the
    // watchlist, so a tap asks for its removal.
    EXPECT_FALSE(changes[1].add);
    changes[1].done(Error("server", 1, "不在自选中"));
    EXPECT_TRUE(mainSeries->isChecked);
    model.toggleContract(mainSeries);
    // A third entry shows that the refusal also ended the pending state; otherwise this tap would
    // have been ignored.
    ASSERT_EQ(changes.size(), 3u);
    changes[2].done(std::string());
    EXPECT_FALSE(mainSeries->isChecked);
    EXPECT_EQ(messages, (std::vector<std::string>{"添加成功", "不在自选中"}));
}

// The model dies at the end of the inner block, while the leaf and the recorded callback live on
// in the test. Calling done then must neither reach the destroyed model nor mark the leaf.
TEST_F(ContractManagerModelTest, AnAnswerAfterTheScreenWentIsDropped) {
    std::shared_ptr<ManagedContractModel> leaf;
    {
        auto model = make();
        model.toggleFold(0);
        auto state = std::get<std::shared_ptr<ExchangeExpansionState>>(model.rows()[1]);
        leaf = state->checkedNode()->items()[1];
        model.toggleContract(leaf);
    }
    changes[0].done(std::string("添加成功"));
    EXPECT_FALSE(leaf->isChecked);
}

// The screen against the demo broker: its code tables loaded as the app loads them, the first
// demo user logged in.
class ContractManagerScreenTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        // The order matters: the account and its config come first because the requests after them
        // go to that broker, then the code tables, the login, and last the watchlist, which
        // belongs to the logged-in user.
        demo.chooseAccount();
        Env::setCurrentConfig(Env::account()->config);
        auto provider = ContractsDataProvider::create(db, platform::MainLoop::shared());
        bool loaded = false;
        // loaded turns true only on success, so a failed update lets the wait below run out and
        // stops the set-up there.
        provider->updateAll({}, true, [&](Result<void> r) { loaded = r.has_value(); });
        ASSERT_TRUE(untilWithClock([&] { return loaded; }));
        const auto account = demo.engine().demoAccounts().at(0);
        auto answer = fc::testing::loginWithCaptcha(account.loginName, account.password);
        ASSERT_TRUE(answer && answer->errorCode == 0);
        // The user's watchlist in the table, as the quote list keeps it.
        bool fetched = false;
        fetchWatchlist([&](auto) { fetched = true; }, db);
        ASSERT_TRUE(untilWithClock([&] { return fetched; }));
        registerWatchlistAndLineScreens(context());
    }
    void TearDown() override {
        // Messages from the server may still be on show when a test ends; they are hidden before
        // the base fixture tears down the screens.
        ui::HUD::hideAll();
        ScreenFixture::TearDown();
    }

    std::shared_ptr<ContractManagerVC> open() {
        // Each call shows a new stack, so the screen is built afresh, as the readability check at
        // the end of a test needs.
        showStack();
        auto screen = context().router().push(nav.get(), routes::ContractManager{}, false);
        processUntilIdle();
        return std::dynamic_pointer_cast<ContractManagerVC>(screen);
    }
    // The title button of exchange row `row`.
    QPushButton* exchangeButton(ContractManagerVC& screen, std::size_t row) {
        // Only exchange rows have a button of this name. A detail row gives null, and a row past
        // the end throws from at().
        return screen.rowViews().at(row)->findChild<QPushButton*>(QStringLiteral("exchange"));
    }
    void tapExchange(ContractManagerVC& screen, std::size_t row) {
        auto* button = exchangeButton(screen, row);
        // A row further down may be scrolled out of view, so it is brought into sight and laid out
        // before the tap.
        screen.tableView()->ensureWidgetVisible(button);
        processUntilIdle();
        driver().tap(button);
        processUntilIdle();
    }
    void tapCell(ExchangeExpansionCell& cell, int index) {
        auto* grid = cell.contractList();
        // The tap goes to the grid widget at the middle of the cell's rectangle; index counts the
        // leaves of the checked commodity.
        const QRect r = grid->cellRect(index);
        driver().tap(grid, r.center());
        processUntilIdle();
    }
    static bool until(const std::function<bool()>& done) { return untilWithClock(done); }
    // Set up when the fixture is constructed, so the broker runs before SetUp uses it. This is a
    // reference; the fixture class here does not own the thread.
    fc::testing::DemoBrokerThread& demo = startBroker();
};

// Takes one leaf through add and remove with real requests, then provokes a refusal with a second
// leaf. After each accepted change both the cell's mark and the watchlist table are checked.
TEST_F(ContractManagerScreenTest, AddsAndRemovesContractsAtTheServerAndShowsRefusals) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), RouteKind::contractManager));
    const auto exchanges = ExchangeModel::all(db);
    ASSERT_GE(exchanges.size(), 2u);
    ASSERT_EQ(screen->rowViews().size(), exchanges.size());
    EXPECT_EQ(screen->foldAllImage(), "i.arrow.r");

    tapExchange(*screen, 0);
    ASSERT_EQ(screen->rowViews().size(), exchanges.size() + 1);
    auto* cell = dynamic_cast<ExchangeExpansionCell*>(screen->rowViews().at(1));
    ASSERT_NE(cell, nullptr);
    auto all = cell->state()->checkedNode();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->commodityName, "全部");
    ASSERT_GE(all->items().size(), 2u);
    EXPECT_EQ(cell->contractList()->gridModel().rowCount(), static_cast<int>(all->items().size()));

    // Two leaves the user's watchlist does not hold.
    std::vector<int> unmarked;
    // Stops as soon as two are found; the indices are kept because tapCell needs them to find the
    // cells.
    for (std::size_t i = 0; i < all->items().size() && unmarked.size() < 2; ++i) {
        if (!all->items()[i]->isChecked) unmarked.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(unmarked.size(), 2u);

    // A tap adds the contract once the broker accepted; the table follows.
    auto leaf = all->items()[static_cast<std::size_t>(unmarked[0])];
    const auto key = WatchlistModel::key(*leaf->contract, leaf->isMainSeriel);
    ASSERT_FALSE(leaf->isChecked);
    std::vector<std::string> messages;
    auto heard =
        screen->model().message.connect([&](const std::string& m) { messages.push_back(m); });
    // Two taps before the answer can come: the second is ignored.
    cell->contractList()->onTap(leaf);
    // onTap is called directly, since tapCell drains the event loop after its tap and could let
    // the answer in between the two.
    cell->contractList()->onTap(leaf);
    EXPECT_FALSE(leaf->isChecked);
    EXPECT_TRUE(screen->model().isPending(*leaf));
    ASSERT_TRUE(until([&] { return leaf->isChecked; }))
        << leaf->contract->contractCode << ::testing::PrintToString(messages);
    // The request count shows that the second tap never reached the broker; the mark alone would
    // look the same after two requests.
    EXPECT_EQ(demo.transport()
                  .requests("/appAdmin/traderUserSelfSelect/addTraderUserSelfContract")
                  .size(),
              1u);
    EXPECT_TRUE(WatchlistModel::exists(key, db));
    processUntilIdle();
    EXPECT_TRUE(!screen->model().isPending(*leaf));
    screen->tableView()->verticalScrollBar()->setValue(0);
    saveLightAndDark("chartsettings-watchlist-manager-open");

    tapCell(*cell, unmarked[0]);
    ASSERT_TRUE(until([&] { return !leaf->isChecked; }));
    EXPECT_FALSE(WatchlistModel::exists(key, db));

    // The server refuses to remove what it does not hold: the cell stays marked and the
    // server's text shows.
    auto other = all->items()[static_cast<std::size_t>(unmarked[1])];
    // The row is stored only in the local table, and the mark is set by hand because the leaf was
    // read before it. The tap therefore asks to remove an entry the broker does not have.
    WatchlistModel stray{"stray", WatchlistModel::key(*other->contract, other->isMainSeriel),
                         other->isMainSeriel ? 1 : 0, Env::userInfo()->userId};
    other->isChecked = true;
    ASSERT_TRUE(WatchlistModel::insert(stray, db));
    tapCell(*cell, unmarked[1]);
    // A refusal does not change the mark, so there is nothing to wait for there; the end of the
    // pending state tells that the answer came.
    ASSERT_TRUE(until([&] { return !screen->model().isPending(*other); }));
    EXPECT_TRUE(other->isChecked);
    EXPECT_TRUE(driver().shownTexts().contains(QStringLiteral("不在自选中")));

    expectReadableInBothThemes([&] { open(); });
}

// Opens every exchange at once, then changes the commodity of the first through the panel and
// closes the panel once without choosing.
TEST_F(ContractManagerScreenTest, FoldsAllAndPicksACommodityThroughThePanel) {
    auto screen = open();
    ASSERT_TRUE(screen);
    const auto exchanges = ExchangeModel::all(db);
    driver().tap(driver().byText(QStringLiteral("展开/折叠")));
    processUntilIdle();
    EXPECT_EQ(screen->foldAllImage(), "i.arrow.down");
    EXPECT_EQ(screen->rowViews().size(), 2 * exchanges.size());

    auto* cell = dynamic_cast<ExchangeExpansionCell*>(screen->rowViews().at(1));
    ASSERT_NE(cell, nullptr);
    // "全部" and two commodities are the least that give an entry 2 to pick below.
    ASSERT_GE(cell->state()->allCommodities().size(), 3u);
    driver().tap(cell->showAllButton());
    processUntilIdle();
    auto panel = std::dynamic_pointer_cast<ExchangeCommoditiesVC>(screen->presentedScreen());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->labels().size(), cell->state()->allCommodities().size());
    EXPECT_EQ(panel->labels()[0]->text(), QStringLiteral("全部"));
    saveLightAndDark("chartsettings-watchlist-manager-panel");
    expectReadable(nullptr, "the panel");

    // Picking the second commodity checks it in the strip and fills the grid with its leaves.
    auto chosen = cell->state()->allCommodities()[2];
    driver().tap(panel->labels()[2]);
    processUntilIdle();
    EXPECT_FALSE(screen->presentedScreen());
    EXPECT_TRUE(chosen->isChecked);
    EXPECT_FALSE(cell->state()->allCommodities()[0]->isChecked);
    // The grid must hold the very node taken from the strip's list, not an equal one, because the
    // marks live on the node's leaves.
    EXPECT_EQ(cell->contractList()->gridModel().node(), chosen);
    EXPECT_EQ(cell->contractList()->gridModel().rowCount(),
              static_cast<int>(chosen->items().size()));

    // The close button closes without a change.
    driver().tap(cell->showAllButton());
    processUntilIdle();
    panel = std::dynamic_pointer_cast<ExchangeCommoditiesVC>(screen->presentedScreen());
    ASSERT_TRUE(panel);
    driver().tap(panel->closeButton());
    processUntilIdle();
    EXPECT_FALSE(screen->presentedScreen());
    // Closing must leave the earlier choice in place, so the entry picked before is checked again.
    EXPECT_TRUE(chosen->isChecked);

    driver().tap(driver().byText(QStringLiteral("展开/折叠")));
    processUntilIdle();
    EXPECT_EQ(screen->foldAllImage(), "i.arrow.r");
    EXPECT_EQ(screen->rowViews().size(), exchanges.size());

    // Each folded row shows its whole arrow inside the title's box, on the screen.
    for (auto* row : screen->rowViews()) {
        auto* title = row->findChild<QWidget*>(QStringLiteral("exchange"));
        auto* arrow = row->findChild<QWidget*>(QStringLiteral("i.arrow.r"));
        ASSERT_TRUE(title && arrow);
        // mapTo turns the arrow's corner into the title's coordinates; the box must then hold the
        // arrow's full size, not just its corner.
        EXPECT_TRUE(title->rect().contains(QRect(arrow->mapTo(title, QPoint()), arrow->size())));
        EXPECT_EQ(arrow->contentsRect(), arrow->rect()) << "the arrow's image is pushed aside";
        // The right edge is measured in window coordinates, so a title wider than the window would
        // fail here even with the arrow inside it.
        EXPECT_LE(arrow->mapTo(window.widget(), QPoint(arrow->width(), 0)).x(),
                  window.widget()->width());
    }
    saveLightAndDark("chartsettings-watchlist-manager-folded");
}

// The quote list showing the watchlist reads it again when the user comes back to it.
TEST_F(ContractManagerScreenTest, TheQuoteListShowsTheChangedWatchlistOnReturn) {
    auto home = ui::Screen::make<DrawerCenterVC>(context());
    showStack(home);
    home->selectExchange(ExchangeModel::watchlist());
    processUntilIdle();
    // Both fields are compared, since a main series leaf carries a contract too and its code alone
    // could match the contract's own row.
    const auto listed = [&](const ManagedContractModel& leaf) {
        for (const auto& row : home->ds()) {
            if (row->isMainSeriel == leaf.isMainSeriel &&
                row->contract->contractCode == leaf.contract->contractCode)
                return true;
        }
        return false;
    };
    // Pushed by hand instead of through open(), which would show a new stack without the quote
    // list beneath the manager.
    auto screen = std::dynamic_pointer_cast<ContractManagerVC>(
        context().router().push(nav.get(), routes::ContractManager{}, false));
    processUntilIdle();
    ASSERT_TRUE(screen);
    tapExchange(*screen, 0);
    auto* cell = dynamic_cast<ExchangeExpansionCell*>(screen->rowViews().at(1));
    ASSERT_NE(cell, nullptr);
    const auto& leaves = cell->state()->checkedNode()->items();
    auto unmarked = std::find_if(leaves.begin(), leaves.end(),
                                 [](const auto& l) { return !l->isChecked && !l->isMainSeriel; });
    ASSERT_NE(unmarked, leaves.end());
    // Copies the shared pointer, so the leaf can still be compared after the pop has taken the
    // screen away.
    auto leaf = *unmarked;
    EXPECT_FALSE(listed(*leaf));
    tapCell(*cell, static_cast<int>(unmarked - leaves.begin()));
    // The pop has to wait for the accepted change: the quote list reads the watchlist on return,
    // and an answer arriving after the manager has gone is dropped.
    ASSERT_TRUE(until([&] { return leaf->isChecked; }));

    nav->pop(false);
    processUntilIdle();
    EXPECT_TRUE(until([&] { return listed(*leaf); }));
}

}  // namespace
}  // namespace fc::chartsettings
