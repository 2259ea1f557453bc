#include "shell/screen_class.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "ui/screen.h"

namespace fc {

std::string screenClassName(const ui::Screen& screen) {
    const char* mangled = typeid(screen).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Namespaces (and a template's arguments do not occur for screens) come before the last "::".
    if (auto at = name.rfind("::"); at != std::string::npos) name.erase(0, at + 2);
    return name;
}

bool isScreenOfClass(const ui::Screen* screen, std::string_view className) {
    return screen != nullptr && screenClassName(*screen) == className;
}

}  // namespace fc
