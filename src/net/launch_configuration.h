#pragma once

// The launch screen's handling of the remote configuration (HotLaunchScreen), as a
// plain function for the shell: download the file, undo its Base64 when it is Base64, decrypt
// it, decode the broker list into Env::configList, probe the servers and keep the first that
// answers as Env::currentConfig.

#include <functional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/app_config.h"
#include "net/net_errors.h"
#include "net/net_target.h"

namespace fc {

// The broker list of a downloaded body: with a pass phrase, the body is Base64-decoded when it
// is valid Base64 (otherwise taken as it stands) and decrypted; without one it is
// taken as plain JSON. Fails with the decryption or the decoding error.
Result<std::vector<AppConfig>> decodeConfigurationFile(std::string_view body,
                                                       std::string_view passPhrase);

// Whether every server of the configuration (app and quote, REST and WebSocket) is https/wss,
// or, when `allowPlainLoopback`, a plain http/ws server on this machine. An empty address is not
// checked (the entry then cannot be used for it anyway).
bool hasSecureEndpoints(const AppConfig& config, bool allowPlainLoopback);
// Whether `url` is https/wss, or (when allowed) plain http/ws on this machine; an empty address
// counts as secure (nothing is sent to it).
bool isSecureEndpoint(const std::string& url, UrlFamily family, bool allowPlainLoopback);

// The configurations whose servers pass hasSecureEndpoints under the deployment's settings, in
// order; each one left out is logged.
std::vector<AppConfig> acceptedConfigurations(std::vector<AppConfig> list);

// Downloads DeploymentSettings::configUrl() (GET, no token), decodes it with the configured
// pass phrase, stores the list with Env::setConfigList, probes every broker's application server
// ("/getServerTime"; the first readable answer sets the clock), stores that broker with
// Env::setCurrentConfig and gives it to the completion, on the main loop. On a failure the
// completion gets the error (a list that decoded stays stored).
void loadRemoteConfiguration(std::function<void(Result<AppConfig>)> completion);

}  // namespace fc
