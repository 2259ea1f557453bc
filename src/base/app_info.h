#pragma once

#include <string>

namespace fc {

// The identity of the app, read from its bundle's info keys.
class AppInfo {
public:
    AppInfo() = delete;

    // "CFBundleIdentifier"; empty when missing.
    static std::string bundleIdentifier();
    // "CFBundleVersion"; "1" when missing.
    static std::string buildVersion();
    // "CFBundleDisplayName"; empty when missing.
    static std::string displayName();
};

}  // namespace fc
