#pragma once

// Where the connection layer and the store find the services of the layers above and the app's
// own: the presenter, the session's events, the code-table updater, the statement confirmations,
// the network monitor, the app's events and the deployment settings. The app context installs its
// own at start-up and takes them back when it goes; a test installs fakes for its own life with
// ServiceLinksScope. A link not installed is the base class that does nothing (the updater and the
// app's events: none; the network monitor: one that never listens, so the network counts as
// reachable; the deployment settings: the process's own). Main loop only.

#include "net/presenter.h"
#include "net/session_events.h"

namespace fc {

struct AppEvents;
class DeploymentSettings;
class NetworkMonitor;
class StatementConfirmations;

struct ServiceLinks {
    Presenter* presenter = nullptr;
    SessionEvents* session = nullptr;
    ContractsUpdater* contracts = nullptr;
    StatementConfirmations* statements = nullptr;
    NetworkMonitor* network = nullptr;
    AppEvents* events = nullptr;
    DeploymentSettings* deployment = nullptr;
};

// The installed services.
Presenter& presenter();
SessionEvents& sessionEvents();
ContractsUpdater* contractsUpdater();
StatementConfirmations& statementConfirmations();
const NetworkMonitor& networkMonitor();
// The installed context's events, on which the session's operations announce what they did;
// none when no context is installed (nobody hears of it then).
AppEvents* appEvents();
DeploymentSettings& deploymentSettings();

// Installs `links` in place of the current ones and returns those.
ServiceLinks installServiceLinks(const ServiceLinks& links);

// Installs links for the life of the object, then puts the earlier ones back.
class ServiceLinksScope {
public:
    explicit ServiceLinksScope(const ServiceLinks& links) : previous_(installServiceLinks(links)) {}
    ~ServiceLinksScope() { installServiceLinks(previous_); }
    ServiceLinksScope(const ServiceLinksScope&) = delete;
    ServiceLinksScope& operator=(const ServiceLinksScope&) = delete;

private:
    ServiceLinks previous_;
};

}  // namespace fc
