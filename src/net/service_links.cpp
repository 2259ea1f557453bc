/*
 * Keeps one process-wide set of unowned service pointers and resolves them at each call, so a
 * reference fetched earlier does not follow a later install. What is installed must outlive its
 * installation.
 */
#include "net/service_links.h"

#include "net/deployment_settings.h"
#include "net/network_monitor.h"
#include "net/rest_calls.h"

namespace fc {
namespace {

ServiceLinks gLinks;

template <class T>
T& linkOrNone(T* link) {
    // One shared instance per service type, so T must be default-constructible; callers get a
    // reference even with no link installed.
    static T none;  // does nothing; lives for the whole process
    return link ? *link : none;
}

}  // namespace

Presenter& presenter() {
    return linkOrNone(gLinks.presenter);
}

SessionEvents& sessionEvents() {
    return linkOrNone(gLinks.session);
}

ContractsUpdater* contractsUpdater() {
    return gLinks.contracts;
}

StatementConfirmations& statementConfirmations() {
    return linkOrNone(gLinks.statements);
}

const NetworkMonitor& networkMonitor() {
    return linkOrNone(gLinks.network);
}

AppEvents* appEvents() {
    return gLinks.events;
}

DeploymentSettings& deploymentSettings() {
    return gLinks.deployment ? *gLinks.deployment : DeploymentSettings::shared();
}

ServiceLinks installServiceLinks(const ServiceLinks& links) {
    ServiceLinks previous = gLinks;
    gLinks = links;
    return previous;
}

}  // namespace fc
