/*
 * Turns the end of each launch step into the next move, setting the failure text when one stops
 * the start.
 */
#include "app/launch_model.h"

namespace fc {

LaunchModel::ListUse LaunchModel::listArrived(bool hasBrokers) {
    if (!hasBrokers) return ListUse::retry;
    if (hasLoadConfig_) return ListUse::ignore;
    hasLoadConfig_ = true;
    return ListUse::use;
}

bool LaunchModel::retry(bool networkReachable) {
    if (hasLoadConfig_ || !networkReachable) return false;
    // Retries 1 to 3 pass; the fourth request finds the count at 3 and shows the failure.
    if (reloadTimes_ >= kMaxRetries) {
        status_ = kTextInitFailed;
        return false;
    }
    ++reloadTimes_;
    return true;
}

bool LaunchModel::matchingEnded(bool foundLine) {
    if (!foundLine) status_ = kTextMatchFailed;
    return foundLine;
}

bool LaunchModel::referenceDataLoaded(bool ok) {
    if (!ok) status_ = kTextInitFailed;
    return ok;
}

}  // namespace fc
