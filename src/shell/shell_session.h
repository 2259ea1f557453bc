#pragma once

// The session as the shell runs it (shell/utils.h): the logout ends the session on this device,
// a login's success sets the user and starts what follows it, the first trade queries go to the
// providers, and the relogin flag is the shell state's. The app's session events build on it; an
// app context given none uses one. Main loop only.

#include "net/session_events.h"

namespace fc {

class ShellSession : public SessionEvents {
public:
    void logout() override;
    void loginSucceeded(std::shared_ptr<const UserInfo> user) override;
    void sendInitialTradeQueries() override;
    bool needsRelogin() const override;
};

}  // namespace fc
