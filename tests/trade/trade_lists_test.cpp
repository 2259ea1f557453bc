// The four trade lists on a host screen, against the demo broker in this process: the client
// logs in, trades over the real trade socket and the position provider fills the lists.

#include <QtWidgets/qlistview.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "intl/number_text.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/order_payloads.h"
#include "model/reference_tables.h"
#include "net/demo_client.h"
#include "net/req_trade.h"
#include "shell/base_vc.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/position_details_provider.h"
#include "support/screen_fixture.h"
#include "trade/trade_actions.h"
#include "trade/trade_child_vc.h"
#include "trade/trade_list_rows.h"
#include "trade/trade_row_menus.h"
#include "ui/layout_builder.h"

namespace fc {
namespace {

using namespace std::chrono_literals;
using fc::testing::waitUntil;

constexpr const char* kCode = "rb2702";

// The screen the lists live on, standing in for the trade tab: a panel above, the list below.
class ListHost : public BaseVC, public TradeListHost {
public:
    std::shared_ptr<ContractCellModel> current;
    std::vector<std::shared_ptr<const ContractModel>> selectedContracts;
    std::vector<std::shared_ptr<RspPosition>> selectedPositions;
    std::vector<std::shared_ptr<ContractCellModel>> switchedTo;

    std::shared_ptr<ContractCellModel> currentContract() const override { return current; }
    void selectPosition(std::shared_ptr<const ContractModel> contract,
                        const std::shared_ptr<RspPosition>& position) override {
        selectedContracts.push_back(std::move(contract));
        selectedPositions.push_back(position);
    }
    void setContract(std::shared_ptr<ContractCellModel> contract, bool) override {
        switchedTo.push_back(contract);
        current = std::move(contract);
    }

    void embed(const std::shared_ptr<TradeChildVC>& list) {
        addChild(list);
        auto column = ui::Column(contentView());
        auto* panel = new QWidget;
        ui::setBackground(panel, ui::DynamicColor::named("c.bg"));
        column.add(panel, {.height = 300});
        column.add(list->view(), {.stretch = 1});
    }
};

struct AnswerSink : ResponseHandler {
    std::vector<std::shared_ptr<const RspTrade>> messages;
    void handle(const std::shared_ptr<const RspTrade>& m) override { messages.push_back(m); }
};

class TradeListsTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        socketsFollowEnv = true;
        db.createTables(referenceTables());
        demo.chooseAccount();
        const auto account = demo.engine().demoAccounts()[0];
        const auto login = fc::testing::loginWithCaptcha(account.loginName, account.password);
        ASSERT_TRUE(login && login->errorCode == 0);
        provider = PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
        hub->addResponseHandler(TradeCode::placeOrder, answers);
        trade.connectIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return trade.isConnected(); }));
        storeContract();
        // The menus' buttons act through the app's row actions.
        actions = std::make_shared<TradingRowActions>(TradingRowActions::Services{
            OpenOrderServices{TradeChannel{hub.get(), &trade}, &db, &quoteCache, nullptr, nullptr},
            &ShellEnv::router()});
        ShellEnv::router().provide<TradeRowActions>(actions);
    }
    void TearDown() override {
        window.setRootScreen(nullptr);
        host.reset();
        lists.clear();
        ScreenFixture::TearDown();
    }

    // The traded contract and its commodity in the code tables. The table's id is a record
    // number, as brokers' tables have it, so only the code finds the records' contract.
    void storeContract() {
        const auto* c = demo.engine().reference().contract(kCode);
        ASSERT_NE(c, nullptr);
        const auto& com = demo.engine().reference().commodityOf(*c);
        ContractModel contract;
        contract.contractId = "10" + std::to_string(c->commodity);
        contract.contractCode = c->code;
        contract.contractName = c->name;
        contract.productId = com.productId;
        contract.exchangeId = demo.engine().reference().exchange(com.exchangeCode)->id;
        contract.precisions = com.precision;
        contract.multiple = com.multiple;
        ASSERT_NE(contract.contractId, contract.contractCode);
        CommodityModel commodity;
        commodity.productId = contract.productId;
        commodity.exchangeId = contract.exchangeId;
        commodity.precisions = com.precision;
        ASSERT_TRUE(db.transaction([&](db::Connection& conn) -> Result<void> {
            if (auto r = CommodityModel::replaceRows(conn, {commodity}); !r) return r;
            return ContractModel::replaceRows(conn, {contract});
        }));
        name = QString::fromStdString(c->name);
    }

    double last() {
        const auto* c = demo.engine().reference().contract(kCode);
        return demo.engine()
            .market()
            .tick(*c, floor<std::chrono::seconds>(demo.engine().now()))
            .last;
    }

    // Sends an order and waits for its answer.
    void place(Direction direction, OpenOffset offset, std::int64_t lots,
               std::optional<double> limit = std::nullopt) {
        const auto before = answers->messages.size();
        trade.sendTradeRequest(makeTradeRequest(
            TradeCode::placeOrder,
            PlaceOrderPayload(kCode, direction, offset, limit ? std::to_string(int(*limit)) : "0",
                              lots, limit ? PriceType::limitPrice : PriceType::marketPrice, 0, 0,
                              0)));
        ASSERT_TRUE(waitUntil([&] { return answers->messages.size() > before; }));
        ASSERT_EQ(answers->messages.back()->errorCode(), 0) << answers->messages.back()->message();
    }

    // The provider's lists, asked for again.
    void queryLists() {
        std::size_t answered = 0;
        Connection a = provider->positionsChanged.connect([&] { ++answered; });
        Connection b = provider->ordersChanged.connect([&] { ++answered; });
        Connection c = provider->dealsChanged.connect([&] { ++answered; });
        provider->queryTradeData();
        ASSERT_TRUE(waitUntil([&] { return answered == 3; }));
    }

    // A fill of two lots and a buy limit order far below the market.
    void fillAndPend() {
        ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 2));
        limit = int(last()) - 200;
        ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 1, limit));
        ASSERT_NO_FATAL_FAILURE(queryLists());
    }

    std::shared_ptr<TradeChildVC> show(TradeListType type, RecordShowStyle style) {
        host = ui::Screen::make<ListHost>();
        auto list =
            ui::Screen::make<TradeChildVC>(type, style, TradeListSources{*provider, quoteCache, db},
                                           *hub, ShellEnv::router(), ShellEnv::window());
        list->setHost(host);
        host->embed(list);
        lists.push_back(list);
        showRoot(host);
        return list;
    }

    // The window as it is now, in the dark and the light theme.
    void savePictures(const std::string& name) {
        savePicture(name);
        applyTheme(false);
        processUntilIdle();
        savePicture(name + "-light");
        applyTheme(true);
        processUntilIdle();
    }

    // The first row whose contract column shows `text` (the traded contract's name by default).
    static std::optional<std::size_t> rowOf(TradeChildVC& list, const QString& text) {
        for (std::size_t r = 0; r < list.model().rowCount(); ++r) {
            const auto texts = list.rowTexts(r);
            if (!texts.isEmpty() && texts[0] == text) return r;
        }
        return std::nullopt;
    }
    void tapRow(TradeChildVC& list, std::size_t row) {
        auto* view = static_cast<QListView*>(list.listView());
        const QRect r = view->visualRect(view->model()->index(int(row), 0));
        driver().tap(view->viewport(), r.center());
        processUntilIdle();
    }
    bool shown(const QString& text) const {
        QWidget* w = driver().byText(text);
        return w != nullptr && w->isVisible();
    }
    // Runs until `done`, moving the broker's market a second and the app clock a little at a time.
    bool marketMovesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 60 && !done(); ++i) {
            demo->advance(1s);
            waitUntil([] { return false; }, 20ms);
            advance(300ms, 50ms);
        }
        return done();
    }

    fc::testing::DemoBrokerThread& demo = startBroker();
    std::shared_ptr<PositionDetailsProvider> provider;
    std::shared_ptr<AnswerSink> answers = std::make_shared<AnswerSink>();
    std::shared_ptr<TradingRowActions> actions;
    std::shared_ptr<ListHost> host;
    std::vector<std::shared_ptr<TradeChildVC>> lists;
    QString name;
    int limit = 0;
};

// Row actions that do nothing.
struct IdleRowActions : TradeRowActions {
    void reverse(ui::Screen&, const std::shared_ptr<TradeListHost>&,
                 const std::shared_ptr<RspPosition>&) override {}
    void openStopLoss(ui::Screen&, const std::shared_ptr<RspPosition>&) override {}
    void closeAtMarket(ui::Screen&, const std::shared_ptr<TradeListHost>&,
                       const std::shared_ptr<RspPosition>&) override {}
    void closeAtCounterPrice(ui::Screen&, const std::shared_ptr<TradeListHost>&,
                             const std::shared_ptr<RspPosition>&) override {}
    void cancel(ui::Screen&, const std::shared_ptr<RspOrder>&) override {}
};

TEST(TradeRowActionsLookup, MenusWithoutTheAppsRowActionsFailLoudly) {
    Router router;
    EXPECT_THROW(tradeRowActions(router), std::logic_error);
    auto provided = std::make_shared<IdleRowActions>();
    router.provide<TradeRowActions>(provided);
    EXPECT_EQ(&tradeRowActions(router), provided.get());
}

TEST_F(TradeListsTest, TheFourListsFillFromAFillAndAPendingLimitOrder) {
    ASSERT_NO_FATAL_FAILURE(fillAndPend());

    auto positions = show(TradeListType::position, RecordShowStyle::merge);
    EXPECT_EQ(positions->titles().size(), 7);
    auto row = rowOf(*positions, name);
    ASSERT_TRUE(row);
    auto texts = positions->rowTexts(*row);
    EXPECT_EQ(texts[1], "多");
    EXPECT_EQ(texts[3], "2");
    // The totals row ends the list and counts the positions.
    const auto total = positions->rowTexts(positions->model().rowCount() - 1);
    EXPECT_EQ(total[0], QString("合计(%1)").arg(provider->positions().size()));
    expectReadableInBothThemes([&] { show(TradeListType::position, RecordShowStyle::merge); });

    auto pending = show(TradeListType::pending, RecordShowStyle::merge);
    row = rowOf(*pending, name);
    ASSERT_TRUE(row);
    texts = pending->rowTexts(*row);
    EXPECT_EQ(texts[2], QString::number(limit));  // rebar has no decimals
    EXPECT_EQ(texts[3], "1");
    EXPECT_EQ(texts[4].size(), 8);                                             // hh:mm:ss
    EXPECT_EQ(pending->model().rowCount(), provider->pendingOrders().size());  // no totals row
    savePictures("trade-list-pending");

    auto orders = show(TradeListType::entrust, RecordShowStyle::merge);
    EXPECT_EQ(orders->titles().size(), 11);
    EXPECT_GE(orders->model().rowCount(), 2u);
    EXPECT_EQ(orders->rowTexts(0)[7], "当日有效");
    savePictures("trade-list-orders");

    // Deals: one row per fill in detail, the fill price as sent; merged rows average it.
    auto deals = show(TradeListType::deal, RecordShowStyle::detail);
    EXPECT_EQ(deals->titles().size(), 10);
    row = rowOf(*deals, name);
    ASSERT_TRUE(row);
    EXPECT_EQ(deals->rowTexts(*row)[3],
              QString::fromStdString(provider->originalDeals()[*row].tradePrice));
    EXPECT_TRUE(deals->rowTexts(deals->model().rowCount() - 1)[0].startsWith("合计("));
    savePictures("trade-list-deals-detail");

    // The host switches the shown list's style: the columns and the totals row follow.
    deals->setShowStyle(RecordShowStyle::merge);
    deals->reload();
    processUntilIdle();
    EXPECT_EQ(deals->titles().size(), 8);
    EXPECT_EQ(deals->rowTexts(0).size(), 8);
    EXPECT_EQ(deals->model().rowCount(), provider->deals().size() + 1);
    expectReadableInBothThemes([&] { show(TradeListType::deal, RecordShowStyle::detail); });

    deals = show(TradeListType::deal, RecordShowStyle::merge);
    savePictures("trade-list-deals-merge");
    expectReadableInBothThemes([&] { show(TradeListType::deal, RecordShowStyle::merge); });
}

TEST_F(TradeListsTest, FloatingProfitFollowsTheQuotes) {
    ASSERT_NO_FATAL_FAILURE(fillAndPend());
    auto positions = show(TradeListType::position, RecordShowStyle::detail);
    const auto row = rowOf(*positions, name);
    ASSERT_TRUE(row);
    const auto position = positions->model().positionAt(*row);
    ASSERT_TRUE(position);
    const QString before = positions->rowTexts(*row)[kProfitColumn];

    // Quotes move the price; the profit follows within a refresh interval.
    ASSERT_TRUE(marketMovesUntil(
        [&] { return position->lastPrice && positions->rowTexts(*row)[kProfitColumn] != before; }));
    const double multiple = std::stod(position->contractMultiple);
    const double open = std::stod(position->tradePrice);
    const double expected = (*position->lastPrice - open) * 2 * multiple;
    const auto texts = positions->rowTexts(*row);
    EXPECT_EQ(texts[kProfitColumn].toStdString(),
              roundDecimalString(2, Decimal::fromDouble(expected).rounded(8).toString()));
    EXPECT_EQ(texts[kPriceColumn].toStdString(),
              fixedText(Decimal::fromDouble(*position->lastPrice), position->contractPrecisions));
    // The totals row adds up the converted profits of all rows.
    double sum = 0;
    for (const auto& p : positions->positions()) sum += doubleFromText(p->basePositionGainLoss);
    EXPECT_EQ(positions->rowTexts(positions->model().rowCount() - 1)[kProfitColumn].toStdString(),
              Decimal::fromDouble(sum).rounded(2).toString());
}

TEST_F(TradeListsTest, MergedRowsSumTheRecordsThatDetailListsOneByOne) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 2));
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, OpenOffset::open, 1));
    ASSERT_NO_FATAL_FAILURE(queryLists());

    auto detail = show(TradeListType::position, RecordShowStyle::detail);
    std::size_t mine = 0;
    std::int64_t lots = 0;
    for (const auto& p : detail->positions()) {
        if (p->contractCode == kCode) ++mine, lots += p->volume;
    }
    EXPECT_EQ(lots, 3);
    auto merged = show(TradeListType::position, RecordShowStyle::merge);
    std::size_t summaries = 0;
    for (std::size_t r = 0; r + 1 < merged->model().rowCount(); ++r) {
        const auto texts = merged->rowTexts(r);
        if (texts[0] == name) {
            ++summaries;
            EXPECT_EQ(texts[3], "3");
        }
    }
    EXPECT_EQ(summaries, 1u);
    EXPECT_EQ(merged->model().rowCount(), provider->positions().size() + 1);
    EXPECT_EQ(detail->model().rowCount(), provider->originalPositions().size() + 1);
    EXPECT_GE(mine, 1u);
}

TEST_F(TradeListsTest, TappedRowsOpenTheirMenusAndTheHostFollowsTheirContract) {
    ASSERT_NO_FATAL_FAILURE(fillAndPend());
    std::vector<std::shared_ptr<RspPosition>> stopLossFor;
    ShellEnv::router().registerRoute<routes::StopLoss>([&](const routes::StopLoss& r) {
        stopLossFor.push_back(r.position);
        return nullptr;
    });

    auto positions = show(TradeListType::position, RecordShowStyle::merge);
    const auto row = rowOf(*positions, name);
    ASSERT_TRUE(row);
    ASSERT_TRUE(marketMovesUntil(
        [&] { return positions->model().positionAt(*row)->lastPrice.has_value(); }));
    tapRow(*positions, *row);
    ASSERT_EQ(positions->model().menuRow(), *row + 1);
    for (const char* title : {"反手", "止损止盈", "市价平仓", "对价平仓"})
        EXPECT_TRUE(shown(title));
    EXPECT_FALSE(shown("账户清仓"));
    // The host had no contract: it gets the row's, found by the row's code.
    ASSERT_EQ(host->selectedContracts.size(), 1u);
    ASSERT_TRUE(host->selectedContracts[0]);
    EXPECT_EQ(host->selectedContracts[0]->contractCode, kCode);
    savePictures("trade-list-positions-menu");
    expectReadable(nullptr, "with the menu open");

    // The stop-loss button opens the stop-loss screen of the row's position.
    driver().tap(driver().byText("止损止盈"));
    ASSERT_EQ(stopLossFor.size(), 1u);
    EXPECT_EQ(stopLossFor[0], positions->model().positionAt(*row));

    // Tapping the menu row does nothing; the totals row opens none; the row again closes it.
    tapRow(*positions, *row + 1);
    EXPECT_EQ(positions->model().menuRow(), *row + 1);
    tapRow(*positions, positions->model().rowCount() - 1);
    EXPECT_EQ(positions->model().menuRow(), *row + 1);
    tapRow(*positions, *row);
    EXPECT_FALSE(positions->model().menuRow());
    EXPECT_FALSE(shown("反手"));

    // A pending order of another contract than the host's switches the host to it.
    auto pending = show(TradeListType::pending, RecordShowStyle::merge);
    const auto order = rowOf(*pending, name);
    ASSERT_TRUE(order);
    tapRow(*pending, *order);
    EXPECT_TRUE(shown("撤单"));
    EXPECT_FALSE(shown("改价"));
    ASSERT_EQ(host->switchedTo.size(), 1u);
    EXPECT_EQ(host->switchedTo[0]->contract->contractCode, kCode);
    savePictures("trade-list-pending-menu");
    // The server lists everything again, the order unchanged: its menu stays open under it.
    ASSERT_NO_FATAL_FAILURE(queryLists());
    processUntilIdle();
    EXPECT_EQ(pending->model().menuRow(), *order + 1);
    EXPECT_TRUE(shown("撤单"));

    // Only orders that can still be acted on are selected.
    auto orders = show(TradeListType::entrust, RecordShowStyle::merge);
    for (std::size_t r = 0; r < orders->model().rowCount(); ++r) {
        const auto o = orders->model().orderAt(r);
        if (!o || PositionDetailsProvider::isPendingState(o->state)) continue;
        tapRow(*orders, r);
        EXPECT_FALSE(orders->model().menuRow()) << "state " << o->state;
    }
}

TEST_F(TradeListsTest, HeaderAndRowsScrollSidewaysInStep) {
    ASSERT_NO_FATAL_FAILURE(fillAndPend());
    auto orders = show(TradeListType::entrust, RecordShowStyle::merge);
    QWidget* header = orders->headerView();
    auto* rows = static_cast<QListView*>(orders->listView());
    EXPECT_EQ(orders->horizontalOffset(), 0);

    // A drag on the header moves every row; one on a row's fixed column moves the header.
    driver().drag(header, {300, 20}, {200, 20});
    const double afterHeader = orders->horizontalOffset();
    EXPECT_NEAR(afterHeader, 100, 12);
    const QRect first = rows->visualRect(rows->model()->index(0, 0));
    driver().drag(rows->viewport(), {20, first.center().y()}, {-60, first.center().y()});
    EXPECT_NEAR(orders->horizontalOffset(), afterHeader + 80, 12);
    savePictures("trade-list-orders-scrolled");
    // Never past the last column.
    for (int i = 0; i < 6; ++i) driver().drag(header, {350, 20}, {50, 20});
    const double most = orders->horizontalOffset();
    driver().drag(header, {350, 20}, {50, 20});
    EXPECT_EQ(orders->horizontalOffset(), most);
    EXPECT_GT(most, afterHeader);
    // A drag the other way comes back to the first columns, and no further.
    for (int i = 0; i < 8; ++i) driver().drag(rows->viewport(), {50, 20}, {350, 20});
    EXPECT_EQ(orders->horizontalOffset(), 0);
}

TEST_F(TradeListsTest, APushedPositionChangeTellsTheHostAndLetsGoOfCodesNoLongerHeld) {
    ASSERT_NO_FATAL_FAILURE(fillAndPend());
    auto positions = show(TradeListType::position, RecordShowStyle::detail);
    int reloads = 0;
    Connection watching = positions->positionsReloaded.connect([&] { ++reloads; });
    ASSERT_TRUE(waitUntil([&] { return demo.transport().subscriptions().contains(kCode); }));

    // Closing the position: the pushed change reloads the list, tells the host, and the contract's
    // quotes are no longer wanted.
    std::int64_t held = 0;
    for (const auto& p : provider->originalPositions()) {
        if (p->contractCode == kCode) held += p->volume;
    }
    ASSERT_NO_FATAL_FAILURE(place(Direction::sell, OpenOffset::close, held));
    ASSERT_TRUE(waitUntil([&] { return !rowOf(*positions, name); }));
    EXPECT_GE(reloads, 1);
    EXPECT_TRUE(waitUntil([&] { return !demo.transport().subscriptions().contains(kCode); }));
}

}  // namespace
}  // namespace fc
