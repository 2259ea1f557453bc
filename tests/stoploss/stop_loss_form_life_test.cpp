// The position's stop-loss form held past its widgets, against the demo broker in this process:
// the window's screens go while something still holds the form, and the links change after.

#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>

#include <memory>

#include "shell/router.h"
#include "stoploss/stop_loss_record_vc.h"
#include "stoploss/stop_loss_session.h"
#include "stoploss/stop_loss_vc.h"
#include "ui/window.h"

namespace fc::stoploss {
namespace {

using fc::testing::waitUntil;

class StopLossFormLifeTest : public StopLossSessionFixture {};

// The form and the orders list under it listen to the market and the trade links; with their
// widgets gone, the market link lost and linked again and the trade link lost draw nothing, and
// the form goes quietly once let go.
TEST_F(StopLossFormLifeTest, AFormHeldPastItsWidgetsDrawsNothingWhenTheLinksChange) {
    auto position = buy(1);
    ASSERT_TRUE(position);
    // The form presented over a page of a window of its own, as a row's menu presents it.
    auto ownWindow = std::make_unique<ui::Window>();
    auto page = ui::Screen::make<ui::Screen>();
    ownWindow->setRootScreen(page);
    ownWindow->show();
    auto form = std::dynamic_pointer_cast<StopLossVC>(
        router.present(*page, routes::StopLoss{position}, false));
    ASSERT_TRUE(form);
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(form->isAppeared());
    ASSERT_TRUE(form->ordersList());

    // The window goes with the widgets in it, while the form is still held.
    const QPointer<QWidget> view = form->view();
    ownWindow.reset();
    processUntilIdle();
    ASSERT_TRUE(view.isNull());

    market.disconnect(true);
    processUntilIdle();
    market.tryReconnect();
    ASSERT_TRUE(waitUntil([&] { return market.isConnected(); }));
    processUntilIdle();
    trade.disconnect(true);
    processUntilIdle();
    EXPECT_FALSE(context->hub().liveness().trade());

    page.reset();
    form.reset();
    processUntilIdle();
}

}  // namespace
}  // namespace fc::stoploss
