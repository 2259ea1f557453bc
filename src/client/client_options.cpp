/*
 * Turns the command-line words into optional settings and holds the help text. The parser reads
 * the words once, from left to right, and returns the settings with an optional error. A caller
 * must check error first, because settings read before a bad word stay filled in.
 */
#include "client_options.h"

namespace fc {

ParsedOptions parseClientOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    auto& o = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Takes the next word as the option's value and moves i onto it, so the loop does not read
        // it again as an option. With "--home /data -h", i goes from 0 to 1 here, the loop makes
        // it 2, and "-h" comes next.
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= arguments.size()) {
                parsed.error = arg + " needs a value";
                return;
            }
            into = arguments[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--config-url") {
            value(o.configUrl);
        } else if (arg == "--passphrase-file") {
            value(o.passPhraseFile);
        } else if (arg == "--trusted-ca") {
            value(o.trustedCaFile);
        } else if (arg == "--home") {
            value(o.home);
        } else if (arg == "--platform") {
            value(o.platform);
        } else if (arg == "--allow-plain-loopback") {
            o.allowPlainLoopback = true;
        } else {
            parsed.error = "unknown option: " + arg;
        }
        // Stopping here keeps the message about the first bad word; a later one would overwrite
        // it.
        if (parsed.error) break;
    }
    return parsed;
}

std::string clientUsage(const std::string& program) {
    return "Usage: " + program + R"( [options]

The futures-trading client. It downloads the broker list from the configuration URL, picks the
first broker server that answers and shows the quote board with the login screen.

Options (each overrides the environment variable named beside it):
  --config-url URL         the encrypted broker list (FC_CONFIG_URL)
  --passphrase-file FILE   a file whose first line is the list's pass phrase
                           (FC_CONFIG_PASSPHRASE; never given on the command line)
  --trusted-ca FILE        PEM file of extra trusted certificate authorities
                           (FC_TRUSTED_CA_FILE)
  --home DIR               the app's data folder (FC_HOME; default: the user's data home)
  --allow-plain-loopback   accept broker servers on this machine without TLS
                           (FC_ALLOW_PLAIN_LOOPBACK=1)
  --platform NAME          Qt's window system: xcb, wayland or offscreen
  -h, --help               this text
)";
}

}  // namespace fc
