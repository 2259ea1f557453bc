// What the order buttons share: the confirmation setting, the one-tap guard and the dialog whose
// price follows the quotes while it is open.

#include "trade/order_confirmation.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <gtest/gtest.h>

#include "open_order_session.h"
#include "store/system_setting.h"
#include "support/screen_fixture.h"
#include "ui/alert_controller.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

// Takes the order confirmation from its text to its dialog. A plain test swaps the price inside an
// order line; the fixture, which adds the app tables and shows the screen stack, serves the tests
// of the stored switch and of the dialog. The dialog test keeps the callback it got on opening,
// changes the price behind the getter, and calls the callback both while the dialog is open and
// after it has gone.
class OrderConfirmationTest : public testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        testing::createAppTables(db);
        showStack();
    }
    // Null while the window holds no dialog, which is also how the dialog test sees that a
    // confirmed one has gone.
    ui::AlertController* alert() const {
        return window.widget()->findChild<ui::AlertController*>();
    }
};

TEST(OrderConfirmationText, ThePricePartIsReplacedOnlyInAWholeOrderLine) {
    struct Case {
        const char* message;
        const char* price;
        const char* expected;
    };
    // The price is the second comma-separated part. Lines of four and six parts get it replaced;
    // one of three parts stays as it was.
    const Case cases[] = {
        {"螺纹2405, 3851.0, 买, 2手", "3852.0", "螺纹2405, 3852.0, 买, 2手"},
        {"螺纹2405, 3851.0, 平仓（卖）, 2手", "市价", "螺纹2405, 市价, 平仓（卖）, 2手"},
        {"螺纹2405, 3851.0, 买, 2手, 止损点数 10, 止盈点数 20", "3850.0",
         "螺纹2405, 3850.0, 买, 2手, 止损点数 10, 止盈点数 20"},
        {"螺纹2405, 3851.0, 买", "3852.0", "螺纹2405, 3851.0, 买"},      // too few parts
        {"螺纹2405, 3851.0, 买, 2手", "", "螺纹2405, 3851.0, 买, 2手"},  // no price to show
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withConfirmedPrice(QString::fromUtf8(c.message), QString::fromUtf8(c.price)),
                  QString::fromUtf8(c.expected))
            << c.message;
    }
}

TEST_F(OrderConfirmationTest, OrdersAreConfirmedUnlessTheSwitchIsOff) {
    EXPECT_TRUE(ordersAreConfirmed(db));  // no setting stored
    // Only 1 reads as on; 2, which has no label, reads as off. Each pass saves the same switch
    // again, so the reading must follow the latest save.
    for (const auto& [state, confirmed] :
         {std::pair{1, true}, std::pair{0, false}, std::pair{2, false}}) {
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::orderConfirm, state,
                                         {"关", "开"}),
            db));
        EXPECT_EQ(ordersAreConfirmed(db), confirmed) << state;
    }
}

TEST_F(OrderConfirmationTest, TheOpenDialogFollowsThePriceAndConfirmsOnce) {
    QString price = "3851.0";
    int confirmed = 0;
    const auto update = presentOrderConfirmation(
        window.widget(), {"确认下单?", "螺纹2405, 3851.0, 买, 2手", "下单"}, [&] { return price; },
        [&] { ++confirmed; });
    processUntilIdle();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->titleLabel()->text(), "确认下单?");

    // The getter captures this local by reference, so update() finds the new price when it asks
    // again.
    price = "3852.0";
    update();
    EXPECT_EQ(alert()->messageLabel()->text(), "螺纹2405, 3852.0, 买, 2手");
    savePicture("order_confirmation");

    QPushButton* confirm = alert()->button(1);
    ASSERT_EQ(confirm->text(), "下单");
    // No events are processed between the two clicks, so the single confirmation can't depend on
    // the dialog having closed in between.
    confirm->click();
    confirm->click();  // a second tap reaching the closing dialog
    EXPECT_EQ(confirmed, 1);
    processUntilIdle();
    EXPECT_EQ(alert(), nullptr);
    update();  // the dialog is gone: nothing to update, nothing breaks
}

}  // namespace
}  // namespace fc
