/*
 * Makes a self-signed certificate with its private key for this machine's loopback address, and
 * keeps the pair in a folder so that later runs present the same one. The entry point for kept
 * identities reads both files, tests them as a pair, and generates and stores a new pair when the
 * test fails. Failed checks and file writes throw, while smart pointers release the OpenSSL
 * objects on the way out.
 */
#include "broker/self_signed.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace broker {

namespace {

// The free function is part of the type, so the smart pointers store no function pointer and stay
// the size of a raw one.
template <auto Free>
struct Deleter {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};

using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("self-signed certificate: ") + what);
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate, as it signs itself. The key identifiers are
    // worked out from it, so its public key must be set before they are added.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    const int added = X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is freed here, and before the check, which may
    // throw.
    X509_EXTENSION_free(ext);
    check(added == 1, "extension");
}

// The data pointer leads into the BIO's own buffer, so the text is copied out before the BIO is
// freed.
std::string drain(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

SelfSignedIdentity makeSelfSignedIdentity(std::chrono::seconds validFor) {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");

    CertPtr cert(X509_new());
    check(cert != nullptr, "allocation");
    check(X509_set_version(cert.get(), X509_VERSION_3) == 1, "version");

    unsigned char serial[8];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    serial[0] &= 0x7f;  // a positive serial number
    std::uint64_t number = 0;
    for (unsigned char b : serial) number = (number << 8) | b;
    check(ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert.get()), number) == 1, "serial");

    // Starting an hour back lets a client whose clock runs a little behind accept the certificate
    // at once.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(validFor.count()));
    check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");

    X509_NAME* name = X509_get_subject_name(cert.get());
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                                     0) == 1,
          "subject");
    check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");

    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    // This identifier is copied from the subject key identifier, so that extension has to be added
    // first.
    addExtension(cert.get(), NID_authority_key_identifier, "keyid:always");
    // Clients compare the host they connect to with these names, so a connection by any other
    // address or name fails that comparison.
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Signing comes last because the signature covers every field set above. The call returns the
    // signature's length, hence the test for more than zero.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    check(certBio && keyBio, "allocation");
    check(PEM_write_bio_X509(certBio.get(), cert.get()) == 1, "certificate PEM");
    // No cipher is passed, so the key's PEM text is unencrypted, and the file's permission bits
    // are what guards it.
    check(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                   nullptr) == 1,
          "key PEM");
    return {drain(certBio.get()), drain(keyBio.get())};
}

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the PEM texts are a certificate and its key, the certificate valid now and for a day
// more at least.
bool usable(const std::string& certificatePem, const std::string& keyPem) {
    BioPtr certBio(BIO_new_mem_buf(certificatePem.data(), int(certificatePem.size())));
    BioPtr keyBio(BIO_new_mem_buf(keyPem.data(), int(keyPem.size())));
    if (!certBio || !keyBio) return false;
    CertPtr cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!cert || !key || X509_check_private_key(cert.get(), key.get()) != 1) return false;
    const time_t now = time(nullptr);
    time_t inADay = now + 24 * 3600;
    // X509_cmp_time returns 0 on an error, and both strict comparisons then fail, so an unreadable
    // date makes the pair unusable. A certificate with 20 hours left is turned down as well.
    return X509_cmp_time(X509_get0_notBefore(cert.get()), nullptr) < 0 &&
           X509_cmp_time(X509_get0_notAfter(cert.get()), &inADay) > 0;
}

// Writes a file whole through a temporary beside it, with the given permission bits.
void writeFile(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    const std::filesystem::path temporary = path.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("cannot write " + temporary.string() + ": " +
                                 std::strerror(errno));
    // The mode given to open is cut by the umask and ignored for a leftover temporary, so it is
    // set again before any text is written.
    bool ok = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    // The calls stand before "&& ok" so that both run even after a failed write, and the
    // descriptor is closed either way. Syncing before the rename keeps a crash from leaving the
    // final name on incomplete data.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

SelfSignedIdentity keptSelfSignedIdentity(const std::filesystem::path& folder, bool* made) {
    const auto certPath = folder / kCaFileName;
    const auto keyPath = folder / kKeyFileName;
    auto cert = readFile(certPath);
    auto key = readFile(keyPath);
    if (cert && key && usable(*cert, *key)) {
        if (made) *made = false;
        std::filesystem::permissions(
            keyPath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return {std::move(*cert), std::move(*key)};
    }
    SelfSignedIdentity fresh = makeSelfSignedIdentity(std::chrono::hours(365 * 24));
    std::filesystem::create_directories(folder);
    // If the run stops between the two writes, the new key lies beside an old certificate or none;
    // the next call finds that they do not match and makes a new pair.
    writeFile(keyPath, fresh.privateKeyPem, 0600);
    writeFile(certPath, fresh.certificatePem, 0644);
    if (made) *made = true;
    return fresh;
}

}  // namespace broker
