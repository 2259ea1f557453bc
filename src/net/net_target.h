#pragma once

// Where an http, https, ws or wss URL leads, read once with Boost.URL for the HTTP client and
// the WebSocket client alike.

#include <optional>
#include <string>
#include <string_view>

namespace fc {

struct NetTarget {
    bool tls = false;        // https or wss
    std::string host;        // for the resolver and the certificate check (no brackets)
    std::string port;        // the URL's in decimal, or 443 / 80
    std::string hostHeader;  // host[:port] as written in the URL
    std::string resource;    // path (at least "/") and query; never the fragment
    bool hostIsAddress = false;

    // "https://host:port" or "http://host:port": what kept-alive connections are shared by.
    std::string origin() const;
};

enum class UrlFamily { http, webSocket };

// The target of an absolute URL of the family (http/https, or ws/wss) with a host, and a port (when
// it names one) from 1 to 65535; nothing for any other text.
std::optional<NetTarget> parseNetTarget(std::string_view url, UrlFamily family);

}  // namespace fc
