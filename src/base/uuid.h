#pragma once

#include <string>

namespace fc {

// A fresh random UUID in its standard text form, upper case (8-4-4-4-12 hexadecimal digits).
// Safe from any thread.
std::string makeUuid();

}  // namespace fc
