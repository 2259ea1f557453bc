#pragma once

// Connects the layers at start-up: the app's context (the shared services, the window's
// presenter, the session events the connection layer raises, the statement confirmations), the
// features' registrations and the services installed once (the device-owner check).

#include <memory>

namespace ui {
class Window;
}

namespace fc {

class AppContext;
class DeploymentSettings;

// The context of the running app, with its presenter on `window`, on the deployment settings
// `deployment` (the caller's, which outlive the context).
std::unique_ptr<AppContext> makeAppContext(ui::Window* window, DeploymentSettings& deployment);

// Registers every feature's screens and services with `context`.
void installAppServices(AppContext& context);

}  // namespace fc
