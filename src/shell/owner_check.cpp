#include "shell/utils.h"

namespace fc {

// Until the device-owner check is wired to the system, the device cannot check: neither
// callback runs, and the user types the password.
void Utils::authenticateOwner(std::function<void()>,
                              std::function<void(std::optional<std::error_code>)>) {}

}  // namespace fc
