/*
 * Looks the app's identity up in the bundle on each call, replacing a missing key by a fixed
 * fallback.
 */
#include "base/app_info.h"

#include "platform/bundle.h"

namespace fc {

std::string AppInfo::bundleIdentifier() {
    return platform::Bundle::info("CFBundleIdentifier").value_or("");
}

std::string AppInfo::buildVersion() {
    return platform::Bundle::info("CFBundleVersion").value_or("1");
}

std::string AppInfo::displayName() {
    return platform::Bundle::info("CFBundleDisplayName").value_or("");
}

}  // namespace fc
