#include "shell/utils.h"
#include "ui/navigation_controller.h"

namespace fc {
namespace {

struct Values {
    std::shared_ptr<ui::NavigationController> navigationController;
    ui::Window* window = nullptr;
    NavigationState navigation;
};

Values& values() {
    static Values v;
    return v;
}

}  // namespace

Router& ShellEnv::router() {
    static Router router;
    return router;
}

NavigationState& ShellEnv::navigation() {
    return values().navigation;
}

std::shared_ptr<ui::NavigationController> ShellEnv::navigationController() {
    return values().navigationController;
}

void ShellEnv::setNavigationController(std::shared_ptr<ui::NavigationController> controller) {
    values().navigationController = std::move(controller);
}

ui::Screen* ShellEnv::centerScreen() {
    const auto& nav = values().navigationController;
    if (!nav || nav->screens().empty()) return nullptr;
    return nav->screens().front().get();
}

ui::Window* ShellEnv::window() {
    return values().window;
}
void ShellEnv::setWindow(ui::Window* window) {
    values().window = window;
}
void ShellEnv::reset() {
    values() = Values{};
}

}  // namespace fc
