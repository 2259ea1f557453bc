#pragma once

namespace platform {
class PamOwnerAuthenticator;
}

namespace fc {

class Router;

// The login's part of the app: the login screen (routes::Login) and the password change
// (routes::ChangePassword).
void registerLoginFeature(Router& router);

// Lets the system's device-owner check ask its questions (the user's password) in an alert over
// the app's window.
void installOwnerCheckPrompt(platform::PamOwnerAuthenticator& authenticator);

}  // namespace fc
