#pragma once

#include <string>
#include <string_view>

namespace fc {

// The identity of the app, read from its bundle's info keys.
class AppInfo {
public:
    AppInfo() = delete;

    // The app's version, as the about page and the log's first lines show it.
    static constexpr std::string_view version = "0.7.36";

    // "CFBundleIdentifier"; empty when missing.
    static std::string bundleIdentifier();
    // "CFBundleVersion"; "1" when missing.
    static std::string buildVersion();
    // "CFBundleDisplayName"; empty when missing.
    static std::string displayName();
};

}  // namespace fc
