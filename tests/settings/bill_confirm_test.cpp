// The confirmation of yesterday's statement after a login, against the demo broker: presented
// for a settled day, "取消" asks again at the next login, "确定" stores the day for the user so
// that no later login asks (nor sends a request).

#include <QtWidgets/qpushbutton.h>
#include <gtest/gtest.h>

#include "net/rest_calls.h"
#include "settings/account_records_fixture.h"
#include "settings/bill_confirm_vc.h"
#include "settings/bill_view.h"
#include "store/confirm_statement_model.h"
#include "ui/navigation_controller.h"

using namespace std::chrono_literals;

namespace fc::settings::bill_confirm_test {

constexpr std::string_view kStatementPath =
    "/appAdmin/settleUserContextRecord/queryPcSettleUserContext";

// The statements confirmed in the test's database, and the confirmation over the test's stack,
// as the app has them.
struct StackConfirmations : StatementConfirmations {
    AppContext* context = nullptr;
    std::shared_ptr<ui::NavigationController> nav;
    bool isConfirmed(const std::string& day) override {
        return ConfirmStatementModel::find(day, context->db());
    }
    void presentConfirmation(const std::string& day, const RspBalanceBill& bill) override {
        context->router().present(
            *nav, routes::StatementConfirmation{day, std::make_shared<const RspBalanceBill>(bill)},
            false);
    }
};

class BillConfirmTest : public records_testing::AccountRecordsFixture {
protected:
    void SetUp() override {
        AccountRecordsFixture::SetUp();
        db.createTables({&ConfirmStatementModel::table()});
        showStack();
        confirmations.nav = nav;
        changeServices([&](AppContext::Services& s) { s.statements = &confirmations; });
        confirmations.context = &context();
        registerAccountRecordScreens(context(), operations);
        // Tuesday is settled at 15:30; the next login is on Wednesday.
        broker->advance(6h);
        setServerTime("2026-12-16 09:00:00:000");
    }
    std::size_t statementRequests() { return broker.transport().requests(kStatementPath).size(); }

    // The login success's check; the dialog shown, if any.
    std::shared_ptr<BillConfirmVC> checkAfterLogin() {
        const auto before = statementRequests();
        checkSettlementConfirm();
        fc::testing::waitUntil([&] { return statementRequests() > before; }, 2s);
        fc::testing::settle(100ms);
        advance(200ms);
        processUntilIdle();
        return std::dynamic_pointer_cast<BillConfirmVC>(nav->presentedScreen());
    }
    void tap(const char* title) {
        driver().tap(driver().byText(QString::fromUtf8(title)));
        advance(1s);
        processUntilIdle();
    }

    StackConfirmations confirmations;
};

TEST_F(BillConfirmTest, CancelAsksAgainAndConfirmStoresTheDayForTheUser) {
    logIn();
    auto dialog = checkAfterLogin();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->day(), "2026-12-15");
    EXPECT_TRUE(driver().shownTexts().contains("请确认结算单"));
    ASSERT_TRUE(dialog->billView()->bill());
    EXPECT_EQ(dialog->billView()->bill()->settleTime, "2026-12-15");
    savePictures("bill-confirm");

    tap("取消");
    EXPECT_FALSE(nav->presentedScreen());
    EXPECT_FALSE(ConfirmStatementModel::find("2026-12-15", db));

    dialog = checkAfterLogin();
    ASSERT_TRUE(dialog);
    tap("确定");
    EXPECT_FALSE(nav->presentedScreen());
    EXPECT_TRUE(ConfirmStatementModel::find("2026-12-15", db));

    // A later login of the same user asks nothing, and sends nothing.
    const auto before = statementRequests();
    checkSettlementConfirm();
    ASSERT_TRUE(fc::testing::brokerBarrier());
    advance(200ms);
    EXPECT_EQ(statementRequests(), before);
    EXPECT_FALSE(nav->presentedScreen());

    // Another user on the same device confirms their own statement.
    logIn(1);
    dialog = checkAfterLogin();
    ASSERT_TRUE(dialog);
    tap("确定");
    auto rows = db.rows<ConfirmStatementModel>(R"(SELECT * FROM "statements")");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& r : rows) EXPECT_EQ(r.day, "2026-12-15");
    EXPECT_NE(rows[0].userId, rows[1].userId);

    expectReadableInBothThemes([&] {
        auto fresh =
            ui::Screen::make<BillConfirmVC>(context(), "2026-12-15", dialog->billView()->bill());
        nav->present(fresh, false);
        processUntilIdle();
    });
}

TEST_F(BillConfirmTest, NobodyLoggedInOrNoDayConfirmsNothing) {
    auto dialog = ui::Screen::make<BillConfirmVC>(context(), "2026-12-15", std::nullopt);
    nav->present(dialog, false);
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("没有结算单"));
    tap("确定");
    EXPECT_TRUE(nav->presentedScreen());  // stays open: only "取消" closes it
    EXPECT_FALSE(ConfirmStatementModel::find("2026-12-15", db));
    tap("取消");
    EXPECT_FALSE(nav->presentedScreen());
}

}  // namespace fc::settings::bill_confirm_test
