/*
 * Fetches the broker list, drops the brokers whose servers fail the TLS rule, and lets a probe
 * choose among the rest. The list goes into Env before the probe starts, and the chosen broker
 * only once a server has answered. A download, decoding or probe failure ends the chain and hands
 * its error to the completion.
 */
#include "net/launch_configuration.h"

#include <memory>
#include <string>

#include "base/base64.h"
#include "base/json_codec.h"
#include "log/log.h"
#include "model/env.h"
#include "net/config_decryption.h"
#include "net/deployment_settings.h"
#include "net/http.h"
#include "net/net_target.h"
#include "net/server_time_probe.h"
#include "net/service_links.h"
#include "platform/main_loop.h"

namespace fc {

Result<std::vector<AppConfig>> decodeConfigurationFile(std::string_view body,
                                                       std::string_view passPhrase) {
    std::string plain;
    if (!passPhrase.empty()) {
        std::string decoded;
        // The HTTP client has already unwrapped a body that was wholly Base64, so raw bytes can
        // arrive here; a failed decode means the body is used as it came.
        const bool wasBase64 = base64DecodeInto(body, decoded);
        // The view points into `decoded`, which must stay alive until this call returns.
        auto decrypted = decryptSalted(wasBase64 ? std::string_view(decoded) : body, passPhrase);
        if (!decrypted) return decrypted.error();
        plain = std::move(*decrypted);
    } else {
        plain = std::string(body);
    }
    auto value = json::parse(plain);
    if (!value) return value.error();
    return json::decode<std::vector<AppConfig>>(*value);
}

namespace {

bool isLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

}  // namespace

bool isSecureEndpoint(const std::string& url, UrlFamily family, bool allowPlainLoopback) {
    if (url.empty()) return true;
    const auto target = parseNetTarget(url, family);
    // An address that cannot be parsed for its family is refused.
    if (!target) return false;
    return target->tls || (allowPlainLoopback && isLoopbackHost(target->host));
}

bool hasSecureEndpoints(const AppConfig& config, bool allowPlainLoopback) {
    // One failing address among the four rejects the whole broker.
    for (const auto* server : {&config.app, &config.quote}) {
        if (!isSecureEndpoint(server->restful, UrlFamily::http, allowPlainLoopback) ||
            !isSecureEndpoint(server->websocket, UrlFamily::webSocket, allowPlainLoopback)) {
            return false;
        }
    }
    return true;
}

std::vector<AppConfig> acceptedConfigurations(std::vector<AppConfig> list) {
    const bool allowPlain = deploymentSettings().allowPlainLoopback();
    // Returning true removes the entry.
    std::erase_if(list, [&](const AppConfig& config) {
        if (hasSecureEndpoints(config, allowPlain)) return false;
        Log::warn("Remote configuration: " + config.app.name +
                  " left out: its servers are not https/wss");
        return true;
    });
    return list;
}

void loadRemoteConfiguration(std::function<void(Result<AppConfig>)> completion) {
    // Several callbacks need the completion, so they share one object through copies of this
    // pointer.
    auto done = std::make_shared<std::function<void(Result<AppConfig>)>>(std::move(completion));
    const std::string url = deploymentSettings().configUrl();
    if (url.empty()) {
        // Posted, not called directly, so the caller does not get its completion from inside this
        // call.
        platform::MainLoop::shared().post(
            [done] { (*done)(makeError(LaunchErrorCode::noConfigURL)); });
        return;
    }
    Http::requestByMethod(url, HttpMethod::get, std::nullopt, false, [done](HttpResponse response) {
        // An HTTP error status does not stop here: the body of a 404 goes on to the decoder.
        if (!response) {
            (*done)(response.error());
            return;
        }
        auto list =
            decodeConfigurationFile(response->body, deploymentSettings().configPassPhrase());
        if (!list) {
            Log::error("Remote configuration: " + list.error().description());
            (*done)(list.error());
            return;
        }
        *list = acceptedConfigurations(std::move(*list));
        // Stores a copy, because the list is still needed for the addresses and the winner.
        Env::setConfigList(*list);
        std::vector<std::string> urls;
        urls.reserve(list->size());
        // Address i belongs to broker i. The winner is used as an index into the list, so nothing
        // may filter or reorder either one from here on.
        for (const auto& c : *list) urls.push_back(c.app.restful + "/getServerTime");
        probeServers(std::move(urls),
                     [done, list = std::move(*list)](std::optional<std::size_t> winner) {
                         // Without a winner, the current configuration stays as it was.
                         if (!winner) {
                             (*done)(makeError(LaunchErrorCode::noServerAnswered));
                             return;
                         }
                         Env::setCurrentConfig(list[*winner]);
                         (*done)(list[*winner]);
                     });
    });
}

}  // namespace fc
