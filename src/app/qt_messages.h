#pragma once

namespace fc {

// Sends Qt's own messages (its warnings about a URL it could not open, a plugin it could not
// load...) to the app's log instead of the terminal, with any login token in them masked as the
// log masks token URLs: debug lines are dropped like the app's own, info, warning and critical
// messages become info, warning and error lines. The log is set up first (Log::setupOnce), so
// that what Qt says while the application object is made (its runtime folder, its platform
// plugin) goes there too. A fatal message, and any message the log cannot take, is also written
// to standard error, masked the same way. Install it before the application object is made.
void routeQtMessagesToLog();

}  // namespace fc
