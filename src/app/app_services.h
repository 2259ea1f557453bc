#pragma once

// Connects the layers at start-up: the hooks through which the connection layer, the store and
// the lower screens reach the shell, the HUD, the alerts and the system services, the shared
// providers that must exist from the start, and the table of screen factories.

namespace fc {

void installAppServices();

}  // namespace fc
