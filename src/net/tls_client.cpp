/*
 * Holds one OpenSSL context for TLS connections, and prepares and explains single handshakes.
 * context() compares the generation of the trust settings with the one it last built from and
 * rebuilds on a difference, counting its own generation up; holders of the old context keep it
 * alive through their shared_ptr. prepare() comes before the handshake, failureDetail() after it
 * has failed.
 */
#include "net/tls_client.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl/context.hpp>

#include "log/log.h"
#include "net/deployment_settings.h"
#include "net/net_target.h"
#include "net/service_links.h"
#include "platform/main_loop.h"

namespace fc {
namespace {

namespace ssl = boost::asio::ssl;

struct State {
    std::shared_ptr<ssl::context> context;
    std::uint64_t trustGeneration = 0;
    std::uint64_t generation = 0;
};

State& state() {
    static State* s = new State();  // lives for the whole process; main loop only
    return *s;
}

std::shared_ptr<ssl::context> build() {
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    // A source that fails to load is only logged: peer verification is still switched on below, so
    // a certificate that needs the missing authority fails the handshake.
    boost::system::error_code ec;
    ctx->set_default_verify_paths(ec);
    if (ec) Log::warn("[TLS] system certificate authorities not loaded: " + ec.message());
    const auto& settings = deploymentSettings();
    if (auto file = settings.trustedCaFile(); !file.empty()) {
        ctx->load_verify_file(file, ec);
        if (ec) Log::warn("[TLS] trusted CA file not loaded: " + file + ": " + ec.message());
    }
    if (auto pem = settings.trustedCaPem(); !pem.empty()) {
        ctx->add_certificate_authority(boost::asio::buffer(pem), ec);
        if (ec) Log::warn("[TLS] trusted CA text not loaded: " + ec.message());
    }
    ctx->set_verify_mode(ssl::verify_peer);
    return ctx;
}

}  // namespace

std::shared_ptr<ssl::context> TlsClient::context() {
    platform::assertOnMainLoop();
    auto& s = state();
    const auto trust = deploymentSettings().trustGeneration();
    if (!s.context || trust != s.trustGeneration) {
        s.context = build();
        s.trustGeneration = trust;
        ++s.generation;
    }
    return s.context;
}

std::uint64_t TlsClient::generation() {
    // Called first so that a change of the trust settings already counts in the number returned.
    context();
    return state().generation;
}

void TlsClient::reset() {
    // The generation is kept, so the context built next gets a new number.
    state().context.reset();
}

bool TlsClient::prepare(ssl_st* ssl, const NetTarget& target) {
    // An address is matched against the certificate's IP entries, and no SNI is sent, as SNI
    // carries host names only.
    if (target.hostIsAddress) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), target.host.c_str()) == 1;
    }
    X509_VERIFY_PARAM_set_hostflags(SSL_get0_param(ssl), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set1_host(ssl, target.host.c_str()) == 1 &&
           SSL_set_tlsext_host_name(ssl, target.host.c_str()) == 1;
}

std::string TlsClient::failureDetail(ssl_st* ssl, const std::string& fallback) {
    const long verify = SSL_get_verify_result(ssl);
    if (verify != X509_V_OK) return X509_verify_cert_error_string(verify);
    return fallback;
}

}  // namespace fc
