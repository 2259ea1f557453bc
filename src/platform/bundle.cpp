/*
 * Answers questions about the app's identity from build-time constants and about the device mostly
 * from the system's uname record.
 */
#include "platform/bundle.h"

#include <sys/utsname.h>

namespace platform {

std::optional<std::string> Bundle::info(std::string_view key) {
    if (key == "CFBundleIdentifier") return FC_BUNDLE_IDENTIFIER;
    if (key == "CFBundleVersion") return FC_BUILD_NUMBER;
    if (key == "CFBundleDisplayName") return FC_DISPLAY_NAME;
    return std::nullopt;
}

std::string Bundle::bundleIdentifier() {
    return FC_BUNDLE_IDENTIFIER;
}

namespace {

const utsname& uname() {
    // Filled on the first call and kept for the life of the process. The record starts zeroed, so
    // its fields read as empty strings if the system call fills in nothing.
    static const utsname record = [] {
        utsname u{};
        ::uname(&u);
        return u;
    }();
    return record;
}

}  // namespace

std::string Device::modelIdentifier() {
    return uname().machine;
}
std::string Device::systemName() {
    return uname().sysname;
}
std::string Device::systemVersion() {
    return uname().release;
}
double Device::screenScale() {
    return 2.0;
}

}  // namespace platform
