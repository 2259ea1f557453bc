#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The app's identity, fixed by the build settings FC_BUNDLE_IDENTIFIER, FC_BUILD_NUMBER and
// FC_DISPLAY_NAME, read through the info-dictionary keys the app has always used.
class Bundle {
public:
    // "CFBundleIdentifier", "CFBundleVersion" or "CFBundleDisplayName"; nothing for other keys.
    static std::optional<std::string> info(std::string_view key);

    static std::string bundleIdentifier();
};

// The device the app runs on.
class Device {
public:
    static std::string modelIdentifier();  // the machine field of uname
    static std::string systemName();       // the kernel's name
    static std::string systemVersion();    // the kernel's release
    static double screenScale();           // pixels per point
};

}  // namespace platform
