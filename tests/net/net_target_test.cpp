#include "net/net_target.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fc {
namespace {

// What a server address leads to: where the resolver goes (host and port) and what the request
// asks for, or nothing for an address no connection can be made to.
TEST(NetTargetTest, AnAddressLeadsToOneHostPortAndResourceOrIsRefused) {
    struct Expected {
        std::string host, port, resource;
        bool tls;
    };
    struct Case {
        const char* url;
        UrlFamily family;
        std::optional<Expected> target;
    } cases[] = {
        {"ws://10.0.0.5:8080/webSocket?token=t", UrlFamily::webSocket,
         Expected{"10.0.0.5", "8080", "/webSocket?token=t", false}},
        {"wss://broker.example", UrlFamily::webSocket,
         Expected{"broker.example", "443", "/", true}},
        {"http://[::1]:65535", UrlFamily::http, Expected{"::1", "65535", "/", false}},
        {"http://h:1?x=1#frag", UrlFamily::http, Expected{"h", "1", "/?x=1", false}},
        {"http://h:/a", UrlFamily::http, Expected{"h", "80", "/a", false}},
        {"https://h:00443/a", UrlFamily::http, Expected{"h", "443", "/a", true}},
        // Ports a connection cannot be made to; the resolver would wrap them round.
        {"ws://10.0.0.5:67328/webSocket", UrlFamily::webSocket, std::nullopt},
        {"https://h:65536", UrlFamily::http, std::nullopt},
        {"https://h:99999999999999999999/a", UrlFamily::http, std::nullopt},
        {"http://h:0/a", UrlFamily::http, std::nullopt},
        // Text right after the port is neither a port nor a path.
        {"ws://10.0.0.5:8080webSocket", UrlFamily::webSocket, std::nullopt},
        {"http://h:80abc/x", UrlFamily::http, std::nullopt},
        {"http://h:80%41", UrlFamily::http, std::nullopt},
        // Another family, or no host.
        {"ws://h:80/a", UrlFamily::http, std::nullopt},
        {"https:///a", UrlFamily::http, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto t = parseNetTarget(c.url, c.family);
        ASSERT_EQ(t.has_value(), c.target.has_value());
        if (!t) continue;
        EXPECT_EQ(t->host, c.target->host);
        EXPECT_EQ(t->port, c.target->port);
        EXPECT_EQ(t->resource, c.target->resource);
        EXPECT_EQ(t->tls, c.target->tls);
    }
}

}  // namespace
}  // namespace fc
