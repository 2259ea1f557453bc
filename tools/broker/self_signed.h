#pragma once

#include <string>

namespace broker {

// A key and a self-signed X.509 certificate for "127.0.0.1" and "localhost" (both as subject
// alternative names), valid from an hour ago for a week, both in PEM.
struct SelfSignedIdentity {
    std::string certificatePem;
    std::string privateKeyPem;
};

SelfSignedIdentity makeSelfSignedIdentity();

}  // namespace broker
