/*
 * Drives the TLS client over real loopback connections and checks which servers it accepts. A
 * one-shot server with a ceiling on its protocol version shows where the client draws the line,
 * and a TLS broker shows when the client's context is reused and when it is replaced. Trust lives
 * in the deployment settings, so the server's self-signed certificate is put there before a
 * connection is expected to succeed.
 */
#include "net/tls_client.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <thread>

#include "broker/self_signed.h"
#include "broker_fixture.h"
#include "broker_peer.h"
#include "net/deployment_settings.h"
#include "net/http.h"
#include "net/service_links.h"

namespace fc {
namespace {

using namespace fc::testing;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// A TLS server on 127.0.0.1 that speaks at most `maxVersion`: it takes one connection, makes the
// handshake, reads what comes and closes. Whether its handshake succeeded is told afterwards.
class CappedTlsServer {
public:
    explicit CappedTlsServer(int maxVersion)
        : identity_(broker::makeSelfSignedIdentity()),
          context_(ssl::context::tls_server),
          acceptor_(ioc_, {asio::ip::make_address("127.0.0.1"), 0}) {
        SSL_CTX* ctx = context_.native_handle();
        SSL_CTX_set_security_level(ctx, 0);  // lets the old versions be offered at all
        SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(ctx, maxVersion);
        context_.use_certificate_chain(asio::buffer(identity_.certificatePem));
        context_.use_private_key(asio::buffer(identity_.privateKeyPem), ssl::context::pem);
        // Started last, when the context holds its certificate and key and the members have been
        // initialized, since serveOne uses them at once.
        thread_ = std::thread([this] { serveOne(); });
    }
    // serveOne blocks in accept until a client connects, so a server that is created must also be
    // connected to, or this join does not return.
    ~CappedTlsServer() { thread_.join(); }

    std::string url() const {
        return "https://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/x";
    }
    const std::string& certificatePem() const { return identity_.certificatePem; }
    // The join makes handshakeOk_ final and readable without a lock. An empty thread then takes
    // the old one's place, because the destructor joins again and joining a thread that is not
    // joinable throws.
    bool handshakeSucceeded() {
        thread_.join();
        thread_ = std::thread([] {});
        return handshakeOk_;
    }

private:
    void serveOne() {
        ssl::stream<tcp::socket> stream(ioc_, context_);
        boost::system::error_code ec;
        acceptor_.accept(stream.next_layer(), ec);
        if (ec) return;
        stream.handshake(ssl::stream_base::server, ec);
        handshakeOk_ = !ec;
        if (!ec) {
            char buffer[512];
            // One read lets the client send its request before the close; what was read is thrown
            // away and no answer is written.
            stream.read_some(asio::buffer(buffer), ec);
        }
        stream.next_layer().close(ec);
    }

    broker::SelfSignedIdentity identity_;
    asio::io_context ioc_;
    ssl::context context_;
    tcp::acceptor acceptor_;
    std::thread thread_;
    bool handshakeOk_ = false;
};

class TlsClientTest : public NetTest {};

TEST_F(TlsClientTest, ServersBelowTls12AreRefused) {
    struct Case {
        int serverMax;
        bool accepted;
    };
    for (const Case c :
         {Case{TLS1_1_VERSION, false}, Case{TLS1_VERSION, false}, Case{TLS1_2_VERSION, true}}) {
        SCOPED_TRACE(c.serverMax);
        CappedTlsServer server(c.serverMax);
        // The server makes a new identity for each case, so the trust is set anew each time.
        // Otherwise the TLS 1.2 case could fail over the certificate and not the version.
        DeploymentSettings::shared().setTrustedCaPem(server.certificatePem());
        HttpRequest post;  // a POST: one attempt only
        post.url = server.url();
        post.method = HttpMethod::post;
        auto answer = sendAndWait(post);
        ASSERT_TRUE(answer && !*answer);  // the server answers nothing in any case
        EXPECT_EQ(server.handshakeSucceeded(), c.accepted);
        // Both outcomes are errors, so the kind tells them apart: a TLS 1.1 server gives
        // secureConnectionFailed, while a TLS 1.2 server gets through the handshake and the
        // request fails later, on the missing answer.
        EXPECT_EQ(isError(answer->error(), HttpErrorCode::secureConnectionFailed), !c.accepted)
            << answer->error().description();
        Http::resetSession();
    }
}

TEST_F(TlsClientTest, HttpsAndWssShareOneContextUntilTheTrustChanges) {
    BrokerThread broker({.passPhrase = {}, .tls = true});
    DeploymentSettings::shared().setTrustedCaPem(broker->certificatePem());
    const auto context = TlsClient::context();
    EXPECT_EQ(SSL_CTX_get_min_proto_version(context->native_handle()), TLS1_2_VERSION);
    const auto generation = TlsClient::generation();

    HttpRequest probe;
    probe.url = broker->httpBase() + "/getServerTime";
    probe.method = HttpMethod::post;
    auto answer = sendAndWait(probe);
    ASSERT_TRUE(answer && *answer) << (answer ? answer->error().description() : "");
    Socket socket([&] { return broker.marketURL(); }, SocketType::market,
                  platform::MainLoop::shared());
    socket.connect();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnected(); }));
    // An HTTPS request and a WSS socket have both connected by now, and neither caused a new
    // context or a new generation.
    EXPECT_EQ(TlsClient::context(), context);
    EXPECT_EQ(TlsClient::generation(), generation);
    socket.disconnect(true);

    // New trust settings: a new context for the connections made from now on.
    DeploymentSettings::shared().setTrustedCaPem(broker->certificatePem());
    // The certificate set again is the same one, so it is the act of setting it, not a changed
    // text, that replaces the context.
    EXPECT_NE(TlsClient::context(), context);
    EXPECT_EQ(TlsClient::generation(), generation + 1);
}

TEST_F(TlsClientTest, EachDeploymentSettingsObjectGetsAContextOfItsOwnTrust) {
    // Two fresh settings objects with as many trust changes each, one trusting the broker: the
    // connections reach it only under the settings that trust it, whichever was used before.
    BrokerThread broker({.passPhrase = {}, .tls = true});
    DeploymentSettings trusting;
    trusting.setTrustedCaPem(broker->certificatePem());
    DeploymentSettings other;
    // One change on each object leaves their counts equal, so a context cached by count alone
    // would be handed to the wrong settings.
    other.setTrustedCaPem("");
    HttpRequest probe;
    probe.url = broker->httpBase() + "/getServerTime";
    probe.method = HttpMethod::post;
    // The first object comes round again to show that its trust is back in force after the other
    // one was used.
    for (auto* settings : {&trusting, &other, &trusting}) {
        ServiceLinksScope links({.deployment = settings});
        EXPECT_EQ(&deploymentSettings(), settings);
        auto answer = sendAndWait(probe);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->has_value(), settings == &trusting)
            << (*answer ? std::string("answered") : answer->error().description());
    }
    // Outside any app context, the process's own.
    EXPECT_EQ(&deploymentSettings(), &DeploymentSettings::shared());
}

}  // namespace
}  // namespace fc
