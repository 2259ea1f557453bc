#include "net/net_target.h"

#include <boost/url/parse.hpp>
#include <string>

namespace fc {

std::string NetTarget::origin() const {
    return (tls ? "https://" : "http://") + host + ":" + port;
}

std::optional<NetTarget> parseNetTarget(std::string_view text, UrlFamily family) {
    auto parsed = boost::urls::parse_uri(text);
    if (!parsed) return std::nullopt;
    const auto& u = *parsed;
    using boost::urls::scheme;
    const auto id = u.scheme_id();
    const bool http = family == UrlFamily::http;
    NetTarget t;
    if (id == (http ? scheme::https : scheme::wss)) {
        t.tls = true;
    } else if (id != (http ? scheme::http : scheme::ws)) {
        return std::nullopt;
    }
    if (!u.has_authority() || u.encoded_host().empty()) return std::nullopt;
    t.host = u.host_address();
    if (t.host.empty()) return std::nullopt;
    t.hostIsAddress = u.host_type() == boost::urls::host_type::ipv4 ||
                      u.host_type() == boost::urls::host_type::ipv6;
    if (u.has_port() && !u.port().empty()) {
        // A port from 1 to 65535; the resolver would wrap a larger one round to another.
        if (u.port_number() == 0) return std::nullopt;
        t.port = std::to_string(u.port_number());
    } else {
        t.port = t.tls ? "443" : "80";
    }
    t.hostHeader = std::string(u.encoded_host_and_port());
    // After the host and port comes "/", "?" or nothing: text right after the port ("ws://h:80x")
    // is no path.
    t.resource = std::string(u.encoded_path());
    if (!t.resource.empty() && t.resource.front() != '/') return std::nullopt;
    if (t.resource.empty()) t.resource = "/";
    if (u.has_query()) t.resource += "?" + std::string(u.encoded_query());
    return t;
}

}  // namespace fc
