#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace broker {

// A key and a self-signed X.509 certificate for "127.0.0.1" and "localhost" (both as subject
// alternative names), valid from an hour ago for `validFor` (a week by default), both in PEM.
// The certificate is its own authority: a client trusts it as its CA file.
struct SelfSignedIdentity {
    std::string certificatePem;
    std::string privateKeyPem;
};

SelfSignedIdentity makeSelfSignedIdentity(std::chrono::seconds validFor = std::chrono::hours(7 *
                                                                                             24));

// The files of an identity kept in a folder: the certificate (the CA file clients trust) and
// its key (readable by the owner alone).
inline constexpr const char* kCaFileName = "fc-broker-ca.pem";
inline constexpr const char* kKeyFileName = "fc-broker-key.pem";

// The identity kept in `folder`, or a new one (valid for a year) written there when the files
// are missing, do not match or do not parse, or the certificate has expired or expires within a
// day. `made` tells which. Throws when the folder cannot be written.
SelfSignedIdentity keptSelfSignedIdentity(const std::filesystem::path& folder,
                                          bool* made = nullptr);

}  // namespace broker
