#include "broker/self_signed.h"
#include "broker/transport.h"

// The TLS unit: the server's context, TLS 1.2 at least, with the certificate kept in the
// identity folder, or one made at start.
namespace broker {

void setUpServerTls(Impl& impl) {
    const SelfSignedIdentity identity = impl.options.identityFolder.empty()
                                            ? makeSelfSignedIdentity()
                                            : keptSelfSignedIdentity(impl.options.identityFolder);
    impl.tls.emplace(asio::ssl::context::tls_server);
    SSL_CTX_set_min_proto_version(impl.tls->native_handle(), TLS1_2_VERSION);
    impl.tls->use_certificate_chain(asio::buffer(identity.certificatePem));
    impl.tls->use_private_key(asio::buffer(identity.privateKeyPem), asio::ssl::context::pem);
    impl.certificatePem = identity.certificatePem;
}

}  // namespace broker
