#pragma once

// The app's command line. Every option has an environment variable of the same meaning, which
// the option overrides; the pass phrase is never taken from the command line (other users can
// read it there), only from the environment or a file.

#include <optional>
#include <string>
#include <vector>

namespace fc {

struct ClientOptions {
    std::optional<std::string> configUrl;       // --config-url, FC_CONFIG_URL
    std::optional<std::string> passPhraseFile;  // --passphrase-file (FC_CONFIG_PASSPHRASE)
    std::optional<std::string> trustedCaFile;   // --trusted-ca, FC_TRUSTED_CA_FILE
    std::optional<std::string> home;            // --home, FC_HOME
    bool allowPlainLoopback = false;            // --allow-plain-loopback, FC_ALLOW_PLAIN_LOOPBACK=1
    std::optional<std::string> platform;        // --platform (Qt's: xcb, wayland, offscreen)
    bool help = false;                          // --help, -h
};

struct ParsedOptions {
    ClientOptions options;
    std::optional<std::string> error;  // an unknown option or one without its value
};

ParsedOptions parseClientOptions(const std::vector<std::string>& arguments);
std::string clientUsage(const std::string& program);

}  // namespace fc
