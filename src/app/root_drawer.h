#pragma once

// The root of a running app: a drawer container with the quote list's navigation stack in the
// centre, the exchange drawer on the left and the main menu on the right, and the login screen
// pushed over the quote list. Built after the launch and again after a forced logout.

namespace fc {

class AppContext;

// Builds and installs the container as the window's root (the context's shell window), replacing
// the previous root with all its screens; the shell's navigationController() becomes its centre
// stack. Its screens take their services from `context`.
void setupRootDrawer(AppContext& context);

}  // namespace fc
