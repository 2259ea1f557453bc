#pragma once

// Where the foundation reports an error it recovers from (a record that fails its round trip,
// say). The application log installs itself here when it starts; until then reports go nowhere.
// Keeps the foundation free of the log's own libraries.

#include <string_view>

namespace fc {

using ErrorReporter = void (*)(std::string_view message);

// Replaces the reporter; null reports nowhere. Safe from any thread.
void setErrorReporter(ErrorReporter reporter);

// Hands the message to the installed reporter, if any. Safe from any thread.
void reportError(std::string_view message);

}  // namespace fc
