#include "platform/owner_authenticator.h"
#include "shell/utils.h"

namespace fc {

// The system confirms the device owner; its answer arrives on the main loop. A device that cannot
// check at all shows nothing and calls neither callback, so the user types the password instead.
void Utils::authenticateOwner(std::function<void()> success,
                              std::function<void(std::optional<std::error_code>)> failure) {
    auto& authenticator = platform::OwnerAuthenticator::shared();
    if (!authenticator.canEvaluate()) return;
    authenticator.evaluate("设备所有者验证",
                           [success = std::move(success),
                            failure = std::move(failure)](std::optional<std::error_code> error) {
                               if (!error) {
                                   if (success) success();
                               } else if (failure) {
                                   failure(error);
                               }
                           });
}

void Utils::confirmOwner(std::function<void(bool confirmed)> done) {
    auto& authenticator = platform::OwnerAuthenticator::shared();
    if (!authenticator.canEvaluate()) {
        if (done) done(false);
        return;
    }
    authenticator.evaluate("设备所有者验证",
                           [done = std::move(done)](std::optional<std::error_code> error) {
                               if (done) done(!error);
                           });
}

}  // namespace fc
