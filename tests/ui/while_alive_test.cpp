// Handlers of change signals connected for as long as the widgets they touch live.

#include "ui/while_alive.h"

#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/signal.h"
#include "support/ui_driver.h"
#include "ui/navigation_controller.h"

namespace ui {
namespace {

// A screen held past its root widget, as a presenter or a late answer may hold it: its handler
// is heard before the view is made and while it lies in its stack, no more once the widget went
// with the stack, nor once the screen went while its connection was kept elsewhere.
TEST(WhileAliveTest, AScreensHandlerStopsWithItsRootWidget) {
    fc::Signal<int> changed;
    std::vector<int> heard;
    auto screen = Screen::make<Screen>();
    const auto connection = connectWhileAlive(*screen, changed, [&](int n) { heard.push_back(n); });
    changed.emit(1);

    auto stack = Screen::make<NavigationController>(Screen::make<Screen>());
    stack->view();
    stack->push(screen, false);
    fc::testing::processUntilIdle();
    ASSERT_TRUE(screen->isViewLoaded());
    changed.emit(2);

    stack.reset();
    ASSERT_FALSE(screen->isViewLoaded());
    changed.emit(3);
    screen.reset();
    changed.emit(4);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

// A view's handler stops with the view, whoever keeps the connection.
TEST(WhileAliveTest, AViewsHandlerStopsWithTheView) {
    fc::Signal<> changed;
    int heard = 0;
    auto* view = new QWidget;
    const auto connection = connectWhileAlive(view, changed, [&] { ++heard; });
    changed.emit();
    delete view;
    changed.emit();
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace ui
