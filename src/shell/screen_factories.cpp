/*
 * Builds screens on demand from one process-wide table of factories; an unset slot and a factory
 * that returns null end alike, in a log line and nullptr.
 */
#include "shell/screen_factories.h"

#include "log/log.h"

namespace fc {

ScreenFactories& ScreenFactories::shared() {
    static ScreenFactories factories;
    return factories;
}

void ScreenFactories::reset() {
    // Assigns over the one shared object, so references from shared() stay valid while their slots
    // empty.
    shared() = ScreenFactories{};
}

std::shared_ptr<ui::Screen> makeScreen(std::string_view name) {
    const auto& named = ScreenFactories::shared().named;
    if (auto it = named.find(name); it != named.end() && it->second) {
        if (auto screen = it->second()) return screen;
    }
    Log::info("No screen to open yet: " + std::string(name));
    return nullptr;
}

std::shared_ptr<ui::Screen> makeLoginScreen() {
    if (const auto& login = ScreenFactories::shared().login) {
        if (auto screen = login()) return screen;
    }
    Log::info("No screen to open yet: LoginVC");
    return nullptr;
}

}  // namespace fc
