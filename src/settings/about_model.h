#pragma once

// What the about page shows, free of Qt: the app's name, its version line and its one row.

#include <optional>
#include <string>
#include <string_view>

#include "base/app_info.h"

namespace fc::settings {

struct AboutModel {
    static constexpr std::string_view kTitle = "关于";
    static constexpr std::string_view kRiskWarning = "风险提示书";
    // The risk notice, one of the app's own pages.
    static constexpr std::string_view kRiskPage = "qrc:/pages/risk.html";

    // "版本：" + the app's version + "（" + the build number ("1" without one) + "）".
    static std::string versionText(const std::optional<std::string>& build) {
        const std::string number = build && !build->empty() ? *build : std::string("1");
        return "版本：" + std::string(AppInfo::version) + "（" + number + "）";
    }
    // The display name; empty without one.
    static std::string displayName(const std::optional<std::string>& name) {
        return name.value_or(std::string());
    }
};

}  // namespace fc::settings
