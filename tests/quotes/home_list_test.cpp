// The home screen's list driven as a person would: entries, visible-row subscriptions at the hub,
// the refresh throttle on the app clock, the column switch and the label strip.

#include <QtWidgets/qscrollbar.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "model/data_cache.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "model/user_info.h"
#include "model/watchlist_model.h"
#include "quotes/drawer_center_vc.h"
#include "quotes/handicap_vc.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/pref.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"
#include "ui/hud.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::advance;
using fc::testing::Driver;
using fc::testing::processUntilIdle;
using ::testing::ElementsAre;

struct Product {
    const char* code;
    const char* name;
};
// Ten products with three months each make 30 contracts. With one main series row per product the
// exchange's list has 40 rows, four to a product.
constexpr Product kProducts[] = {{"au", "黄金"},   {"ag", "白银"}, {"cu", "沪铜"}, {"al", "沪铝"},
                                 {"zn", "沪锌"},   {"pb", "沪铅"}, {"ni", "沪镍"}, {"sn", "沪锡"},
                                 {"rb", "螺纹钢"}, {"ru", "橡胶"}};

// Builds the code and the name by adding the month, so "au" and 2504 give au2504. The ids repeat
// the codes, which lets tests look rows up by either.
ContractModel contractRow(const std::string& product, const std::string& name, int month,
                          const std::string& exchange, bool isMain) {
    ContractModel c;
    c.contractCode = product + std::to_string(month);
    c.contractId = c.contractCode;
    c.contractName = name + std::to_string(month);
    c.productCode = product;
    c.productId = product;
    c.productName = name;
    c.exchangeId = exchange;
    c.isMain = isMain;
    return c;
}

// Derives the change and the percentage from the two prices: 612.5 against 600 gives 12.5 and
// 2.08%. `pslp` must not be zero, as it is the divisor. `ts` and `tr` are fixed and differ, so the
// text shows which of them a column reads.
RspQuote quote(const std::string& code, double lp, double pslp) {
    RspQuote q;
    q.cd = code;
    q.lp = lp;
    q.pslp = pslp;
    q.cvl = lp - pslp;
    q.crt = (lp - pslp) / pslp * 100;
    q.ts = 20481;
    q.tr = 130277;
    q.py = 1;
    return q;
}

// A second receiver at the hub, used to prove that the list gives up only its own codes.
struct OtherScreen : DataReceiver {};

// Shows the home list over a small database and holds back the watchlist answers, so a test
// decides when each one arrives and in which order.
class HomeListTest : public fc::testing::ScreenFixture {
protected:
    // The left drawer over the fixture's entries and choice.
    struct FakeDrawer : LeftDrawerLink {
        explicit FakeDrawer(HomeListTest& test) : t(test) {}
        std::shared_ptr<const ExchangeModel> chosenEntry() const override { return t.drawerChoice; }
        std::vector<std::shared_ptr<const ExchangeModel>> entries() const override {
            return t.drawerEntries;
        }
        // Records the choice before telling the screen, so the drawer and the list agree by the
        // time the new rows are built.
        void chooseEntry(const std::shared_ptr<const ExchangeModel>& entry) override {
            t.drawerChoice = entry;
            t.screen->selectExchange(entry);
        }
        // Only counts the requests, leaving the choice as the test set it.
        void showMainContractsEntry() override { ++t.mainEntryAsked; }
        HomeListTest& t;
    };

    void SetUp() override {
        ScreenFixture::SetUp();
        db.createTables(referenceTables());
        std::vector<ContractModel> contracts;
        for (const auto& p : kProducts)
            for (int month : {2502, 2504, 2506})
                contracts.push_back(contractRow(p.code, p.name, month, "SHFE", month == 2504));
        // A single contract on a second exchange. It brings the main contracts to 11 and gives
        // this exchange two rows, the series and the contract.
        contracts.push_back(contractRow("m", "豆粕", 2505, "DCE", true));
        std::vector<ExchangeModel> exchanges{{"SHFE", "SHFE", "上期所"}, {"DCE", "DCE", ""}};
        // Returning the first failed result ends the transaction before the contracts are written,
        // and the assertion then stops the set-up.
        ASSERT_TRUE(db.transaction([&](db::Connection& c) {
            if (auto r = ExchangeModel::replaceRows(c, exchanges); !r) return r;
            return ContractModel::replaceRows(c, contracts);
        }));
        shfe = ExchangeModel::find("SHFE", db);
        dce = ExchangeModel::find("DCE", db);
        showScreen();
    }
    void TearDown() override {
        screen.reset();
        ScreenFixture::TearDown();
    }

    // A fresh home list as the window's root.
    void showScreen() {
        screen = ui::Screen::make<DrawerCenterVC>(context());
        // Set before the screen is shown, so that no load can slip past to the real loader. Each
        // completion is kept for the test to call.
        screen->home().watchlistLoader = [this](WatchlistRowsCompletion completion) {
            pendingWatchlist.push_back(std::move(completion));
        };
        showRoot(screen);
    }

    // The codes of the rows that are on screen now, by their drawn place.
    std::set<std::string> codesOnScreen() const {
        std::set<std::string> codes;
        auto* table = screen->tableView();
        for (int row = 0; row < screen->listModel()->rowCount(); ++row) {
            QRect r = table->visualRect(screen->listModel()->index(row));
            if (r.intersects(table->viewport()->rect()))
                codes.insert(screen->ds()[static_cast<std::size_t>(row)]->contract->contractCode);
        }
        return codes;
    }
    std::set<std::string> screenCodes() const {
        std::set<std::string> codes;
        // Drops the number of rows behind each code, since the hub knows a code only as wanted or
        // not.
        for (const auto& [code, count] : screen->subscribedCodes()) codes.insert(code);
        return codes;
    }
    // The row's name, price and two switchable columns in one string, built from the titles now
    // chosen. A row without a quote reads as its name and three dashes.
    std::string shown(std::size_t row) const {
        const auto& model = *screen->ds().at(row);
        auto content = contractRowContent(model, screen->title1(), screen->title2(), quoteCache);
        return content.texts[0] + " " + content.texts[1] + " " + content.texts[2] + " " +
               content.texts[3];
    }
    // A left drawer with these entries whose choice is `drawerChoice`.
    void useDrawer(std::vector<std::shared_ptr<const ExchangeModel>> entries) {
        drawerEntries = std::move(entries);
        drawer = std::make_shared<FakeDrawer>(*this);
        screen->setLeftDrawer(drawer);
    }
    // Processes events after the move, because the subscriptions follow the scroll position.
    void scrollTo(int y) {
        screen->tableView()->verticalScrollBar()->setValue(y);
        processUntilIdle();
    }

    std::shared_ptr<DrawerCenterVC> screen;
    std::shared_ptr<const ExchangeModel> shfe, dce;
    // Answers asked for and not yet given, oldest first. Calling an early one after another entry
    // was chosen plays a late reply.
    std::vector<WatchlistRowsCompletion> pendingWatchlist;
    std::vector<std::shared_ptr<const ExchangeModel>> drawerEntries;
    std::shared_ptr<const ExchangeModel> drawerChoice;
    int mainEntryAsked = 0;
    std::shared_ptr<FakeDrawer> drawer;
};

TEST_F(HomeListTest, EntriesBuildTheirRowsTitlesAndLabels) {
    screen->selectExchange(shfe);
    processUntilIdle();
    // Each product starts with its main series and goes on with its months in order. Gold fills
    // rows 0 to 3, its main contract 2504 is row 2, and silver starts at row 4.
    ASSERT_EQ(screen->ds().size(), 40u);
    EXPECT_EQ(shown(0), "黄金主连 -- -- --");
    EXPECT_EQ(contractRowContent(*screen->ds()[2], screen->title1(), screen->title2(), quoteCache)
                  .showMark,
              true);
    EXPECT_EQ(shown(1), "黄金2502 -- -- --");
    EXPECT_EQ(shown(4), "白银主连 -- -- --");
    EXPECT_EQ(screen->commodities().size(), 10u);
    EXPECT_EQ(Driver(window.widget()).byName("bigTitle")->property("text").toString(),
              QString("上期所"));
    // The rows are also handed to the navigation state as the group that other pages step through.
    EXPECT_EQ(ShellEnv::navigation().groupContracts()->size(), 40u);

    screen->selectExchange(dce);  // no name: titled by its code
    EXPECT_EQ(Driver(window.widget()).byName("bigTitle")->property("text").toString(),
              QString("DCE"));

    screen->selectExchange(ExchangeModel::mainSeries());
    // Ten products of one exchange and one of the other. The main contracts below are the same
    // products shown as plain contracts, without the series name.
    ASSERT_EQ(screen->ds().size(), 11u);
    EXPECT_EQ(shown(0), "黄金主连 -- -- --");
    screen->selectExchange(ExchangeModel::mainContracts());
    EXPECT_EQ(shown(0), "黄金2504 -- -- --");
    EXPECT_EQ(screen->ds().back()->contract->contractCode, "m2505");

    useDrawer({ExchangeModel::watchlist(), ExchangeModel::mainContracts(), shfe, dce});
    // The choice is the second of four entries, so one step back is the first, and one more has to
    // wrap to the last.
    drawerChoice = ExchangeModel::mainContracts();
    screen->switchExchange(false);
    EXPECT_EQ(screen->currentExchange(), ExchangeModel::watchlist());
    screen->switchExchange(false);  // wraps to the last
    EXPECT_EQ(screen->currentExchange(), dce);
    screen->switchExchange(true);  // and back to the first
    EXPECT_EQ(screen->currentExchange(), ExchangeModel::watchlist());
}

TEST_F(HomeListTest, SwipesSlideToTheNeighbouringDrawerEntryAndWrap) {
    useDrawer({ExchangeModel::watchlist(), ExchangeModel::mainContracts(), shfe, dce});
    drawerChoice = shfe;
    screen->selectExchange(shfe);
    processUntilIdle();
    Driver driver(window.widget());
    QWidget* list = screen->tableView()->viewport();
    const QPoint middle = list->rect().center();
    driver.swipe(list, middle + QPoint(100, 0), middle - QPoint(100, 0));  // to the left: next
    EXPECT_EQ(screen->currentExchange(), dce);
    // A swipe must move the drawer's choice too, or the next step would start from the old entry.
    EXPECT_EQ(drawerChoice, dce);
    // The old list slides out as a picture while the new one comes in from the right.
    auto* snapshot = driver.byName("swipeSnapshot");
    ASSERT_NE(snapshot, nullptr);
    // Within the slide the new list is still to the right of its place. After 400 ms in all it has
    // settled at 0 and the picture is gone.
    advance(100ms);
    EXPECT_GT(screen->tableView()->parentWidget()->x(), 0);
    advance(300ms);
    EXPECT_EQ(screen->tableView()->parentWidget()->x(), 0);
    EXPECT_EQ(driver.byName("swipeSnapshot"), nullptr);

    driver.swipe(list, middle - QPoint(100, 0), middle + QPoint(100, 0));  // to the right
    advance(300ms);
    EXPECT_EQ(screen->currentExchange(), shfe);
    // Only the drawer's choice is changed here while the list still shows another exchange. Ending
    // on the last entry proves that the step counts from the drawer and not from the list.
    drawerChoice = ExchangeModel::watchlist();
    screen->switchExchange(false);  // before the first: the last
    EXPECT_EQ(screen->currentExchange(), dce);
    screen->switchExchange(true);  // after the last: the first
    EXPECT_EQ(screen->currentExchange(), ExchangeModel::watchlist());

    drawerChoice = nullptr;  // a drawer without a choice: the swipe changes nothing
    screen->switchExchange(true);
    EXPECT_EQ(screen->currentExchange(), ExchangeModel::watchlist());
}

TEST_F(HomeListTest, AppearingFollowsTheDrawersChoiceAndAsksTheWatchlistAgain) {
    useDrawer({ExchangeModel::watchlist(), shfe, dce});
    drawerChoice = shfe;
    // Leaving and coming back is played by hand, since the list takes up the drawer's choice on
    // appearing and not at the moment it changes.
    screen->beginAppearance(false, false);
    screen->endAppearance();
    screen->beginAppearance(true, false);
    screen->endAppearance();
    EXPECT_EQ(screen->currentExchange(), shfe);
    EXPECT_GE(mainEntryAsked, 1);
    // Back on the same exchange: the rows are the same objects, nothing was rebuilt.
    auto first = screen->ds().front();
    screen->beginAppearance(false, false);
    screen->endAppearance();
    screen->beginAppearance(true, false);
    screen->endAppearance();
    EXPECT_EQ(screen->ds().front(), first);

    // The drawer is set first, otherwise the next appearance would lead the list back to the
    // exchange.
    drawerChoice = ExchangeModel::watchlist();
    screen->selectExchange(ExchangeModel::watchlist());
    ASSERT_EQ(pendingWatchlist.size(), 1u);
    screen->beginAppearance(false, false);
    screen->endAppearance();
    screen->beginAppearance(true, false);
    screen->endAppearance();
    EXPECT_EQ(pendingWatchlist.size(), 2u);  // asked again on every return
}

TEST_F(HomeListTest, AMarketConnectionLostOrBackRedrawsEveryRowAndOtherStatesDoNot) {
    screen->selectExchange(shfe);
    processUntilIdle();
    int redrawn = 0;
    // One signal may cover a range of rows, so the rows are counted and not the signals. From row
    // 0 to row 39 adds 40.
    QObject::connect(screen->listModel(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         redrawn += to.row() - from.row() + 1;
                     });
    auto post = [](SocketType socket, SocketState state) {
        Socket::stateChanges().emit(SocketStateNoti{socket, state});
    };
    // Neither the trade socket nor a market socket that is merely connecting says anything about
    // the prices, so no row may be redrawn.
    post(SocketType::trade, SocketState::connected);
    post(SocketType::trade, SocketState::disconnected);
    post(SocketType::market, SocketState::connecting);
    EXPECT_EQ(redrawn, 0);
    // Lost: the prices show as not live; back: as they are.
    post(SocketType::market, SocketState::disconnected);
    EXPECT_EQ(redrawn, 40);
    post(SocketType::market, SocketState::connected);
    EXPECT_EQ(redrawn, 80);
}

TEST_F(HomeListTest, ATappedRowOpensItsContract) {
    // The list as the root of the centre stack.
    window.setRootScreen(nullptr);
    screen = ui::Screen::make<DrawerCenterVC>(context());
    screen->home().watchlistLoader = [](WatchlistRowsCompletion completion) { completion({}); };
    auto nav = ui::Screen::make<ui::NavigationController>(screen);
    window.setRootScreen(nav);
    processUntilIdle();
    screen->selectExchange(shfe);
    processUntilIdle();
    Driver driver(window.widget());
    auto tapRow = [&](int row) {
        QRect r = screen->tableView()->visualRect(screen->listModel()->index(row));
        driver.tap(screen->tableView()->viewport(), r.center());
        // Leaves time for the press and a push animation to finish before the stack is looked at.
        advance(500ms);
    };
    tapRow(0);  // without a contract detail nothing opens, but the row becomes current
    EXPECT_EQ(nav->screens().size(), 1u);
    EXPECT_TRUE(ShellEnv::navigation().currentContract()->isMainSeriel);
    EXPECT_EQ(ShellEnv::navigation().currentContract(), screen->ds()[0]);

    std::shared_ptr<ui::Screen> detail;
    std::optional<routes::ContractDetail> opened;
    // The handler captures locals of this test by reference, so the router is cleared again as
    // soon as the tap has used it.
    ShellEnv::router().registerRoute<routes::ContractDetail>([&](const auto& route) {
        opened = route;
        detail = ui::Screen::make<ui::Screen>();
        return detail;
    });
    tapRow(2);
    ShellEnv::router().clear();
    EXPECT_EQ(nav->screens().back(), detail);
    EXPECT_EQ(ShellEnv::navigation().currentContract()->contract->contractCode, "au2504");
    EXPECT_FALSE(ShellEnv::navigation().currentContract()->isMainSeriel);
    // The detail gets the row in its route and opens on the time line.
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->contract, ShellEnv::navigation().currentContract());
    EXPECT_EQ(opened->tab, DetailTab::timeLine);
    // The environment and the navigation state are shared by the whole process. Left as they are,
    // the chosen contract would be seen by the next test.
    Env::reset();
    ShellEnv::navigation() = NavigationState{};
}

TEST_F(HomeListTest, OnlyVisibleRowsAreSubscribedAndScrollingMovesTheCodesExactly) {
    screen->selectExchange(shfe);
    processUntilIdle();
    auto first = codesOnScreen();
    // The bounds make sure that the window shows some rows but far from all. Otherwise subscribing
    // to everything would pass as well.
    ASSERT_GT(first.size(), 5u);
    ASSERT_LT(first.size(), 20u);
    EXPECT_EQ(screenCodes(), first);
    EXPECT_EQ(hub->wantedCodes(), first);

    scrollTo(screen->tableView()->verticalScrollBar()->maximum());
    auto last = codesOnScreen();
    EXPECT_EQ(screenCodes(), last);
    EXPECT_EQ(hub->wantedCodes(), last);
    // The last product's main contract is now wanted and the first product's month is not, so
    // scrolling both adds and drops codes.
    EXPECT_TRUE(last.count("ru2504"));
    EXPECT_FALSE(last.count("au2502"));

    // Leaving the screen drops its codes.
    screen->selectExchange(ExchangeModel::watchlist());
    EXPECT_TRUE(hub->wantedCodes().empty());
}

TEST_F(HomeListTest, SharedCodeStaysSubscribedWhileOneOfItsRowsIsVisible) {
    screen->selectExchange(shfe);
    processUntilIdle();
    EXPECT_EQ(screen->subscribedCodes().at("au2504"), 2);  // the series row and the contract row
    // One pixel more than a row height, so that the first row is fully out and only the contract
    // row still holds the code. The count falls from 2 to 1 and the hub must keep the code.
    scrollTo(DrawerContractCell::rowHeight + 1);           // the series row leaves the screen
    EXPECT_EQ(screen->subscribedCodes().at("au2504"), 1);
    EXPECT_TRUE(hub->wantedCodes().count("au2504"));

    hub->dispatchQuote(quote("au2504", 612.5, 600));
    // Quotes are shown when the refresh throttle lets them through, so the clock has to pass its
    // interval first.
    advance(300ms);
    EXPECT_EQ(shown(2), "黄金2504 612.5 2.08% 20481");
}

TEST_F(HomeListTest, ChoosingAnotherEntryKeepsOtherScreensSubscriptions) {
    auto other = std::make_shared<OtherScreen>();
    hub->subscribe(other, {"m2505"}, false);
    screen->selectExchange(shfe);
    processUntilIdle();
    screen->selectExchange(ExchangeModel::mainSeries());
    processUntilIdle();
    EXPECT_TRUE(hub->wantedCodes().count("m2505"));
    // This month belongs to the exchange's list and not to the main series, so the list has to
    // give it up while the other receiver's code stays.
    EXPECT_FALSE(hub->wantedCodes().count("ag2502"));
}

TEST_F(HomeListTest, QuotesRepaintVisibleRowsAtMostFourTimesASecondAndNeverWhileDragged) {
    screen->selectExchange(shfe);
    processUntilIdle();
    int repaints = 0;
    // Counts the signals that start at row 2, which is the gold main contract.
    QObject::connect(screen->listModel(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from) { repaints += from.row() == 2; });
    // Ten quotes within 100 ms, well inside one interval of the throttle. Two repaints are
    // allowed, one at the start and one for what came after.
    for (int i = 1; i <= 10; ++i) {
        hub->dispatchQuote(quote("au2504", 600 + i, 600));
        advance(10ms, 10ms);
    }
    advance(300ms);
    EXPECT_LE(repaints, 2);
    // The last of the ten quotes must win: 610 against 600 is a rise of 1.67%. Skipping repaints
    // may not lose the newest price.
    EXPECT_EQ(shown(2), "黄金2504 610.0 1.67% 20481");
    // The series row shows the same quote; the contract row's took it from the parked ones.
    EXPECT_EQ(shown(0), "黄金主连 610.0 1.67% 20481");

    // While the list is being dragged a quote is held back, even though a whole second goes by.
    screen->setTracing(true);
    hub->dispatchQuote(quote("au2504", 590, 600));
    advance(1s);
    EXPECT_EQ(shown(2), "黄金2504 610.0 1.67% 20481");
    screen->setTracing(false);  // at rest: shown without a new quote
    advance(300ms);
    EXPECT_EQ(shown(2), "黄金2504 590.0 -1.67% 20481");
    EXPECT_EQ(contractRowContent(*screen->ds()[2], screen->title1(), screen->title2(), quoteCache)
                  .colors[1],
              "c.fall");

    // A quote of a row off screen is parked and shown once the row is visible again.
    screen->tableView()->scrollToBottom();
    processUntilIdle();
    hub->dispatchQuote(quote("au2502", 700, 600));  // not subscribed, but parked if delivered
    // Handed to the screen directly because the hub does not deliver a code that nobody wants. The
    // row itself must stay without a quote while it is off screen.
    screen->didReceiveQuote(quote("au2502", 700, 600));
    advance(300ms);
    EXPECT_FALSE(screen->ds()[1]->quote);
    scrollTo(0);
    // No new quote arrives after the scroll, so the value can only come from the parked one.
    screen->requestRefresh();
    advance(300ms);
    EXPECT_EQ(screen->ds()[1]->quote->lp, 700);
}

TEST_F(HomeListTest, ColumnSwitchRepaintsTheRowsAndFollowsTheStoredLists) {
    screen->selectExchange(shfe);
    processUntilIdle();
    hub->dispatchQuote(quote("au2504", 612.5, 600));
    advance(300ms);
    EXPECT_EQ(screen->title1(), QuoteTitleType::changePercent);
    Driver driver(window.widget());
    // A tap on the third header moves its column on to the next title. The row changes from 2.08%
    // to 12.5 without a new quote.
    driver.tap(screen->sectionView()->btns()[2]);
    EXPECT_EQ(screen->title1(), QuoteTitleType::upsAndDowns);
    EXPECT_EQ(screen->sectionView()->btns()[2]->text(), QString("涨跌"));
    EXPECT_EQ(shown(2), "黄金2504 612.5 12.5 20481");
    // The other column switches on its own, from the `ts` value 20481 to the `tr` value 130277,
    // and the first choice stays.
    driver.tap(screen->sectionView()->btns()[3]);
    EXPECT_EQ(shown(2), "黄金2504 612.5 12.5 130277");

    // Only one title is left switched on, so the column must take it and hide its switch icon,
    // there being nothing to change to.
    context().prefs().setQuoteTitleSettings1(
        {{QuoteTitleType::volume, true}, {QuoteTitleType::position, false}});
    screen->titleBehavior1()->refreshTitles();
    EXPECT_EQ(screen->title1(), QuoteTitleType::volume);
    EXPECT_TRUE(screen->sectionView()->btns()[2]->findChild<QWidget*>("switchIcon")->isHidden());
}

TEST_F(HomeListTest, LabelJumpsToItsProductAndALateWatchlistAnswerIsDropped) {
    screen->selectExchange(shfe);
    processUntilIdle();
    Driver driver(window.widget());
    driver.tap(driver.byText("沪铜"));
    processUntilIdle();
    // The row under the top left corner of the viewport is the one the jump landed on.
    QModelIndex top = screen->tableView()->indexAt(QPoint(1, 1));
    EXPECT_EQ(screen->ds()[static_cast<std::size_t>(top.row())]->contract->productCode, "cu");
    EXPECT_EQ(screenCodes(), codesOnScreen());
    // The label lit up and the row it landed on flashes, both fading on the app clock.
    auto* strip = screen->commodityView();
    // Copper is the third product, hence label 2. The fill starts strong, is still there after 100
    // ms and is gone after 400. The later check at 1100 ms shows that it does not light up again.
    EXPECT_GT(strip->labelFill(2).alpha(), 200);
    advance(100ms);
    EXPECT_GT(strip->labelFill(2).alpha(), 0);
    advance(300ms);
    EXPECT_EQ(strip->labelFill(2).alpha(), 0);
    advance(700ms);
    EXPECT_EQ(strip->labelFill(2).alpha(), 0);

    screen->selectExchange(ExchangeModel::watchlist());
    ASSERT_EQ(pendingWatchlist.size(), 1u);
    screen->selectExchange(dce);
    auto row = std::make_shared<ContractCellModel>(
        std::make_shared<const ContractModel>(contractRow("au", "黄金", 2504, "SHFE", true)), true);
    // The answer was asked for before the second exchange was chosen. Accepting it would put
    // watchlist rows under the exchange's title.
    pendingWatchlist[0]({row});
    EXPECT_EQ(screen->ds().size(), 2u);  // still the exchange's rows
    EXPECT_EQ(screen->currentExchange(), dce);

    screen->selectExchange(ExchangeModel::watchlist());
    // The same row is accepted when it answers the newest request and the watchlist is still the
    // chosen entry.
    pendingWatchlist.back()({row});
    processUntilIdle();
    ASSERT_EQ(screen->ds().size(), 1u);
    EXPECT_EQ(shown(0), "黄金主连 -- -- --");
    EXPECT_EQ(hub->wantedCodes(), std::set<std::string>{"au2504"});
}

TEST_F(HomeListTest, TextsAreReadableInBothThemes) {
    screen->selectExchange(shfe);
    processUntilIdle();
    // The callback builds a new screen and chooses the exchange again, as the new list does not
    // keep the old one's entry.
    expectReadableInBothThemes([this] {
        showScreen();
        screen->selectExchange(shfe);
    });
}

TEST_F(HomeListTest, Pictures) {
    screen->selectExchange(shfe);
    processUntilIdle();
    double lp = 600;
    for (const auto& code : codesOnScreen()) {
        lp += 37.5;
        // Gives each month its own direction: 2506 is below its `pslp`, 2502 equal to it and 2504
        // above, so one picture holds all three colours.
        double prev = code.ends_with("2506") ? lp + 10 : code.ends_with("2502") ? lp : lp - 12;
        hub->dispatchQuote(quote(code, lp, prev));
    }
    advance(300ms);
    fc::testing::savePicture("quotes-home-exchange", window.widget());

    screen->selectExchange(ExchangeModel::watchlist());
    std::vector<std::shared_ptr<ContractCellModel>> rows;
    for (const auto& [product, name, series] :
         {std::tuple{"au", "黄金", true}, {"ag", "白银", false}, {"cu", "沪铜", false}})
        rows.push_back(std::make_shared<ContractCellModel>(
            std::make_shared<const ContractModel>(contractRow(product, name, 2504, "SHFE", true)),
            series));
    pendingWatchlist.back()(rows);
    processUntilIdle();
    // Again one rise, one fall and one unchanged price. Silver is 79 below 7600, which is the
    // -1.04% checked below.
    hub->dispatchQuote(quote("au2504", 612.5, 600));
    hub->dispatchQuote(quote("ag2504", 7521, 7600));
    hub->dispatchQuote(quote("cu2504", 78150, 78150));
    advance(300ms);
    EXPECT_EQ(shown(1), "白银2504 7521.0 -1.04% 20481");
    fc::testing::savePicture("quotes-home-watchlist", window.widget());
}

// The contrast of two opaque colours as the web's accessibility rules define it: 1 for the same
// colour, 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        // Undoes the gamma curve of a channel from 0 to 1. Dark values use the straight part of
        // the curve, the others the power.
        auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour is always on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, and the 0.05 also keeps the divisor from being zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The app started with the light theme stored: the screen loads in light.
class LightStartTest : public HomeListTest {
protected:
    // The theme has to be stored and applied before the base set-up makes the screen. Applied
    // afterwards it would be a switch and not a start in light.
    void SetUp() override {
        context().prefs().setTheme(Theme::light);
        applyStoredTheme(context().defaults(), context().events());
        HomeListTest::SetUp();
    }
    // Puts back the state that outlives the fixture, so that later tests start without a current
    // contract and in the dark appearance.
    void TearDown() override {
        ShellEnv::navigation() = NavigationState{};
        HomeListTest::TearDown();
        ui::applyAppearance(ui::Appearance::dark);
    }
};

TEST_F(LightStartTest, TitlesOnTheDarkBarsStayReadableThroughThemeSwitches) {
    screen->selectExchange(shfe);
    processUntilIdle();
    // The market-depth page of the first row, in a window of its own.
    ShellEnv::navigation().setCurrentContract(screen->ds()[0]);
    auto depth = ui::Screen::make<HandicapVC>(context());
    // A window of its own keeps both pages alive together, so a single theme switch has to reach
    // both.
    ui::Window depthWindow;
    depthWindow.setRootScreen(depth);
    depthWindow.show();
    processUntilIdle();
    struct Case {
        QWidget* title;
        QWidget* bar;
    };
    // The widgets are looked up once and kept, so the checks after each switch read the very
    // titles that were there at load.
    const Case cases[] = {
        {Driver(window.widget()).byName("bigTitle"), screen->btnsNav()},
        {Driver(depthWindow.widget()).byName("handicapSubtitle"), depth->btnsNav()},
    };
    auto expectReadable = [&](const char* when) {
        for (const Case& c : cases) {
            ASSERT_NE(c.title, nullptr);
            const QColor ink = c.title->palette().color(QPalette::WindowText);
            // The role is asked from the bar itself, since a widget may paint its background with
            // another role than the usual one.
            const QColor behind = c.bar->palette().color(c.bar->backgroundRole());
            // A ratio of 3 is what the web's rules ask of large text.
            EXPECT_GE(contrast(ink, behind), 3.0)
                << c.title->objectName().toStdString() << ", " << when << ": "
                << ink.name().toStdString() << " on " << behind.name().toStdString();
        }
    };
    expectReadable("light at load");
    applyTheme(true);
    processUntilIdle();
    expectReadable("switched to dark");
    applyTheme(false);
    processUntilIdle();
    expectReadable("back to light");
    fc::testing::savePicture("quotes-home-light", window.widget());
    fc::testing::savePicture("quotes-depth-light", depthWindow.widget());
    // Takes the page out of the local window while both still exist.
    depthWindow.setRootScreen(nullptr);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// Adds a signed-in user and one watchlist row to the list, and replaces the watchlist request by a
// recorder.
class MenuTest : public HomeListTest {
protected:
    void SetUp() override {
        HomeListTest::SetUp();
        UserInfo user;
        user.userId = "u1";
        user.token = "T0KEN";
        Env::setUserInfo(std::make_shared<const UserInfo>(user));
        // A main series is stored under its product code with the flag 1, a plain contract under
        // its contract code with 0. The row for gold therefore matches only the series and not
        // au2504.
        ASSERT_TRUE(WatchlistModel::insert({"1", "au", 1, "u1"}, db));
        // Notes what was asked and keeps the completion, so a test can let the request succeed or
        // fail later.
        screen->home().watchlistCall = [this](const ContractCellModel& row, bool add, auto done) {
            calls.push_back((add ? "add " : "delete ") + row.contract->contractCode +
                            (row.isMainSeriel ? " series" : ""));
            pending.push_back(std::move(done));
        };
    }
    // Holds the press for 600 ms at the centre of the row. The row must be on screen, because the
    // position is taken from where it is drawn.
    void longPress(int row) {
        QRect r = screen->tableView()->visualRect(screen->listModel()->index(row));
        Driver(window.widget()).longPress(screen->tableView()->viewport(), 600ms, r.center());
        processUntilIdle();
    }
    QStringList menuTitles() const {
        QStringList titles;
        for (const auto& b : screen->menu()->btns()) titles << b->text();
        return titles;
    }

    std::vector<std::string> calls;
    std::vector<WatchlistChangeDone> pending;
};

TEST_F(MenuTest, LongPressShowsOneMenuUnderTheRowAndAnyScrollClosesIt) {
    screen->selectExchange(shfe);
    processUntilIdle();
    longPress(0);  // the gold main series is in the watchlist
    ASSERT_NE(screen->menu(), nullptr);
    EXPECT_TRUE(screen->menu()->isVisible());
    EXPECT_EQ(screen->selectedRow(), 0);
    EXPECT_EQ(menuTitles(), (QStringList{"删除自选", "下单"}));
    fc::testing::savePicture("quotes-home-menu", window.widget());
    // Kept to show that the second long press moves this same menu instead of making another one.
    auto* menu = screen->menu();
    const int firstTop = menu->y();
    longPress(2);  // its main contract is not: the same menu moves under that row
    EXPECT_EQ(screen->menu(), menu);
    EXPECT_EQ(menuTitles(), (QStringList{"加入自选", "下单"}));
    // From row 0 to row 2 is two row heights, so the menu keeps the same place relative to its
    // row.
    EXPECT_EQ(menu->y(), firstTop + 2 * DrawerContractCell::rowHeight);
    EXPECT_EQ(screen->selectedRow(), 2);

    // Even one pixel is enough, since the menu would no longer sit under its row. Closing also
    // clears the selection, shown by -1.
    screen->tableView()->verticalScrollBar()->setValue(1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(screen->selectedRow(), -1);
    scrollTo(0);

    longPress(0);
    Driver(window.widget()).tap(screen->sectionView()->btns()[2]);  // a column switch closes it
    EXPECT_FALSE(menu->isVisible());

    int trades = 0;
    // Adds one only for a series row, so the count also proves that the right row was passed on.
    screen->showTrade = [&](const auto& row) { trades += row->isMainSeriel; };
    longPress(0);
    Driver(window.widget()).tap(menu->btns()[1]);
    EXPECT_EQ(trades, 1);
    longPress(0);
    Driver(window.widget()).tap(menu->btns()[0]);
    longPress(2);
    Driver(window.widget()).tap(menu->btns()[0]);
    // The first button follows the row: the stored series is deleted and the contract of the same
    // code is added.
    EXPECT_THAT(calls, ElementsAre("delete au2504 series", "add au2504"));
    // A removal accepted while an exchange is shown leaves its list alone.
    pending[0](std::string("删除成功"));
    processUntilIdle();
    EXPECT_EQ(screen->ds().size(), 40u);
    EXPECT_NE(Driver(window.widget()).byText("删除成功"), nullptr);
}

// The computer's keys: Enter chooses nothing from the menu, Esc closes it as a tap beside it does.
TEST_F(MenuTest, EscClosesTheRowMenuAndEnterChoosesNothing) {
    screen->selectExchange(shfe);
    processUntilIdle();
    int trades = 0;
    screen->showTrade = [&](const auto&) { ++trades; };
    longPress(0);
    ASSERT_NE(screen->menu(), nullptr);
    // Enter must neither press a button nor close the menu, so the row stays selected.
    Driver(window.widget()).key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(screen->menu()->isVisible());
    EXPECT_EQ(screen->selectedRow(), 0);
    Driver(window.widget()).key(Qt::Key_Escape);
    EXPECT_FALSE(screen->menu()->isVisible());
    EXPECT_EQ(screen->selectedRow(), -1);
    // Closing by key must not count as a choice: neither a watchlist request nor a trade was
    // started.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(trades, 0);
}

TEST_F(MenuTest, RemovalFromTheWatchlistPageDropsTheRowAndItsLabel) {
    screen->selectExchange(ExchangeModel::watchlist());
    std::vector<std::shared_ptr<ContractCellModel>> rows;
    // Silver stands between two gold rows. Taking it out leaves the gold rows next to each other,
    // which the label strip has to follow.
    for (const auto& [product, name, month] :
         {std::tuple{"au", "黄金", 2504}, {"ag", "白银", 2504}, {"au", "黄金", 2506}})
        rows.push_back(std::make_shared<ContractCellModel>(
            std::make_shared<const ContractModel>(contractRow(product, name, month, "SHFE", false)),
            false));
    pendingWatchlist.back()(rows);
    processUntilIdle();
    EXPECT_EQ(screen->commodities().size(), 2u);  // one per product
    longPress(1);
    Driver(window.widget()).tap(screen->menu()->btns()[0]);
    ASSERT_THAT(calls, ElementsAre("add ag2504"));  // not in the local watchlist table
    // A failed request must leave the list as it was, so all three rows stay.
    pending[0](Error("fc.http", 4, "网络错误"));
    processUntilIdle();
    EXPECT_EQ(screen->ds().size(), 3u);

    // This one answers at once with success, from inside the call itself, so the list also has to
    // cope with a reply that does not come later.
    screen->home().watchlistCall = [](const ContractCellModel&, bool, auto done) {
        done(std::string());
    };
    // The menu reads the local table when it opens. With this row stored, the same long press
    // offers removal instead of adding.
    ASSERT_TRUE(WatchlistModel::insert({"2", "ag2504", 0, "u1"}, db));
    longPress(1);
    EXPECT_EQ(menuTitles(), (QStringList{"删除自选", "下单"}));
    Driver(window.widget()).tap(screen->menu()->btns()[0]);
    processUntilIdle();
    ASSERT_EQ(screen->ds().size(), 2u);
    std::vector<std::string> labels;
    for (const auto& [name, code] : screen->commodities()) labels.push_back(code);
    EXPECT_THAT(labels, ElementsAre("au"));  // one run of gold rows now
    // Dropping a row moves the ones below it, so the codes at the screen and at the hub must again
    // match what is drawn.
    EXPECT_EQ(screenCodes(), codesOnScreen());
    EXPECT_EQ(hub->wantedCodes(), codesOnScreen());
}

}  // namespace
}  // namespace fc
