/*
 * Builds the shared events on first use and never deletes them, so they outlast static
 * destruction.
 */
#include "base/app_events.h"

namespace fc {

AppEvents& AppEvents::shared() {
    static auto* events = new AppEvents();
    return *events;
}

}  // namespace fc
