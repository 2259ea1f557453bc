#pragma once

#include <array>
#include <utility>

#include "base/json_codec.h"

namespace fc {

// The colour theme of the app. Stored in the keyed form: {"light":{}} or {"dark":{}}.
enum class Theme { light, dark };

}  // namespace fc

namespace fc::json {

template <>
struct CaseNames<Theme> {
    static constexpr std::array values{std::pair{Theme::light, "light"},
                                       std::pair{Theme::dark, "dark"}};
};

}  // namespace fc::json
