#include "app/root_drawer.h"

#include "drawers/drawer_left_vc.h"
#include "drawers/drawer_right_vc.h"
#include "quotes/drawer_center_vc.h"
#include "shell/app_context.h"
#include "shell/login_gate.h"
#include "shell/router.h"
#include "shell/utils.h"
#include "ui/drawer_controller.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace fc {

void setupRootDrawer(AppContext& context) {
    auto left = ui::Screen::make<DrawerLeftVC>(context);
    auto center = ui::Screen::make<DrawerCenterVC>(context);
    center->showTrade = [weak = std::weak_ptr<DrawerCenterVC>(center),
                         &context](const std::shared_ptr<ContractCellModel>& row) {
        if (auto self = weak.lock()) context.logins().openTrade(*self, row);
    };
    auto right = ui::Screen::make<DrawerRightVC>(context);
    // The home list follows the exchange drawer, which chooses the main series at start.
    left->linkCenter(*center);
    left->view();

    // Screens draw their own bars; the stack shows none.
    auto nav = ui::Screen::make<ui::NavigationController>(center);
    context.shell().setNavigationController(nav);

    auto drawer = ui::Screen::make<ui::DrawerController>(nav, left, right);
    drawer->shouldStretchDrawer = false;
    // Drawers open only from buttons; every gesture may close them.
    drawer->openDrawerGestureMask = 0;
    drawer->closeDrawerGestureMask = 254;
    ui::Window* window = context.shell().window();
    const double width =
        window && window->widget() ? window->widget()->width() : ui::Window::phoneSize.width;
    drawer->maximumLeftDrawerWidth = width - 70;
    drawer->maximumRightDrawerWidth = width * 0.5;

    // The login screen goes on the stack before the container is shown, so that the quote list
    // under it loads (and subscribes its rows) only once it comes into view, when the login
    // screen has chosen the broker whose servers the market stream uses.
    if (auto stack = context.shell().navigationController()) {
        context.router().push(stack.get(), routes::Login{}, false);
    }
    if (window) window->setRootScreen(drawer);
}

}  // namespace fc
