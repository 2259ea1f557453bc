/*
 * Keeps the demo broker's users, captchas and login tokens in memory, with expiry judged against a
 * time the caller passes in. A login looks up the user, checks a captcha where one is due,
 * compares the password hash, drops the user's earlier logins and issues a random token. Tokens
 * issued or shown in this run sit in tokens_ under their clear text, while those read back from
 * saved state wait in restored_ under their hash until userOfToken() meets the matching token.
 * Users must be added before restoreToken() is called.
 */
#include "broker/accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "broker/captcha.h"

namespace broker {

namespace {

// A missing key and a value that is not a string both read as empty, so login() refuses them like
// blank input.
std::string text(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank input has no first character to cut from, and npos must not reach substr().
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char ch : raw) {
        // char may be signed: without the cast, a byte such as 0xAF could give a negative index.
        // As unsigned it gives 'a' (10) and then 'f' (15), so n bytes become 2n characters.
        const auto c = static_cast<unsigned char>(ch);
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

PasswordHash PasswordHash::make(std::string_view password, int iterations) {
    PasswordHash h;
    // The count is stored beside the hash, so a later change of the default leaves existing
    // passwords verifiable.
    h.iterations = iterations;
    h.salt.resize(16);
    RAND_bytes(reinterpret_cast<unsigned char*>(h.salt.data()), int(h.salt.size()));
    h.hash.resize(32);
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                      reinterpret_cast<const unsigned char*>(h.salt.data()), int(h.salt.size()),
                      iterations, EVP_sha256(), int(h.hash.size()),
                      reinterpret_cast<unsigned char*>(h.hash.data()));
    return h;
}

bool PasswordHash::matches(std::string_view password) const {
    // A default-made record has an empty hash and zero iterations, and so matches no password. The
    // size check also keeps the comparison below within both 32-byte buffers.
    if (hash.size() != 32 || iterations <= 0) return false;
    std::string candidate(32, '\0');
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()),
                      iterations, EVP_sha256(), int(candidate.size()),
                      reinterpret_cast<unsigned char*>(candidate.data()));
    return CRYPTO_memcmp(candidate.data(), hash.data(), hash.size()) == 0;
}

Accounts::Accounts() = default;

DemoAccount Accounts::addDemoUser(std::string loginName, std::string realName) {
    // The login name is copied here because it is moved from a few lines below.
    DemoAccount demo{loginName, randomHex(5)};
    User u;
    u.userId = std::to_string(nextUser_++);
    u.loginName = std::move(loginName);
    u.realName = std::move(realName);
    u.mobile = "138" + std::to_string(10000000 + nextUser_);
    u.password = PasswordHash::make(demo.password);
    addUser(std::move(u));
    return demo;
}

void Accounts::addUser(User user) {
    // Keeps the counter above numeric ids supplied by callers: adding user 9000 makes 9001 the
    // next demo id.
    if (const int id = std::atoi(user.userId.c_str()); id >= nextUser_) nextUser_ = id + 1;
    // std::move is only a cast, so the key is still intact when the map looks it up; the
    // assignment empties the user afterwards.
    users_[user.userId] = std::move(user);
}

User* Accounts::userById(std::string_view userId) {
    auto it = users_.find(std::string(userId));
    return it == users_.end() ? nullptr : &it->second;
}

User* Accounts::userByLogin(std::string_view loginName) {
    // The map is keyed by user id, hence the scan; if two users share a login name, the first in
    // id text order is found.
    for (auto& [id, u] : users_) {
        if (u.loginName == loginName) return &u;
    }
    return nullptr;
}

Accounts::Captcha Accounts::newCaptcha(TimePoint now) {
    // Expired captchas are swept only here, so unanswered ones stay until the next request.
    for (auto it = captchas_.begin(); it != captchas_.end();) {
        it = it->second.expires <= now ? captchas_.erase(it) : std::next(it);
    }
    Captcha c;
    c.imageId = randomHex(12);
    // Four random bytes, one per digit of the code: the pair "ff" is 255, which gives the digit 5.
    const std::string digits = randomHex(4);
    for (int i = 0; i < 4; ++i)
        c.code.push_back(
            char('0' + std::stoi(digits.substr(std::size_t(i) * 2, 2), nullptr, 16) % 10));
    // The seed is derived from the image id, so one id and code pass the same arguments to the
    // drawing; overflow simply wraps, as the type is unsigned.
    std::uint64_t seed = 0;
    for (char ch : c.imageId) seed = seed * 131 + static_cast<unsigned char>(ch);
    c.dataUri = captchaDataUri(c.code, seed);
    captchas_[c.imageId] = {c.code, now + captchaLifetime};
    return c;
}

bool Accounts::checkCaptcha(std::string_view imageId, std::string_view code, TimePoint now) {
    auto it = captchas_.find(imageId);
    if (it == captchas_.end()) return false;
    // Evaluated before the erase, which invalidates the iterator. A captcha is already dead at its
    // exact expiry time, as in the sweep of newCaptcha().
    const bool ok = it->second.expires > now && it->second.code == code;
    captchas_.erase(it);
    return ok;
}

Accounts::Login Accounts::login(const boost::json::object& body, TimePoint now) {
    Login out;
    const std::string loginName = trimmed(text(body, "loginName"));
    const std::string password = text(body, "password");
    const std::string imageId = text(body, "imageId");
    User* user = userByLogin(loginName);
    // The captcha is checked whenever one is sent, and required after failed attempts.
    const bool captchaNeeded = !imageId.empty() || (user && user->failedLogins >= 3);
    // A wrong captcha returns before the password is looked at and leaves failedLogins alone. When
    // one is required but none was sent, the empty id is not found and the login is refused.
    if (captchaNeeded && !checkCaptcha(imageId, trimmed(text(body, "imageCode")), now)) {
        out.errorCode = 1;
        out.message = "图形验证码错误";
        return out;
    }
    // The order matters: the user is tested before its password is read. An unknown name and a
    // wrong password give the same answer.
    if (loginName.empty() || password.empty() || !user || !user->password.matches(password)) {
        // The third failure brings the count to 3, so the fourth attempt needs a captcha.
        if (user) ++user->failedLogins;
        out.errorCode = 1;
        out.message = "用户名或密码错误";
        return out;
    }
    user->failedLogins = 0;
    // Collected before the erasures so that the caller learns which sessions ended. Restored
    // logins are dropped too but cannot be listed, since only their hashes are known.
    out.revokedTokens = tokensOf(user->userId);
    for (const auto& t : out.revokedTokens) tokens_.erase(t);
    std::erase_if(restored_, [&](const auto& kept) { return kept.second.userId == user->userId; });
    out.token = randomHex(24);
    out.userId = user->userId;
    tokens_[out.token] = {user->userId, now + tokenLifetime};
    return out;
}

std::optional<std::string> Accounts::userOfToken(std::string_view token, TimePoint now) {
    auto it = tokens_.find(token);
    if (it == tokens_.end() && !restored_.empty()) {
        // A login from before a restart: its token is known again from now on.
        if (auto kept = restored_.find(tokenHash(token)); kept != restored_.end()) {
            // Copied into tokens_ before the restored entry is erased. The original expiry is
            // kept, so a restart does not prolong a login, and the check below still refuses one
            // that has run out.
            it = tokens_.emplace(std::string(token), kept->second).first;
            restored_.erase(kept);
        }
    }
    if (it == tokens_.end() || it->second.expires <= now) return std::nullopt;
    return it->second.userId;
}

void Accounts::logout(std::string_view token) {
    if (auto it = tokens_.find(token); it != tokens_.end()) tokens_.erase(it);
}

std::vector<std::string> Accounts::tokensOf(std::string_view userId) const {
    std::vector<std::string> out;
    for (const auto& [t, info] : tokens_) {
        if (info.userId == userId) out.push_back(t);
    }
    return out;
}

bool Accounts::isLive(std::string_view token, TimePoint now) const {
    const auto it = tokens_.find(token);
    return it != tokens_.end() && it->second.expires > now;
}

// Takes no time, so an expired login counts until expire() removes it.
bool Accounts::loggedIn(std::string_view userId) const {
    auto of = [&](const auto& kept) { return kept.second.userId == userId; };
    return std::any_of(tokens_.begin(), tokens_.end(), of) ||
           std::any_of(restored_.begin(), restored_.end(), of);
}

std::vector<std::string> Accounts::expire(TimePoint now) {
    // Restored logins go unreported, as there is no clear token to return for them.
    std::erase_if(restored_, [&](const auto& kept) { return kept.second.expires <= now; });
    std::vector<std::string> out;
    for (auto it = tokens_.begin(); it != tokens_.end();) {
        if (it->second.expires <= now) {
            out.push_back(it->first);
            it = tokens_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

std::vector<Accounts::SavedToken> Accounts::savedTokens() const {
    std::vector<SavedToken> out;
    // Hashed on the way out, while restored entries are already keyed by their hash and are passed
    // on unchanged.
    for (const auto& [t, info] : tokens_) out.push_back({tokenHash(t), info.userId, info.expires});
    for (const auto& [hash, info] : restored_) out.push_back({hash, info.userId, info.expires});
    return out;
}

void Accounts::restoreToken(const SavedToken& saved) {
    // A login whose user is not known is dropped. The expiry is not tested here; userOfToken() and
    // expire() do that.
    if (users_.contains(saved.userId)) restored_[saved.tokenHash] = {saved.userId, saved.expires};
}

// Gives 64 lower-case hex characters for the 32-byte digest. Saved logins are matched by this
// exact text, so changing its form would orphan those already stored.
std::string Accounts::tokenHash(std::string_view token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out.push_back(kDigits[digest[i] >> 4]);
        out.push_back(kDigits[digest[i] & 15]);
    }
    return out;
}

}  // namespace broker
