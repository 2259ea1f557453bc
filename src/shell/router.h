#pragma once

// The one registry of the app's routes and of the services the features offer each other. Each
// feature registers the routes it builds and the services it implements at start-up
// (`registerLoginFeature(Router&)` and its kin); callers make, push or present a route without
// naming its screen, and ask for a service by its interface. A route nobody registered opens
// nothing: the log names it and, in debug builds, a toast shows it. Main loop only.

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include "shell/routes.h"

namespace ui {
class NavigationController;
class Screen;
}  // namespace ui

namespace fc {

class Router {
public:
    template <class R>
    using Factory = std::function<std::shared_ptr<ui::Screen>(const R&)>;

    // Registers (or replaces) the screen of route type R.
    template <class R>
    void registerRoute(Factory<R> factory) {
        Entry entry;
        if (factory) {
            if constexpr (std::is_empty_v<R>) entry.makePlain = [factory] { return factory(R{}); };
            entry.make = [f = std::move(factory)](const void* route) {
                return f(*static_cast<const R*>(route));
            };
        }
        entries_[R::kind] = std::move(entry);
    }
    template <class R>
    bool has() const {
        return has(R::kind);
    }
    bool has(RouteKind kind) const;

    // The screen of `route`, carrying the route's kind; none (with a log line, and a toast in
    // debug builds) when no feature registered it.
    template <class R>
    std::shared_ptr<ui::Screen> make(const R& route) const {
        return make(R::kind, &route);
    }
    // The screen of a route without arguments, by its kind (the main menu's items).
    std::shared_ptr<ui::Screen> make(RouteKind kind) const;

    // Makes the route's screen and pushes it on `nav`, or presents it over `from`. The screen,
    // or none when nothing opened (nothing happens then).
    template <class R>
    std::shared_ptr<ui::Screen> push(ui::NavigationController* nav, const R& route,
                                     bool animated = true) const {
        return pushMade(nav, make(route), animated);
    }
    template <class R>
    std::shared_ptr<ui::Screen> present(ui::Screen& from, const R& route,
                                        bool animated = true) const {
        return presentMade(from, make(route), animated);
    }

    // Services by interface: the feature that implements S provides it; a caller gets none
    // while nobody has.
    template <class S>
    void provide(std::shared_ptr<S> service) {
        services_[key<S>()] = std::move(service);
    }
    template <class S>
    std::shared_ptr<S> service() const {
        auto it = services_.find(key<S>());
        return it == services_.end() ? nullptr : std::static_pointer_cast<S>(it->second);
    }

    // Forgets every route and service (tests).
    void clear();

private:
    struct Entry {
        std::function<std::shared_ptr<ui::Screen>(const void*)> make;
        // Set for a route without arguments.
        std::function<std::shared_ptr<ui::Screen>()> makePlain;
    };

    template <class S>
    static const void* key() {
        static const char tag = 0;
        return &tag;
    }

    std::shared_ptr<ui::Screen> make(RouteKind kind, const void* route) const;
    std::shared_ptr<ui::Screen> made(RouteKind kind, std::shared_ptr<ui::Screen> screen) const;
    static std::shared_ptr<ui::Screen> pushMade(ui::NavigationController* nav,
                                                std::shared_ptr<ui::Screen> screen, bool animated);
    static std::shared_ptr<ui::Screen> presentMade(ui::Screen& from,
                                                   std::shared_ptr<ui::Screen> screen,
                                                   bool animated);

    std::map<RouteKind, Entry> entries_;
    std::map<const void*, std::shared_ptr<void>> services_;
};

}  // namespace fc
