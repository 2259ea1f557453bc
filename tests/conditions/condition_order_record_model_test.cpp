// One tab of the condition-order records on its own: which orders each tab lists, the texts of
// a row, the row menu, and what delete and modify act on.

#include "conditions/condition_order_record_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conditions/fake_condition_operations.h"
#include "db/db.h"
#include "model/contract_model.h"
#include "model/reference_tables.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

namespace fc::conditions {
namespace {

using records::MenuButton;
using testing::FakeConditionOrderOperations;
using testing::RecordingPresenter;

std::shared_ptr<RspConditionOrder> order(std::string id, std::int64_t state,
                                         std::string contractId = "id-rb2702") {
    auto o = std::make_shared<RspConditionOrder>();
    o->orderId = std::move(id);
    o->contractId = std::move(contractId);
    o->contractName = "螺纹2702";
    o->state = state;
    o->triggerConditionName = "最新价>=";
    o->triggerPrice = "3520.5";
    o->volume = 2;
    return o;
}

struct RecordModelTest : ::testing::Test {
    fc::testing::TempDir dir;
    DB db{dir.path() / "db.sqlite3"};
    std::shared_ptr<FakeConditionOrderOperations> operations =
        std::make_shared<FakeConditionOrderOperations>();
    RecordingPresenter presenter;
    std::vector<std::shared_ptr<RspConditionOrder>> orders{
        order("A", 0), order("B", 1), order("C", 0), order("D", 2), order("E", 0), order("F", 3)};

    RecordModelTest() {
        db.createTables(referenceTables());
        ContractModel c;
        c.contractId = "id-rb2702";
        c.contractCode = "rb2702";
        c.precisions = 2;
        EXPECT_TRUE(db.transaction(
            [&](db::Connection& conn) { return ContractModel::replaceRows(conn, {c}); }));
    }
    std::unique_ptr<ConditionOrderRecordListModel> make(ConditionSection section) {
        auto m = std::make_unique<ConditionOrderRecordListModel>(
            section, ConditionRecordServices{&db, operations, &presenter});
        m->updateRecords(orders);
        return m;
    }
    // The ids of the rows, a menu row as "menu", a selected record with "*".
    static std::string shown(const ConditionOrderRecordListModel& m) {
        std::string s;
        for (int r = 0; r < m.rowCount(); ++r) {
            if (!s.empty()) s += " ";
            s += m.isMenuRow(r) ? "menu" : m.record(r)->orderId + (m.isSelectedRow(r) ? "*" : "");
        }
        return s;
    }
};

TEST_F(RecordModelTest, EachTabListsItsState) {
    EXPECT_EQ(shown(*make(ConditionSection::untriggered)), "A C E");
    EXPECT_EQ(shown(*make(ConditionSection::history)), "B");
}

TEST_F(RecordModelTest, RowTexts) {
    orders = {order("A", 0), order("G", 0, "elsewhere")};
    orders[0]->dealLossTriggerPrice = "3520.5";
    const std::string unset[] = {"", "0", "0.00", "abc"};
    auto holder = make(ConditionSection::untriggered);
    auto& m = *holder;
    EXPECT_EQ(m.text(0, 3), "最新价>= 3520.50, 2手");
    EXPECT_EQ(m.text(1, 3), "最新价>= 3520.5, 2手");  // no contract record
    EXPECT_EQ(m.text(0, 4), "3520.5");
    for (const auto& text : unset) {
        orders[1]->dealProfitTriggerPrice = text;
        EXPECT_EQ(m.text(1, 5), "--") << text;
    }
}

TEST_F(RecordModelTest, TheMenuOpensUnderOneRecordAtATime) {
    auto holder = make(ConditionSection::untriggered);
    auto& m = *holder;
    m.toggleMenu(1);
    EXPECT_EQ(shown(m), "A C* menu E");
    m.toggleMenu(1);
    EXPECT_EQ(shown(m), "A C E");
    m.toggleMenu(0);
    m.toggleMenu(3);  // E, below the open menu
    EXPECT_EQ(shown(m), "A C E* menu");
    m.toggleMenu(0);  // A, above it
    EXPECT_EQ(shown(m), "A* menu C E");
    m.toggleMenu(1);  // the menu row itself
    EXPECT_EQ(shown(m), "A* menu C E");

    // A refresh that changes nothing leaves it open.
    m.updateRecords(orders);
    EXPECT_EQ(shown(m), "A* menu C E");

    auto historyHolder = make(ConditionSection::history);
    auto& history = *historyHolder;
    history.toggleMenu(0);
    EXPECT_EQ(shown(history), "B");
}

// A push replaces records: only the rows whose record changed are told, an open menu staying
// under its order; a record sent again unchanged tells nothing.
TEST_F(RecordModelTest, APushChangesOneRow) {
    auto holder = make(ConditionSection::untriggered);
    auto& m = *holder;
    std::vector<std::string> told;
    auto c1 = m.reloaded.connect([&] { told.push_back("reload"); });
    auto c2 = m.rowChanged.connect([&](int r) { told.push_back("change " + std::to_string(r)); });
    auto c3 = m.inserted.connect([&](int r) { told.push_back("insert " + std::to_string(r)); });
    auto c4 = m.removed.connect([&](int r) { told.push_back("remove " + std::to_string(r)); });

    orders[2] = order("C", 0);
    orders[2]->triggerPrice = "3600";
    m.updateRecords(orders);
    EXPECT_EQ(told, std::vector<std::string>{"change 1"});
    EXPECT_EQ(m.text(1, 3), "最新价>= 3600.00, 2手");
    m.updateRecords(orders);  // nothing new for this tab
    EXPECT_EQ(told.size(), 1u);

    orders[0] = order("A", 0);  // the same again
    orders[4] = order("E", 0);
    orders[4]->volume = 3;
    m.updateRecords(orders);
    EXPECT_EQ(told, (std::vector<std::string>{"change 1", "change 2"}));

    m.toggleMenu(0);
    told.clear();
    orders[2] = order("C", 0);
    m.updateRecords(orders);
    EXPECT_EQ(told, std::vector<std::string>{"change 2"});
    EXPECT_EQ(shown(m), "A* menu C E");
    EXPECT_EQ(m.text(2, 3), "最新价>= 3520.50, 2手");
}

TEST_F(RecordModelTest, DeleteActsOnTheOrderAskedAbout) {
    auto holder = make(ConditionSection::untriggered);
    auto& m = *holder;
    std::vector<std::string> asked;
    auto c = m.deleteAsked.connect([&](const std::string& id) { asked.push_back(id); });
    m.toggleMenu(1);
    m.menuTapped(2, MenuButton::btn0);
    ASSERT_EQ(asked, std::vector<std::string>{"C"});
    // A push while the question is open: the rows are rebuilt and another order is now row 1.
    orders.erase(orders.begin());
    m.updateRecords(orders);
    m.deleteConfirmed(asked[0]);
    EXPECT_EQ(operations->sent, std::vector<std::string>{"delete C"});
    operations->answer(ConditionOrderAnswer{1, "该条件单不可撤销"});
    EXPECT_EQ(presenter.toasts, std::vector<std::string>{"该条件单不可撤销"});

    // Asked and confirmed with its menu still open: the menu closes first.
    m.toggleMenu(0);
    m.menuTapped(1, MenuButton::btn0);
    m.deleteConfirmed(asked.back());
    EXPECT_EQ(shown(m), "C E");
    EXPECT_EQ(operations->sent.back(), "delete C");
}

TEST_F(RecordModelTest, ModifyOpensTheFormWithACopy) {
    auto holder = make(ConditionSection::untriggered);
    auto& m = *holder;
    std::optional<RspConditionOrder> copy;
    auto c = m.modifyAsked.connect([&](const RspConditionOrder& o) { copy = o; });
    m.toggleMenu(2);
    m.menuTapped(3, MenuButton::btn1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->orderId, "E");
    EXPECT_EQ(shown(m), "A C E");
    copy->triggerPrice = "1";
    EXPECT_EQ(orders[4]->triggerPrice, "3520.5");  // the list keeps its own record
}

}  // namespace
}  // namespace fc::conditions
