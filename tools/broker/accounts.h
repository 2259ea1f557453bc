#pragma once

#include <boost/json/object.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broker {

using TimePoint = std::chrono::system_clock::time_point;

// A password kept as PBKDF2-HMAC-SHA256 over a random salt; never in clear.
struct PasswordHash {
    std::string salt;  // raw bytes
    std::string hash;  // raw bytes
    int iterations = 0;

    static PasswordHash make(std::string_view password, int iterations = 100000);
    bool matches(std::string_view password) const;  // in constant time over the hash
};

struct User {
    std::string userId;
    std::string loginName;
    std::string realName;
    std::string mobile;
    PasswordHash password;
    std::string idCard;  // masked when answered
    std::string bankCard, bankName, bankBranch;
    int failedLogins = 0;  // since the last success; from 3 on a captcha is required
};

// A demo user as printed at start: its password is known only then.
struct DemoAccount {
    std::string loginName;
    std::string password;
};

// Users, captchas and login tokens. Not thread-safe: the engine serialises calls.
class Accounts {
public:
    Accounts();

    // Adds a user with a fresh random password, which is returned (and kept nowhere).
    DemoAccount addDemoUser(std::string loginName, std::string realName);
    void addUser(User user);
    const std::map<std::string, User>& users() const { return users_; }  // by userId
    User* userById(std::string_view userId);
    User* userByLogin(std::string_view loginName);

    struct Captcha {
        std::string imageId;
        std::string code;
        std::string dataUri;
    };
    Captcha newCaptcha(TimePoint now);
    // The code of a captcha; consumed by this check, whatever its outcome.
    bool checkCaptcha(std::string_view imageId, std::string_view code, TimePoint now);

    struct Login {
        int errorCode = 0;
        std::string message;
        std::string token;
        std::string userId;
        std::vector<std::string> revokedTokens;  // the user's sessions elsewhere
    };
    Login login(const boost::json::object& body, TimePoint now);
    // The user of a live token, or nothing. A login kept from before a restart is known by its
    // token's hash until its token is shown again.
    std::optional<std::string> userOfToken(std::string_view token, TimePoint now);
    void logout(std::string_view token);
    std::vector<std::string> tokensOf(std::string_view userId) const;
    // Whether a token is live at `now` (a login kept from before a restart is not, until its
    // token is shown again).
    bool isLive(std::string_view token, TimePoint now) const;
    // Whether the user has a login, kept from before a restart or not.
    bool loggedIn(std::string_view userId) const;
    // Tokens that expired by `now`, removed.
    std::vector<std::string> expire(TimePoint now);

    // The logins as the saved state keeps them: never a token itself, only its hash.
    struct SavedToken {
        std::string tokenHash;
        std::string userId;
        TimePoint expires;
    };
    std::vector<SavedToken> savedTokens() const;
    void restoreToken(const SavedToken& saved);
    static std::string tokenHash(std::string_view token);

    std::chrono::seconds tokenLifetime{12 * 3600};
    std::chrono::seconds captchaLifetime{300};

private:
    std::map<std::string, User> users_;
    struct Token {
        std::string userId;
        TimePoint expires;
    };
    std::map<std::string, Token, std::less<>> tokens_;
    std::map<std::string, Token, std::less<>> restored_;  // by the token's hash
    struct PendingCaptcha {
        std::string code;
        TimePoint expires;
    };
    std::map<std::string, PendingCaptcha, std::less<>> captchas_;
    int nextUser_ = 8001;
};

// Random bytes as lower-case hexadecimal text.
std::string randomHex(std::size_t bytes);

}  // namespace broker
