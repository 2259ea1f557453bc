#pragma once

// The TLS client side shared by HTTPS and WSS: one context for the process and the per-
// connection set-up. Included by the connection layer's sources only (asio's ssl types stay out
// of its public headers). Main loop only.

#include <cstdint>
#include <memory>
#include <string>

namespace boost::asio::ssl {
class context;
}
struct ssl_st;

namespace fc {

struct NetTarget;

class TlsClient {
public:
    // The context of every TLS connection: TLS 1.2 at least, the peer's certificate verified
    // against the system's certificate authorities (loaded once, when the context is built) and
    // those of DeploymentSettings. Built on first use and again only when the trust settings
    // change; connections keep the context they were made with.
    static std::shared_ptr<boost::asio::ssl::context> context();
    // Changes whenever context() gives a new context (connections of an older one are not
    // reused).
    static std::uint64_t generation();
    // Forgets the context (tests).
    static void reset();

    // Sets up one connection before its handshake: the host name or IP address the certificate
    // must name (no partial wildcards) and, for a name, SNI. False when OpenSSL refused.
    static bool prepare(ssl_st* ssl, const NetTarget& target);
    // Why a handshake failed: the certificate check's reason when there is one, else `fallback`.
    static std::string failureDetail(ssl_st* ssl, const std::string& fallback);
};

}  // namespace fc
