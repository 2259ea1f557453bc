// The price-warning lists: both tabs following the monitor's announcements row by row, the menu
// row, delete and edit from it, the texts of the rows, and the screen with its two tabs.

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "conditions/add_price_warning_vc.h"
#include "conditions/edit_price_warning_vc.h"
#include "conditions/price_warning_form_model.h"
#include "conditions/price_warning_list_model.h"
#include "conditions/price_warning_list_vc.h"
#include "conditions/price_warning_view.h"
#include "intl/date_text.h"
#include "keyboards/text_fields.h"
#include "price_warning_fixture.h"
#include "records/record_table_view.h"
#include "shell/routes.h"
#include "ui/navigation_controller.h"

namespace fc::conditions::warning_tests {
namespace {

using Update = PriceWarningProvider::UpdateType;
using warning_testing::kRebar;
using warning_testing::kSilver;
using warning_testing::kSilverName;

// Both tabs' models, following the monitor, with what each one was told.
class PriceWarningListModelTest : public warning_testing::PriceWarningFixture {
protected:
    // One tab's model together with a log of the signals it sent. The lambdas in the constructor
    // capture this, so a Tab has to stay at one address, which is why the fixture holds it through
    // unique_ptr. The connections are declared last and so are destroyed before the log they write
    // to.
    struct Tab {
        PriceWarningListModel model;
        std::vector<std::string> events;
        std::vector<Connection> connections;
        // Each signal is logged as a word and the row it carried, so "insert 1" means the second
        // row. A menu row counts as a row in these numbers.
        Tab(bool history, DB& db, PriceWarningProvider& monitor) : model(history, db, monitor) {
            connections.push_back(model.inserted.connect(
                [this](int r) { events.push_back("insert " + std::to_string(r)); }));
            connections.push_back(model.removed.connect(
                [this](int r) { events.push_back("remove " + std::to_string(r)); }));
            connections.push_back(model.rowChanged.connect(
                [this](int r) { events.push_back("change " + std::to_string(r)); }));
        }
        // Names the rows by their remark, which is why the tests store warnings with short remarks
        // such as "a" or "2". The open menu is a placeholder record inside rows() itself and shows
        // up as "menu", so the position in the result equals the model's row number.
        std::vector<std::string> ids() const {
            std::vector<std::string> out;
            for (const auto& w : model.rows())
                out.push_back(w->isPlaceholderForMenu ? "menu" : w->remark);
            return out;
        }
        // Hands over the log and leaves it empty, so the next expectation sees just what happened
        // since this call.
        std::vector<std::string> take() { return std::exchange(events, {}); }
    };

    // Warnings stored before this call come in through load(), which logs no "insert"; later ones
    // arrive as announcements. Both models get each announcement whichever list it concerns, and
    // each has to work out for itself whether to insert, redraw, remove or ignore.
    void follow() {
        live->model.load();
        past->model.load();
        connection = monitor->updated.connect([this](Update t, const auto& w) {
            live->model.apply(t, w);
            past->model.apply(t, w);
        });
    }
    // Runs one quote through the monitor. With just a code and a last price set, the tests decide
    // which warnings trigger by placing lp between their price limits.
    void fire(const std::string& code, double lp) {
        RspQuote q;
        q.cd = code;
        q.lp = lp;
        q.py = 2;
        monitor->check(q);
    }

    // The tabs keep working on the fixture's database and monitor, so the base setup comes before
    // them.
    void SetUp() override {
        PriceWarningFixture::SetUp();
        live = std::make_unique<Tab>(false, db, *monitor);
        past = std::make_unique<Tab>(true, db, *monitor);
    }
    // Goes in the opposite order to the setup: the subscription's lambda dereferences both tabs,
    // so it is dropped before they are, and the tabs go before the base class takes down what they
    // refer to.
    void TearDown() override {
        connection = {};
        live.reset();
        past.reset();
        PriceWarningFixture::TearDown();
    }

    std::unique_ptr<Tab> live;  // the untriggered warnings
    std::unique_ptr<Tab> past;  // the history
    Connection connection;
};

TEST_F(PriceWarningListModelTest, EachTabFollowsEachKindOfAnnouncementRowByRow) {
    storeWarning(kSilver, 3600, 0, 0, 0, "a");
    follow();
    ASSERT_EQ(live->ids(), std::vector<std::string>{"a"});
    EXPECT_TRUE(past->ids().empty());

    auto b = storeWarning(kSilver, 3700, 0, 0, 0, "b");  // add: the last row of the live tab
    EXPECT_EQ(live->ids(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(live->take(), std::vector<std::string>{"insert 1"});
    EXPECT_TRUE(past->take().empty());

    // Adding a warning the monitor already holds is announced as a modification: the log shows a
    // change of row 1 and no second insert.
    b->maxPrice = 3800;  // modify: the row redraws
    monitor->add(b);
    EXPECT_EQ(live->take(), std::vector<std::string>{"change 1"});
    EXPECT_TRUE(past->take().empty());

    // 3650 is past the upper limit 3600 of "a" but short of the 3800 of "b", so one warning fires.
    // A single trigger announcement has to produce a removal in one model and an insertion in the
    // other.
    fire(kSilver, 3650);  // trigger: a leaves the live tab and joins the history
    EXPECT_EQ(live->ids(), std::vector<std::string>{"b"});
    EXPECT_EQ(live->take(), std::vector<std::string>{"remove 0"});
    EXPECT_EQ(past->ids(), std::vector<std::string>{"a"});
    EXPECT_EQ(past->take(), std::vector<std::string>{"insert 0"});

    // A copy of the shared pointer, taken because the removal drops the row that holds the record.
    const auto fired = past->model.rows()[0];
    monitor->remove(fired);  // delete: gone wherever it is
    monitor->remove(b);
    EXPECT_TRUE(live->ids().empty());
    EXPECT_TRUE(past->ids().empty());

    // Unknown warnings change nothing.
    auto stranger = std::make_shared<PriceWarningModel>(PriceWarningModel::make());
    // Clears the "remove 0" left by the deletions above, so that the check below sees events from
    // the unknown warning alone.
    live->take();
    // The add type is left out of this loop because adding an unknown warning is the ordinary way
    // to get a new row. With add, it is the null record that has to be ignored.
    for (auto t : {Update::none, Update::modify, Update::trigger, Update::remove}) {
        live->model.apply(t, stranger);
    }
    live->model.apply(Update::add, nullptr);
    EXPECT_TRUE(live->take().empty());
}

TEST_F(PriceWarningListModelTest, TheMenuRowOpensMovesAndClosesUnderItsWarning) {
    for (const char* r : {"0", "1", "2", "3", "4", "5"}) storeWarning(kSilver, 3600, 0, 0, 0, r);
    follow();
    auto& m = live->model;
    // Row numbers passed to tap() count the open menu. With the menu at row 3, warning "4" sits at
    // row 5; once that menu closes the warning is row 4, and its new menu takes row 5.
    m.tap(2);
    EXPECT_EQ(m.selectedRow(), 2);
    EXPECT_EQ(live->ids(), (std::vector<std::string>{"0", "1", "2", "menu", "3", "4", "5"}));
    EXPECT_TRUE(m.isSelectedRow(2));
    m.tap(3);  // the menu row itself
    EXPECT_EQ(m.selectedRow(), 2);
    m.tap(5);  // warning "4": the menu moves under it, now row 4
    EXPECT_EQ(m.selectedRow(), 4);
    EXPECT_EQ(live->ids(), (std::vector<std::string>{"0", "1", "2", "3", "4", "menu", "5"}));
    m.tap(1);  // above the open menu: no shift
    EXPECT_EQ(m.selectedRow(), 1);
    EXPECT_EQ(live->ids(), (std::vector<std::string>{"0", "1", "menu", "2", "3", "4", "5"}));
    // A second tap on the selected row closes its menu: the selection goes back to -1 and the six
    // warnings are left without a placeholder.
    m.tap(1);
    EXPECT_EQ(m.selectedRow(), -1);
    EXPECT_EQ(live->ids().size(), 6u);
}

// A warning that leaves while a menu is open takes the menu along only when it is the menu's own;
// the menu stays right below its warning otherwise, and the next tap finds the right row.
TEST_F(PriceWarningListModelTest, AWarningThatLeavesTakesOnlyItsOwnMenu) {
    // The rows and the selected row expected after one removal; selected is -1 when the menu went
    // with its warning.
    struct Case {
        int removed;  // the warning that leaves; the menu is under warning "2"
        std::vector<std::string> rows;
        int selected;
    };
    // Before each removal the rows are 0, 1, 2, menu, 3 with row 2 selected. Losing "0" moves the
    // selection up to row 1, losing "3" below the menu leaves it at 2, and losing "2" takes two
    // rows away and clears it.
    const Case cases[] = {
        {0, {"1", "2", "menu", "3"}, 1},
        {3, {"0", "1", "2", "menu"}, 2},
        {2, {"0", "1", "3"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        std::vector<std::shared_ptr<PriceWarningModel>> w;
        for (const char* r : {"0", "1", "2", "3"})
            w.push_back(storeWarning(kSilver, 3600 + static_cast<double>(w.size()), 0, 0, 0, r));
        follow();
        auto& m = live->model;
        m.tap(2);  // the menu under warning "2"
        monitor->remove(w[static_cast<std::size_t>(c.removed)]);
        EXPECT_EQ(live->ids(), c.rows);
        EXPECT_EQ(m.selectedRow(), c.selected);
        // Row 0 is a warning in each case, so this tap must open a menu at row 1. Three warnings
        // and one menu make four rows, which shows that no old placeholder was left behind.
        m.tap(0);
        EXPECT_EQ(m.selectedRow(), 0);
        EXPECT_TRUE(m.isMenuRow(1));
        EXPECT_EQ(live->ids().size(), 4u);
        // Empties the monitor for the next case, the warning already removed included. The
        // subscription is then dropped, so the next case's warnings reach the models through
        // load() in follow() and not also as announcements.
        for (const auto& warning : w) monitor->remove(warning);
        connection = {};
    }
}

// Rows move as a menu opens and closes above them and as warnings leave and come back: an
// announcement of each warning still reaches its own row, and one of a warning gone reaches none.
TEST_F(PriceWarningListModelTest, AnnouncementsFindTheirRowsAfterRowsMoved) {
    std::vector<std::shared_ptr<PriceWarningModel>> w;
    for (const char* r : {"0", "1", "2", "3", "4"})
        w.push_back(storeWarning(kSilver, 3600, 0, 0, 0, r));
    follow();
    auto& m = live->model;
    // Announces a modification of each warning in turn and expects the change at the row where it
    // stands now. With a menu open under "1", for instance, warning "2" is row 3 and must answer
    // "change 3". A row lookup that was not kept up to date after a shift fails here.
    const auto eachFindsItsRow = [&] {
        for (int row = 0; row < m.rowCount(); ++row) {
            if (m.isMenuRow(row)) continue;
            const auto warning = m.rows()[static_cast<std::size_t>(row)];
            live->take();
            m.apply(Update::modify, warning);
            EXPECT_EQ(live->take(), std::vector<std::string>{"change " + std::to_string(row)})
                << warning->remark;
        }
    };
    eachFindsItsRow();
    m.tap(1);  // a menu under "1": the rows below it move down
    eachFindsItsRow();
    monitor->remove(w[0]);  // every row moves up
    eachFindsItsRow();
    live->take();
    // The record still exists in w but has no row any more, so announcing it must not redraw
    // whichever warning moved into its old place.
    m.apply(Update::modify, w[0]);
    EXPECT_TRUE(live->take().empty());
    // After the removal warning "1" is row 0 with its menu below it, so this tap closes the menu
    // and the rows under it move up by one.
    m.tap(0);  // the menu closes
    eachFindsItsRow();
    monitor->add(w[0]);  // stored again: the last row
    EXPECT_EQ(live->ids(), (std::vector<std::string>{"1", "2", "3", "4", "0"}));
    eachFindsItsRow();
}

TEST_F(PriceWarningListModelTest, DeleteAndEditFromTheMenu) {
    storeWarning(kSilver, 3600, 0, 0, 0, "a");
    storeWarning(kSilver, 3700, 0, 0, 0, "b");
    // Fires "a" before follow(), so the models load already divided: "b" in the live tab, "a" in
    // the history.
    fire(kSilver, 3650);
    follow();
    std::vector<std::shared_ptr<PriceWarningModel>> edited;
    auto editing = live->model.editWanted.connect([&](const auto& w) { edited.push_back(w); });
    live->model.tap(0);
    // The row given is that of the menu, and the action applies to the warning just above it. Here
    // btn1 asks for an edit and btn0 deletes.
    live->model.menuTapped(1, records::MenuButton::btn1);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], live->model.rows()[0]);  // the row's own record
    EXPECT_EQ(live->model.selectedRow(), -1);

    // History: "修 改" does nothing, "删 除" deletes at once.
    past->model.tap(0);
    past->model.menuTapped(1, records::MenuButton::btn1);
    // Still two rows, the record and its menu: the ignored button does not close the menu either.
    EXPECT_EQ(past->model.rowCount(), 2);
    past->model.menuTapped(1, records::MenuButton::btn0);
    EXPECT_EQ(past->model.rowCount(), 0);
    EXPECT_TRUE(PriceWarningModel::listForUser(true, db).empty());
    EXPECT_EQ(live->ids(), std::vector<std::string>{"b"});
}

TEST_F(PriceWarningListModelTest, RowTexts) {
    // The arguments after the code are upper price, lower price, upper rise, lower rise and
    // remark, in the order of the columns. Zero shows as "--" for both kinds; a negative price
    // does so too, while a negative rise is a real limit and shows as -1.50%.
    auto silver = storeWarning(kSilver, 3520.5, -1, -1.5, 0, "甲");
    // A contract code with no known decimals: the price is shown with up to eight, so
    // 3520.123456789 becomes 3520.12345679. Rises do not depend on the contract and keep two.
    auto unknown = std::make_shared<PriceWarningModel>(PriceWarningModel::make());
    unknown->userId = "u1";
    unknown->contractCode = "xx9999";
    unknown->contractName = "无此合约";
    unknown->maxPrice = 3520.123456789;
    unknown->minGain = 2;
    monitor->add(unknown);
    // This contract's prices have no decimals, so 3600.4 is shown as 3600.
    auto rebar = storeWarning(kRebar, 3600.4);
    follow();
    const auto row = [&](int r, int columns) {
        std::vector<std::string> texts;
        for (int c = 0; c < columns; ++c) texts.push_back(live->model.text(r, c));
        return texts;
    };
    EXPECT_EQ(row(0, 6),
              (std::vector<std::string>{kSilverName, "3520.50", "--", "-1.50%", "--", "甲"}));
    EXPECT_EQ(row(1, 6),
              (std::vector<std::string>{"无此合约", "3520.12345679", "--", "--", "2.00%", ""}));
    EXPECT_EQ(row(2, 3)[1], "3600");

    // The trigger time: the time of day today, date and time before.
    fire(kSilver, 3600);
    const auto now = appNow();
    // A real check would stamp the present time, so the older trigger is written into the record
    // by hand; 72 hours back is certain to be another day. The record leaves the monitor and is
    // saved straight to the database, so load() is what brings it into the history. Two rows
    // afterwards show that load() replaces the rows it had.
    rebar->isTrigger = true;
    rebar->triggerTime = secondsSince1970(now - std::chrono::hours(72));
    monitor->remove(rebar);
    PriceWarningModel::save(*rebar, db);
    past->model.load();
    ASSERT_EQ(past->model.rowCount(), 2);
    EXPECT_EQ(past->model.text(0, 0), formatDate(timeFromSeconds(silver->triggerTime), "HH:mm:ss"));
    EXPECT_EQ(past->model.text(1, 0),
              formatDate(timeFromSeconds(rebar->triggerTime), "yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(past->model.text(0, 1), kSilverName);
    EXPECT_EQ(past->model.text(0, 2), "最新价达到价格上限:3520.50");
}

// ---- The screen

class PriceWarningListScreenTest : public warning_testing::PriceWarningFixture {
protected:
    // Builds the stack when there is none, so a test can call this again after resetting nav to
    // get a new screen. The result is null if the route produced another type of screen.
    std::shared_ptr<PriceWarningListVC> open() {
        if (!nav) showStack();
        auto screen = context().router().push(nav.get(), routes::PriceWarningList{}, false);
        processUntilIdle();
        return std::dynamic_pointer_cast<PriceWarningListVC>(screen);
    }
    // Section 0 is the list of untriggered warnings, section 1 the history.
    records::RecordTableView* table(PriceWarningListVC& screen, int section) {
        return dynamic_cast<records::RecordTableView*>(screen.contentVC(section)->tableView());
    }
    // The edit dialog presented over the list (by its tab, the list or the stack).
    std::shared_ptr<EditPriceWarningVC> presentedDialog(PriceWarningListVC& screen) {
        for (ui::Screen* s :
             {static_cast<ui::Screen*>(screen.contentVC(0).get()),
              static_cast<ui::Screen*>(&screen), static_cast<ui::Screen*>(nav.get())}) {
            if (auto d = std::dynamic_pointer_cast<EditPriceWarningVC>(s->presentedScreen()))
                return d;
        }
        return nullptr;
    }
    // Taps through the widget rather than calling the model. rowRect() answers in the table's
    // coordinates while the tap goes to the inner rows view, hence the mapping.
    void tapRow(records::RecordTableView* t, int row) {
        const QRect r = t->rowRect(row);
        driver().tap(t->rowsView(), t->rowsView()->mapFrom(t, r.center()));
        processUntilIdle();
    }
};

TEST_F(PriceWarningListScreenTest, ShowsBothTabsWithTheirMenusAndFollowsChanges) {
    storeWarning(kSilver, 3520.5, 3400, 1.5, -2, "突破前高");
    storeWarning(kRebar, 3700, 0, 0, 0, "");
    auto fired = storeWarning(kSilver, 3510, 0, 0, 0, "已触发的");
    RspQuote q;
    q.cd = kSilver;
    q.lp = 3515;
    q.py = 2;
    // 3515 has reached the third warning's upper price 3510, but lies between the first one's 3400
    // and 3520.5; the second belongs to another contract.
    monitor->check(q);  // fires the third only

    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), RouteKind::priceWarningList));
    auto d = driver();
    EXPECT_TRUE(d.shownTexts().contains("未触发预警列表"));
    auto* live = table(*screen, 0);
    ASSERT_EQ(screen->contentVC(0)->model().rowCount(), 2);
    tapRow(live, 0);
    ASSERT_TRUE(screen->contentVC(0)->model().isMenuRow(1));
    EXPECT_TRUE(d.byText("修 改"));
    saveLightAndDark("price-warning-list-untriggered");

    // A warning added elsewhere becomes the last row.
    storeWarning(kRebar, 3800, 0, 0, 0, "新加");
    EXPECT_EQ(screen->contentVC(0)->model().rows().back()->remark, "新加");

    d.tap(screen->buttons()[1]);  // history
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(screen->currentSection(), 1);
    EXPECT_TRUE(d.shownTexts().contains("已触发历史记录"));
    EXPECT_FALSE(screen->buttons()[0]->isVisible());
    auto* past = table(*screen, 1);
    ASSERT_EQ(screen->contentVC(1)->model().rowCount(), 1);
    tapRow(past, 0);
    EXPECT_FALSE(d.byText("修 改"));
    saveLightAndDark("price-warning-list-history");
    d.tap(d.byText("删 除"));  // at once, no question
    EXPECT_EQ(screen->contentVC(1)->model().rowCount(), 0);
    EXPECT_TRUE(PriceWarningModel::listForUser(true, db).empty());
    (void)fired;

    screen->handleBack();  // back to the live tab, then out
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(screen->currentSection(), 0);
    EXPECT_TRUE(screen->buttons()[0]->isVisible());
    d.tap(screen->buttons()[0]);  // add
    advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(dynamic_cast<AddPriceWarningVC*>(nav->top()));

    // Resetting nav makes open() build a new stack and screen on each call, so the drawing checked
    // does not come from widgets made earlier. The table pointers taken above are not used after
    // this.
    expectReadableInBothThemes([&] {
        nav.reset();
        auto s = open();
        tapRow(table(*s, 0), 0);
    });
}

TEST_F(PriceWarningListScreenTest, EditingThroughTheListRedrawsTheRow) {
    auto stored = storeWarning(kSilver, 3520.5, 0, 0, 0, "甲");
    // The last price 3500 is below the limit about to be confirmed, so the check on the latest
    // quote lets the edit through.
    putQuote(kSilver, 3500, 3480, 0.57);
    auto screen = open();
    auto& model = screen->contentVC(0)->model();
    tapRow(table(*screen, 0), 0);
    driver().tap(driver().byText("修 改"));
    advance(std::chrono::milliseconds(400));
    auto dialog = presentedDialog(*screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(model.selectedRow(), -1);
    EXPECT_TRUE(driver().shownTexts().contains("修改价格预警 - 白银2706"));
    auto* upper = dialog->form()->field(WarningField::upperPrice);
    EXPECT_EQ(upper->text(), "3520.50");
    enter(upper, "");
    // The field already has text, so it is not filled from the quote; one step of the contract's
    // tick, 0.5, takes 3520.50 to 3521.00.
    driver().tapKey("+");
    driver().tap(driver().byName("confirm"));
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(model.text(0, 1), "3521.00");
    // One warning with the old id in the monitor and one in the database: the edit changed the
    // stored record and did not add another.
    ASSERT_EQ(monitor->priceWarnings().size(), 1u);
    EXPECT_EQ(monitor->priceWarnings()[0]->id, stored->id);
    EXPECT_EQ(PriceWarningModel::listForUser(false, db).size(), 1u);
    EXPECT_EQ(PriceWarningModel::listForUser(false, db)[0].get()->maxPrice, 3521);
}

}  // namespace
}  // namespace fc::conditions::warning_tests
