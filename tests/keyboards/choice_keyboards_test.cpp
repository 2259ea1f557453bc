// The commission and contract keyboards bound to a field on a screen: their rows and grid, and
// what a choice does to the field and its owner.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "keyboard_fixture.h"
#include "keyboards/commission_keyboard.h"
#include "keyboards/contract_keyboard.h"
#include "model/contract_cell_model.h"
#include "model/contract_model.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "model/user_info.h"
#include "model/watchlist_model.h"
#include "shell/order_texts.h"
#include "shell/theme.h"
#include "ui/dynamic_color.h"
#include "ui/named_color.h"

namespace fc::testing {
namespace {

class ChoiceKeyboardsTest : public KeyboardFixture {
protected:
    // The window as wide as a phone of `width` points, for keyboards made after.
    void useScreenWidth(int width) {
        // Only the width changes: the heights expected in these tests are worked out from the
        // width and the safe-area inset, not from the window's height.
        window.resize({static_cast<double>(width), ui::Window::phoneSize.height});
        processUntilIdle();
    }
};

// Height is 0.55 of the width plus the inset, but not below a 40-point header and three 44-point
// rows plus the inset. The two rules cross between 312 and 313 points.
TEST_F(ChoiceKeyboardsTest, CommissionKeyboardIsNeverLowerThanItsHeaderAndThreeRows) {
    struct Case {
        int width;
        double height;  // with a safe-area inset of 34
    };
    // At 320 the share wins: 0.55 * 320 = 176, above 40 + 132 = 172. At 312 it is 171.6, so the
    // floor takes over and the keyboard is 172 + 34 = 206. At 390 the sum is 248.5, which rounds
    // up to 249.
    for (const Case& c : {Case{390, 0.55 * 390 + 34}, Case{320, 0.55 * 320 + 34},
                          Case{312, 40 + 132 + 34}, Case{300, 40 + 132 + 34}}) {
        useScreenWidth(c.width);
        // This keyboard is bound to no field, so the test owns it and deletes it before the next
        // width.
        std::unique_ptr<CommissionKeyboard> keyboard(CommissionKeyboard::create(34));
        EXPECT_EQ(keyboard->height(), std::lround(c.height)) << c.width;
        EXPECT_EQ(keyboard->width(), c.width);
    }
}

TEST_F(ChoiceKeyboardsTest, CommissionRowsHideBlockedChoicesAndAChoiceFillsTheField) {
    auto* field = screen->field(0);
    auto* keyboard = CommissionKeyboard::create(34);
    auto behavior = KeyboardBehavior::make<CommissionKeyboardBehavior>(field, keyboard);
    beginEditing(field);
    EXPECT_EQ(keyboard->promptLabel()->text(), "止损委托价");

    // A blocked row keeps its slot: the first slot is empty.
    auto row = [&](int i) {
        // Slots are found by object name, counted from 0 with blocked ones included, so a hidden
        // row can still be examined.
        return keyboard->findChild<QWidget*>(QStringLiteral("commission.row%1").arg(i));
    };
    // Gives nullopt while the row's content has no background, so one comparison tells a plain row
    // from a chosen one.
    auto chosenLook = [&](int i) {
        return ui::background(row(i)->findChild<QWidget*>(QStringLiteral("commission.content")));
    };
    EXPECT_TRUE(row(0)->isHidden());
    EXPECT_EQ(row(1)->y(), 44);
    EXPECT_EQ(row(2)->y(), 88);
    EXPECT_EQ(driver().byText("对手价"), nullptr);
    EXPECT_EQ(chosenLook(0), std::nullopt);  // nothing drawn as chosen before a tap
    saveLightAndDark("keyboard_commission");

    // The tap writes the title and then gives up the focus. The selected row is 1, not 0, because
    // the blocked first slot still counts.
    driver().tap(driver().byText("市价"));
    EXPECT_EQ(field->text(), "市价");
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(keyboard->selectedRow(), 1);
    EXPECT_EQ(chosenLook(1), ui::DynamicColor::named("c.cell.check1"));
    // Gives the keyboard time to slide away before the field is focused again.
    advance(std::chrono::milliseconds(400));

    // Chosen again: still drawn as chosen, the title written again. The chosen row reads in
    // either theme.
    field->setOptionalText(QStringLiteral("超价"));
    // The field now holds another row's title while the keyboard still remembers row 1 as chosen.
    beginEditing(field);
    for (bool dark : {true, false}) {
        applyTheme(dark);
        processUntilIdle();
        expectReadable(keyboard, dark ? "chosen row, dark" : "chosen row, light");
    }
    // The tapped row is already the selected one. If the keyboard skipped such a tap as no change,
    // the field would keep the other title set above.
    driver().tap(driver().byText("市价"));
    EXPECT_EQ(field->text(), "市价");
    EXPECT_EQ(chosenLook(1), ui::DynamicColor::named("c.cell.check1"));
    advance(std::chrono::milliseconds(400));

    // Only the market price left: it stays in the middle slot.
    keyboard->setBlockedItems({"对手价", "超价"});
    // The rows are rebuilt from the new blocked list here, so the checks on the slots come after
    // the reload.
    keyboard->reloadData();
    EXPECT_TRUE(row(0)->isHidden());
    EXPECT_TRUE(row(2)->isHidden());
    EXPECT_FALSE(row(1)->isHidden());
    EXPECT_EQ(row(1)->y(), 44);
}

// Builds a contract from a code such as "au2506"; the same string serves as code and id.
std::shared_ptr<const ContractModel> watchContract(const std::string& code,
                                                   const std::string& name) {
    auto c = std::make_shared<ContractModel>();
    c->contractCode = c->contractId = code;
    c->contractName = name;
    // Takes two letters as the product, "au" from "au2506". A code with a one-letter product would
    // carry a digit into it, so use two-letter products here.
    c->productCode = c->productId = code.substr(0, 2);
    c->exchangeId = "SHFE";
    return c;
}

// The owner of a contract field: what it was handed, and whether the field was still editing.
struct ContractOwner final : ContractKeyboardBehaviorDelegate {
    // Not owned, and read on a choice without a null check: set it before the first tap.
    QLineEdit* field = nullptr;
    std::vector<std::string> chosen;
    bool fieldEditing = false;
    QString fieldText;
    // The field is read inside the call, because afterwards the test could no longer tell whether
    // editing ended and the name was written before or after the owner heard of it.
    void didSelectContract(KeyboardView&,
                           const std::shared_ptr<ContractCellModel>& contract) override {
        chosen.push_back(contract->contract->contractCode);
        fieldEditing = field->hasFocus();
        fieldText = field->text();
    }
};

// Six contracts are stored but only five are watched. ni2508 is left out so that a test can add it
// to the watchlist later and see when the grid takes it up.
class ContractKeyboardTest : public ChoiceKeyboardsTest {
protected:
    void SetUp() override {
        ChoiceKeyboardsTest::SetUp();
        db.createTables(referenceTables());
        UserInfo user;
        user.userId = "u1";
        user.token = "t";
        // The watchlist rows inserted below carry this same user id, "u1".
        Env::setUserInfo(std::make_shared<const UserInfo>(user));
        std::vector<ContractModel> contracts;
        // The name puts 主力 between product and month, as in "au主力2506". Tests find a key by this
        // text, so it must be different for each contract.
        for (const char* code : {"au2506", "ag2506", "cu2507", "al2507", "zn2508", "ni2508"})
            contracts.push_back(*watchContract(
                code, std::string(code).substr(0, 2) + "主力" + std::string(code).substr(2)));
        // A failed assertion in SetUp makes the test body be skipped, so no test runs on a
        // half-filled database.
        ASSERT_TRUE(db.transaction(
            [&](db::Connection& c) { return ContractModel::replaceRows(c, contracts); }));
        // Row ids run from "1" to "5"; a test that adds a row must pick another id, as the one
        // using "9" does.
        int id = 0;
        for (const char* code : {"au2506", "ag2506", "cu2507", "al2507", "zn2508"})
            ASSERT_TRUE(WatchlistModel::insert({std::to_string(++id), code, 0, "u1"}, db));
    }
};

// Keys have 8 points before, between and after them. At 375, four keys get (375 - 5 * 8) / 4 =
// 83.75 and five would get 65.4. At 300, four would get 65, so three share 300 - 4 * 8 = 268.
TEST_F(ContractKeyboardTest, TheGridTakesAsManyKeysARowAsStayWideEnough) {
    struct Case {
        int width;
        int columns;
        double keyWidth;
    };
    for (const Case& c : {Case{375, 4, 83.75}, Case{300, 3, 268.0 / 3}}) {
        SCOPED_TRACE(c.width);
        // Must come before the keyboard is created, which is when it takes its width.
        useScreenWidth(c.width);
        auto* field = screen->field(0);
        auto* keyboard = ContractKeyboard::create(34, db);
        auto behavior = KeyboardBehavior::make<ContractKeyboardBehavior>(field, keyboard);
        beginEditing(field);
        // At 300 this is 165 + 34 = 199, below the 206 the commission keyboard keeps at that
        // width: the grid has no such floor.
        EXPECT_EQ(keyboard->height(), std::lround(0.55 * c.width + 34));
        EXPECT_DOUBLE_EQ(ContractKeyboard::itemSize(c.width).width, c.keyWidth);
        const auto& cells = keyboard->cells();
        ASSERT_EQ(cells.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            // Five keys fill one row and part of a second, which starts at 40 + 8 = 48. Widget
            // frames are whole pixels while the computed widths are fractions, hence the
            // tolerances for x and width.
            const QRect frame = cells[static_cast<std::size_t>(i)]->geometry();
            EXPECT_EQ(frame.y(), i < c.columns ? 0 : 48);
            EXPECT_NEAR(frame.x(), 8 + (c.keyWidth + 8) * (i % c.columns), 0.5);
            EXPECT_NEAR(frame.width(), c.keyWidth, 1.0);
            EXPECT_EQ(frame.height(), 40);
        }
        // The grid takes everything under the 40-point header, the safe-area inset included.
        EXPECT_EQ(keyboard->collectionView()->geometry(),
                  QRect(0, 40, c.width, keyboard->height() - 40));
        if (c.width == 375) saveLightAndDark("keyboard_contract");
        // Both passes use the same field, so editing ends and the first keyboard leaves before it
        // is detached and the next one is bound.
        ui::resignFirstResponder(field);
        advance(std::chrono::milliseconds(400));
        ui::setInputView(field, nullptr);
    }
}

TEST_F(ContractKeyboardTest, AChoiceEndsEditingThenNamesTheContractThenTellsTheOwner) {
    auto* field = screen->field(0);
    auto* keyboard = ContractKeyboard::create(34, db);
    auto behavior = KeyboardBehavior::make<ContractKeyboardBehavior>(field, keyboard);
    auto owner = std::make_shared<ContractOwner>();
    owner->field = field;
    behavior->setDelegate(owner);
    beginEditing(field);

    // The owner's record proves the order: it saw the field out of focus and already holding the
    // contract's name.
    driver().tap(driver().byText("cu主力2507"));
    EXPECT_EQ(owner->chosen, std::vector<std::string>{"cu2507"});
    EXPECT_FALSE(owner->fieldEditing);
    EXPECT_EQ(owner->fieldText, "cu主力2507");
    EXPECT_EQ(field->text(), "cu主力2507");

    // The grid keeps its first list until a fresh one is assigned and the grid reloaded.
    ASSERT_TRUE(WatchlistModel::insert({"9", "ni2508", 0, "u1"}, db));
    beginEditing(field);
    // The new row is in the database, yet opening the keyboard again does not read the watchlist
    // anew.
    EXPECT_EQ(driver().byText("ni主力2508"), nullptr);
    keyboard->setDs(loadWatchlistCellModels(db));
    keyboard->reloadData();
    // Lets the new cells be laid out, so that the tap below finds the key at its final place.
    processUntilIdle();
    ASSERT_NE(driver().byText("ni主力2508"), nullptr);
    driver().tap(driver().byText("ni主力2508"));
    EXPECT_EQ(owner->chosen, (std::vector<std::string>{"cu2507", "ni2508"}));

    // Without a delegate a tap only ends editing and names the contract.
    behavior->setDelegate({});
    beginEditing(field);
    driver().tap(driver().byText("au主力2506"));
    EXPECT_EQ(field->text(), "au主力2506");
    // Still the two earlier choices: the third tap reached no owner.
    EXPECT_EQ(owner->chosen.size(), 2u);
}

TEST_F(ContractKeyboardTest, AnEmptyWatchlistSaysSoInTheGridUntilContractsCome) {
    auto* field = screen->field(0);
    auto* keyboard = ContractKeyboard::create(34, db);
    // create() has already filled the list from the five watched contracts, so it has to be
    // emptied by hand to show the hint.
    keyboard->setDs({});
    auto behavior = KeyboardBehavior::make<ContractKeyboardBehavior>(field, keyboard);
    beginEditing(field);
    EXPECT_TRUE(keyboard->cells().empty());
    QWidget* hint = driver().byText(QString::fromUtf8("暂无数据"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // Inside the grid's area, under the header.
    EXPECT_TRUE(keyboard->collectionView()->geometry().contains(hint->geometry().center()));
    saveLightAndDark("keyboard_contract_empty");
    expectReadable(keyboard);

    keyboard->setDs(loadWatchlistCellModels(db));
    keyboard->reloadData();
    processUntilIdle();
    // A reload with contracts brings the cells back and hides the hint.
    EXPECT_EQ(keyboard->cells().size(), 5u);
    EXPECT_FALSE(keyboard->emptyLabel()->isVisible());
}

TEST_F(ContractKeyboardTest, TheChoiceKeyboardsReadInBothThemes) {
    // Declared outside the builders so that the binding outlives the builder call and still holds
    // while the screen is examined. Each new screen replaces the binding of the one before.
    std::shared_ptr<KeyboardBehavior> behavior;
    expectReadableInBothThemes([&] {
        auto fresh = showRoot(ui::Screen::make<FieldsVC>());
        behavior = KeyboardBehavior::make<CommissionKeyboardBehavior>(
            fresh->field(0), CommissionKeyboard::create(34));
        beginEditing(fresh->field(0));
    });
    expectReadableInBothThemes([&] {
        auto fresh = showRoot(ui::Screen::make<FieldsVC>());
        behavior = KeyboardBehavior::make<ContractKeyboardBehavior>(
            fresh->field(0), ContractKeyboard::create(34, db));
        beginEditing(fresh->field(0));
    });
}

}  // namespace
}  // namespace fc::testing
