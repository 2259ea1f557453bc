#pragma once

// Telling screens apart by their class when the class lives in a folder above the caller (the
// message centre, the contract detail screen and its chart tabs): the screen's dynamic type,
// named without its namespace. Main loop only.

#include <string>
#include <string_view>

namespace ui {
class Screen;
}

namespace fc {

// The class name of the screen's dynamic type without namespaces ("MessageCenterVC").
std::string screenClassName(const ui::Screen& screen);
// True when `screen` is present and its dynamic type is named `className`.
bool isScreenOfClass(const ui::Screen* screen, std::string_view className);

}  // namespace fc
