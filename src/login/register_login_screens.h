#pragma once

namespace platform {
class PamOwnerAuthenticator;
}

namespace fc {

struct ScreenFactories;

// Puts the login screens into the table: the login screen (LoginVC) and "ChangePasswordVC".
void registerLoginScreens(ScreenFactories& factories);

// Lets the system's device-owner check ask its questions (the user's password) in an alert over
// the app's window.
void installOwnerCheckPrompt(platform::PamOwnerAuthenticator& authenticator);

}  // namespace fc
