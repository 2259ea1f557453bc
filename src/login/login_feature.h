#pragma once

namespace platform {
class PamOwnerAuthenticator;
}

namespace fc {

class AppContext;

// The login's part of the app, on the context's router: the login screen (routes::Login) and the
// password change (routes::ChangePassword). The screens take their services from `context`.
void registerLoginFeature(AppContext& context);

// Lets the system's device-owner check ask its questions (the user's password) in an alert over
// the window of `context`'s shell.
void installOwnerCheckPrompt(platform::PamOwnerAuthenticator& authenticator, AppContext& context);

}  // namespace fc
