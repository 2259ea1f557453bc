// The contract search driven as a person would: typing, filters, the star and the pick.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_events.h"
#include "model/env.h"
#include "model/exchange_model.h"
#include "model/reference_tables.h"
#include "model/user_info.h"
#include "model/watchlist_model.h"
#include "quotes/contract_search_vc.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/hud.h"
#include "ui/safe_area.h"
#include "ui/window.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using fc::testing::advance;
using fc::testing::Driver;
using fc::testing::processUntilIdle;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Drives the contract search screen in a window: the tests type, tap and press keys through
// Driver, then read the outcome from the list model, the calls made and the screens presented.
// SearchTest writes six contracts, two exchanges and two watchlist entries, then presents the
// search on a host so that its closing can be seen. Watchlist calls are recorded and their
// completions kept in pending, so a star's request and its answer are separate steps. The keyboard
// test uses the plain screen fixture with forty rows of its own and the search as the root.
ContractModel row(std::string code, std::string name, std::string product, std::string exchange,
                  bool isMain) {
    ContractModel c;
    // Copied before the next line moves the string away; in these tests a contract's id and code
    // are the same.
    c.contractId = code;
    c.contractCode = std::move(code);
    c.contractName = std::move(name);
    c.productCode = product;
    c.productId = std::move(product);
    c.exchangeId = std::move(exchange);
    c.isMain = isMain;
    return c;
}

struct SearchHost : ui::Screen {};

class SearchTest : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        db.createTables(referenceTables());
        std::vector<ExchangeModel> exchanges{{"SHFE", "SHFE", "上期所"}, {"DCE", "DCE", "大商所"}};
        // The rows are picked to tell matches apart: SHrb1 has rb in the middle of its code,
        // au2506 is both main and in the watchlist, and cu2505 is in the watchlist without being
        // main.
        std::vector<ContractModel> contracts{row("rb2505", "螺纹钢2505", "rb", "SHFE", true),
                                             row("rb2510", "螺纹钢2510", "rb", "SHFE", false),
                                             row("au2506", "黄金2506", "au", "SHFE", true),
                                             row("cu2505", "沪铜2505", "cu", "SHFE", false),
                                             row("m2505", "豆粕2505", "m", "DCE", true),
                                             row("SHrb1", "上海RB指数", "x", "DCE", false)};
        ASSERT_TRUE(db.transaction([&](db::Connection& c) {
            if (auto r = ExchangeModel::replaceRows(c, exchanges); !r) return r;
            return ContractModel::replaceRows(c, contracts);
        }));
        UserInfo user;
        user.userId = "u1";
        user.token = "T0KEN";
        Env::setUserInfo(std::make_shared<const UserInfo>(user));
        ASSERT_TRUE(WatchlistModel::insert({"1", "au2506", 0, "u1"}, db));
        ASSERT_TRUE(WatchlistModel::insert({"2", "cu2505", 0, "u1"}, db));
        showSearch();
    }
    void TearDown() override {
        search.reset();
        ScreenFixture::TearDown();
    }

    // The search presented on a host screen at the window's root.
    void showSearch() {
        showRoot(host);
        // Replaced before the search is presented, so no tap on a star can reach the real
        // operation.
        search->search().watchlistCall = [this](const ContractSearchModel& model, bool add,
                                                auto done) {
            calls.push_back((add ? "add " : "delete ") + model.contract->contractCode);
            pending.push_back(std::move(done));
        };
        host->present(search, false);
        processUntilIdle();
    }

    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const auto& m : search->dataProvidor().filteredContracts())
            out.push_back(m->contract->contractCode);
        return out;
    }
    void type(const QString& text) {
        search->navView()->searchTextField()->clear();
        Driver(window.widget()).type(search->navView()->searchTextField(), text);
        processUntilIdle();
    }
    // A code that is not listed gives the size of the list, one past the last row, so callers must
    // name a code that is shown.
    int rowOf(const std::string& code) const {
        auto list = codes();
        return static_cast<int>(std::find(list.begin(), list.end(), code) - list.begin());
    }
    void tapStar(const std::string& code) {
        // The rectangle is in the viewport's coordinates, so the tap goes to the viewport. The
        // star sits at the right end of the row, hence 10 pixels in from the edge; a tap at the
        // centre picks the row instead.
        QRect r = search->tableView()->visualRect(search->listModel()->index(rowOf(code)));
        Driver(window.widget())
            .tap(search->tableView()->viewport(), QPoint(r.right() - 10, r.center().y()));
        processUntilIdle();
    }
    bool starred(const std::string& code) const {
        return search->listModel()->index(rowOf(code)).data(Qt::CheckStateRole).toInt() ==
               Qt::Checked;
    }

    std::shared_ptr<SearchHost> host = ui::Screen::make<SearchHost>();
    // Member initialisers run before SetUp, so the search is made before the contracts are written
    // and has to read them later.
    std::shared_ptr<ContractSearchVC> search = ui::Screen::make<ContractSearchVC>(context());
    std::vector<std::string> calls;
    std::vector<WatchlistChangeDone> pending;
};

TEST_F(SearchTest, TypingMatchesNameCodeAndInitialsInAnyCaseAndFiltersNarrow) {
    EXPECT_EQ(codes().size(), 6u);
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    // Matching looks inside the text and not just at its start, which is how rb finds SHrb1.
    // Spaces do not count: "sh rb" is matched as shrb, and three blanks are an empty search with
    // all six rows. The quote and SQL words are plain text that matches nothing, and the full list
    // after the loop shows the table is still there.
    const Case cases[] = {
        {"rb", {"rb2505", "rb2510", "SHrb1"}},
        {"RB", {"rb2505", "rb2510", "SHrb1"}},
        {"lwg", {"rb2505", "rb2510"}},  // 螺纹钢: luo wen gang
        {"sh rb", {"SHrb1"}},
        {"黄金", {"au2506"}},
        {"   ", {"rb2505", "rb2510", "au2506", "cu2505", "m2505", "SHrb1"}},
        {"zzz", {}},
        {"'; DROP TABLE contracts; --", {}},
    };
    for (const auto& c : cases) {
        type(QString::fromUtf8(c.text));
        EXPECT_EQ(codes(), c.want) << c.text;
        EXPECT_EQ(search->listModel()->rowCount(), static_cast<int>(c.want.size()));
    }
    type("");
    Driver driver(window.widget());
    // A tap switches a filter on and the next one switches it off. Together they keep what passes
    // both: au2506 and cu2505 are in the watchlist, but cu2505 is not main, so au2506 is left.
    driver.tap(search->navView()->filter1Button());  // 自选
    EXPECT_THAT(codes(), ElementsAre("au2506", "cu2505"));
    driver.tap(search->navView()->filter0Button());  // and 主力
    EXPECT_THAT(codes(), ElementsAre("au2506"));
    driver.tap(search->navView()->filter1Button());  // 主力 alone
    EXPECT_THAT(codes(), ElementsAre("rb2505", "au2506", "m2505"));
    driver.tap(search->navView()->filter0Button());
    EXPECT_EQ(codes().size(), 6u);
}

TEST_F(SearchTest, TheSearchTakesTypingAtOnceWithoutTakingTheFocusAndEscapeClosesIt) {
    QLineEdit* field = search->navView()->searchTextField();
    EXPECT_FALSE(field->hasFocus());  // no keyboard comes up by itself
    Driver driver(window.widget());
    // The keys go to the window while the field has no focus. Both letters must arrive, so the
    // first may not be spent on moving the focus.
    driver.keys("rb");
    EXPECT_EQ(field->text(), QString("rb"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(codes(), (std::vector<std::string>{"rb2505", "rb2510", "SHrb1"}));
    driver.key(Qt::Key_Escape);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(host->presentedScreen(), nullptr);
}

TEST_F(SearchTest, StarChangesOnlyWhenTheServerAcceptedAndARefusalSaysWhy) {
    int reloads = 0;
    auto watch = context().events().reloadWatchlist.connect([&] { ++reloads; });
    EXPECT_TRUE(starred("au2506"));
    tapStar("au2506");
    EXPECT_THAT(calls, ElementsAre("delete au2506"));
    EXPECT_TRUE(starred("au2506"));  // not yet accepted
    pending.back()(std::string());
    processUntilIdle();
    EXPECT_FALSE(starred("au2506"));
    EXPECT_EQ(reloads, 1);

    tapStar("rb2505");
    EXPECT_EQ(calls.back(), "add rb2505");
    // The star was not set before the answer, so a refusal has nothing to undo. The reload is
    // still asked for, taking the count from 1 to 2.
    pending.back()(Error("fc.server", 1, "自选合约已达上限"));
    processUntilIdle();
    EXPECT_FALSE(starred("rb2505"));
    EXPECT_EQ(reloads, 2);
    EXPECT_NE(Driver(window.widget()).byText("自选合约已达上限"), nullptr);
    fc::testing::savePicture("quotes-search", window.widget());
}

TEST_F(SearchTest, StarWhileLoggedOutOpensTheLoginAndPickHandsTheRowBackOnce) {
    int logins = 0;
    search->presentLogin = [&] { ++logins; };
    // Logged out while the search is already open, so the tap itself has to find the login
    // missing. It then sends no call and closes the search.
    Env::setUserInfo(nullptr);
    tapStar("rb2505");
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(calls.empty());
    advance(1s);
    EXPECT_EQ(host->presentedScreen(), nullptr);

    auto again = ui::Screen::make<ContractSearchVC>(context());
    std::vector<std::string> picked;
    again->pickCompletion = [&](const auto& model) {
        picked.push_back(model->contract->contractCode);
    };
    host->present(again, false);
    processUntilIdle();
    // Row 2 is the third contract written, au2506. The tap at its centre stays clear of the star
    // at the right end.
    QRect r = again->tableView()->visualRect(again->listModel()->index(2));
    Driver(window.widget()).tap(again->tableView()->viewport(), r.center());
    processUntilIdle();
    advance(1s);
    // An exact list: a second call of the completion would add another au2506 and fail here.
    EXPECT_THAT(picked, ElementsAre("au2506"));
    EXPECT_EQ(host->presentedScreen(), nullptr);
}

TEST_F(SearchTest, TextsAreReadableInBothThemes) {
    type(QStringLiteral("rb"));
    expectReadableInBothThemes([this] {
        host = ui::Screen::make<SearchHost>();
        search = ui::Screen::make<ContractSearchVC>(context());
        showSearch();
        type(QStringLiteral("rb"));
    });
}

using SearchKeyboard = fc::testing::ScreenFixture;

TEST_F(SearchKeyboard, TheKeyboardKeepsTheLastRowsReachableAndItsLeavingRestoresTheSafeArea) {
    db.createTables(referenceTables());
    std::vector<ContractModel> contracts;
    for (int i = 0; i < 40; ++i)
        contracts.push_back(
            row("c" + std::to_string(i), "合约" + std::to_string(i), "c", "SHFE", false));
    ASSERT_TRUE(db.transaction(
        [&](db::Connection& c) { return ContractModel::replaceRows(c, contracts); }));
    auto search = showRoot(ui::Screen::make<ContractSearchVC>(context()));
    auto* list = search->tableView();
    EXPECT_EQ(list->bottomInset(), 34);

    auto& events = context().events();
    events.keyboardWillShow.emit(336);
    processUntilIdle();
    // The keyboard's height replaces the resting inset of 34 and is not added to it, which would
    // give 370.
    EXPECT_EQ(list->bottomInset(), 336);
    // Scrolled to the end, the last row ends above the keyboard.
    list->scrollToBottom();
    processUntilIdle();
    QRect last = list->visualRect(search->listModel()->index(39));
    // The row's bottom is in viewport coordinates but the height is the list's, so the point is
    // mapped to the list before the two are compared.
    EXPECT_LE(list->viewport()->mapTo(list, last.bottomLeft()).y(), list->height() - 336);
    events.keyboardWillChangeFrame.emit(290);
    EXPECT_EQ(list->bottomInset(), 290);
    events.keyboardWillHide.emit();
    EXPECT_EQ(list->bottomInset(), 34);
}

}  // namespace
}  // namespace fc
