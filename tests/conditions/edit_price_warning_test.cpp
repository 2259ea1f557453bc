// The edit-price-warning dialog: opened for a contract (its first warning or a new one) or for a
// warning, its title, the checks, and the warning stored in place.

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qplaintextedit.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conditions/edit_price_warning_vc.h"
#include "conditions/price_warning_view.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "price_warning_fixture.h"
#include "shell/routes.h"

namespace fc::conditions::warning_tests {
namespace {

using Update = PriceWarningProvider::UpdateType;
using warning_testing::kSilver;
using warning_testing::kSilverName;

// Each test opens the dialog through the router over the fixture's navigation stack, works it by
// taps and keys, and then checks the texts on screen, the updates the monitor sent out and the
// warning itself. `posted` pairs the kind of each update with the shared pointer it carried, so a
// test can tell a change to the same warning object from the making of a second one.
class EditPriceWarningTest : public warning_testing::PriceWarningFixture {
protected:
    void SetUp() override {
        PriceWarningFixture::SetUp();
        showStack();
        // The monitor is made by the fixture's SetUp, so the connection can only be made after it.
        updates = monitor->updated.connect(
            [this](Update t, const auto& w) { posted.emplace_back(t, w); });
    }
    // The dialog of the contract of `code`, as the main menu opens it.
    std::shared_ptr<EditPriceWarningVC> openFor(const std::string& code) {
        auto cell = std::make_shared<ContractCellModel>(contractOf(code), false);
        auto screen =
            context().router().present(*nav->top(), routes::EditPriceWarning{cell}, false);
        advance(std::chrono::milliseconds(400));
        // Null when the router gave back no screen or one of another type.
        return std::dynamic_pointer_cast<EditPriceWarningVC>(screen);
    }
    void tap(const char* name) {
        driver().tap(driver().byName(QString::fromUtf8(name)));
        advance(std::chrono::milliseconds(400));
    }
    QString title() {
        auto* label = driver().byName(QStringLiteral("title"));
        // A missing label gives an empty text, so the comparison fails instead of the test
        // crashing.
        return label ? static_cast<QLabel*>(label)->text() : QString();
    }

    std::vector<std::pair<Update, std::shared_ptr<PriceWarningModel>>> posted;
    Connection updates;
};

TEST_F(EditPriceWarningTest, SetsAContractsWarningThenModifiesTheSameOne) {
    // The figures agree with one another: (3500 - 3480) * 100 / 3480 is 0.57 when rounded.
    putQuote(kSilver, 3500, 3480, 0.57);
    auto dialog = openFor(kSilver);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(title(), "设置价格预警 - 白银2706");
    auto* form = dialog->form();
    // The loop relies on the four limits of WarningField being numbered 0 to 3.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form->field(static_cast<WarningField>(i))->text(), "");
    tap("cancel");
    EXPECT_FALSE(nav->top()->presentedScreen());
    EXPECT_TRUE(posted.empty());

    dialog = openFor(kSilver);
    form = dialog->form();
    // The tap on an empty limit fills in the last price, so the field is cleared before 3600 is
    // keyed in; otherwise the digits would join the offered price.
    retype(form->field(WarningField::upperPrice), "3600");
    driver().tap(form->remarkView());
    driver().type(form->remarkView(), QStringLiteral("突破"));
    advance(std::chrono::milliseconds(400));  // the keypad slides away
    saveLightAndDark("price-warning-edit");
    tap("confirm");
    EXPECT_FALSE(nav->top()->presentedScreen());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, Update::add);
    const auto warning = posted[0].second;
    EXPECT_EQ(warning->maxPrice, 3600);
    // A limit left empty is stored as 0.
    EXPECT_EQ(warning->minGain, 0);
    EXPECT_EQ(warning->remark, "突破");
    EXPECT_EQ(warning->userId, "u1");

    // Again: the stored warning, its limits shown, changed in place.
    dialog = openFor(kSilver);
    // The pointers are compared, not the contents: the dialog has to edit the monitor's own
    // warning, not a copy.
    EXPECT_EQ(dialog->model().warning(), warning);
    EXPECT_EQ(title(), "修改价格预警 - 白银2706");
    form = dialog->form();
    // The contract has two decimals, so 3600 comes back as 3600.00.
    EXPECT_EQ(form->field(WarningField::upperPrice)->text(), "3600.00");
    EXPECT_EQ(form->remarkView()->toPlainText(), "突破");
    // A failing check leaves the warning as it was.
    retype(form->field(WarningField::lowerPrice), "3500");
    // The last price is 3500, and a lower limit equal to it already counts as reached. The dialog
    // stays open after the refusal, and the next try goes on in the same field.
    tap("confirm");
    EXPECT_TRUE(driver().shownTexts().contains("已达到价格下限"));
    EXPECT_EQ(warning->minPrice, 0);
    advance(std::chrono::milliseconds(2500));
    retype(form->field(WarningField::lowerPrice), "3400");
    tap("confirm");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].first, Update::modify);
    EXPECT_EQ(posted[1].second, warning);
    EXPECT_EQ(warning->minPrice, 3400);
    EXPECT_EQ(monitor->priceWarnings().size(), 1u);
    // Read back from the database, so this also shows that the change was written: one row still,
    // under the same id, with the new lower limit.
    const auto rows = PriceWarningModel::listForUser(false, db);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->id, warning->id);
    EXPECT_EQ(rows[0]->minPrice, 3400);
}

// Every control of the dialog once, for a warning it changes in place: each limit on its keypad,
// the remark; the stored warning holds what they say.
TEST_F(EditPriceWarningTest, StoresWhatEachControlSays) {
    putQuote(kSilver, 3500, 3480, 0.57);
    // All four limits differ from the ones fillEveryInput keys in, so a control that stored
    // nothing would show up in expectFilled.
    const auto warning = storeWarning(kSilver, 3550, 3450, 2, 0.1);
    auto dialog = openFor(kSilver);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->model().warning(), warning);
    // Storing the warning directly may already have posted an update, so only what follows is
    // counted.
    const auto before = posted.size();
    // The last price 3500 lies between 3399.5 and 3600.5, and the rise 0.57 between 0.29 and 3.01,
    // so no check refuses the confirm.
    fillEveryInput(*dialog->form());
    tap("confirm");
    ASSERT_EQ(posted.size(), before + 1);
    EXPECT_EQ(posted.back().first, Update::modify);
    EXPECT_EQ(posted.back().second, warning);
    expectFilled(*warning);
}

// One dialog goes through three refusals, which also pins the order of the checks. With neither
// quote nor limits the quote is named, and with neither login nor limits the login is, so the
// limits are checked after both.
TEST_F(EditPriceWarningTest, RefusesWithoutLoginQuoteOrLimits) {
    auto dialog = openFor(kSilver);
    tap("confirm");
    EXPECT_TRUE(driver().shownTexts().contains("未得到当前合约行情信息"));
    advance(std::chrono::milliseconds(2500));
    putQuote(kSilver, 3500, 3480, 0.57);
    tap("confirm");
    EXPECT_TRUE(driver().shownTexts().contains("未设置预警"));
    advance(std::chrono::milliseconds(2500));
    // The user goes while the dialog is open, so the login has to be looked up at the confirm and
    // not remembered from the opening.
    Env::setUserInfo(nullptr);
    tap("confirm");
    EXPECT_TRUE(driver().shownTexts().contains("请先登录"));
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(nav->top()->presentedScreen());
}

TEST_F(EditPriceWarningTest, ATitleWithoutAContractName) {
    auto unnamed = std::make_shared<PriceWarningModel>(PriceWarningModel::make());
    unnamed->contractCode = "xx9999";
    auto services = PriceWarningServices::of(context());
    EXPECT_EQ(EditPriceWarningModel(unnamed, services).title(), "设置价格预警");
    // The update time alone turns the title from setting to modifying; the name is added only once
    // the warning has one.
    unnamed->updateTime = 1;
    EXPECT_EQ(EditPriceWarningModel(unnamed, services).title(), "修改价格预警");
    unnamed->contractName = kSilverName;
    EXPECT_EQ(EditPriceWarningModel(unnamed, services).title(), "修改价格预警 - 白银2706");
}

TEST_F(EditPriceWarningTest, IsReadableInBothThemes) {
    // With every limit and the remark stored, the dialog opens with text in all its inputs, so
    // each can be judged in both themes.
    storeWarning(kSilver, 3520.5, 3400, 1.5, -2, "突破前高");
    expectReadableInBothThemes([&] {
        showStack();
        openFor(kSilver);
    });
}

}  // namespace
}  // namespace fc::conditions::warning_tests
