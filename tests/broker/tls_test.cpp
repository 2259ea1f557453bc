// The broker over TLS: HTTPS and WSS with a certificate the client trusts, and refusals of an
// untrusted certificate or a wrong name.

#include <gtest/gtest.h>

#include "support/beast_client.h"

namespace broker::testing {
namespace {

// Each test gets a fresh broker with TLS switched on and connects to it over loopback. Client
// coroutines go through peer.run, which hands their result back to the test body. The PEM given to
// clientTls decides whom a client trusts, and the host given to connectTls is the name the
// certificate must match.
class BrokerTls : public ::testing::Test {
protected:
    BrokerTls()
        : peer([] {
              BrokerOptions options;
              options.tls = true;
              return options;
          }()) {}
    BrokerOnThread peer;
};

TEST_F(BrokerTls, TrustedCertificateServesHttpsAndWss) {
    // Searching back from position 0 can match only at the start, so this is a prefix test that
    // leaves the port open.
    EXPECT_EQ(peer.broker.httpBase().rfind("https://127.0.0.1:", 0), 0u);
    EXPECT_EQ(peer.broker.wsBase().rfind("wss://127.0.0.1:", 0), 0u);
    auto ctx = clientTls(peer.broker.certificatePem());
    const auto port = peer.broker.port();

    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        const Response res = peer.run([&]() -> asio::awaitable<Response> {
            auto stream = co_await connectTls(port, ctx, host);
            const std::string target = "/getServerTime";
            co_return co_await exchange(*stream, http::verb::post, target, {}, {});
        }());
        EXPECT_EQ(unwrapJson(res.body()).at("errorCode"), 0);
    }

    const std::string pong = peer.run([&]() -> asio::awaitable<std::string> {
        const std::string host = "127.0.0.1";
        const std::string target = "/socket/futures?clientType=APP&safetyType=1";
        const std::string ping = "ping";
        auto stream = co_await connectTls(port, ctx, host);
        WsClient<TlsStream> ws(std::move(*stream));
        // The handshake returns its error instead of throwing; without this the ping would go out
        // on a socket that never opened.
        if (auto ec = co_await ws.handshake(target)) throw beast::system_error(ec);
        co_await ws.send(ping);
        co_return co_await ws.read();
    }());
    EXPECT_EQ(unwrap(pong), "pong");
}

TEST_F(BrokerTls, UntrustedCertificateOrWrongNameFails) {
    auto untrusted = clientTls("");
    auto trusted = clientTls(peer.broker.certificatePem());
    const auto port = peer.broker.port();
    auto handshake = [&](asio::ssl::context& ctx, std::string host) {
        return peer.run([&, host]() -> asio::awaitable<bool> {
            try {
                co_await connectTls(port, ctx, host);
                co_return true;
            } catch (const boost::system::system_error&) {
                co_return false;
            }
        }());
    };
    EXPECT_FALSE(handshake(untrusted, "127.0.0.1"));
    EXPECT_FALSE(handshake(trusted, "example.invalid"));
    // The same context succeeds under a right name, so the failure just before came from the name
    // alone.
    EXPECT_TRUE(handshake(trusted, "127.0.0.1"));
}

}  // namespace
}  // namespace broker::testing
