#pragma once

// The REST operations of the login session: the captcha, the login, the password change and the
// logout. Each sends its request, judges the answer's envelope and hands a `Result` to its
// completion, on the main loop: the value on success; on failure the transport or decoding error
// (net/net_errors.h), or, for an answer the server refused (errorCode not 0), an error of
// kServerErrorDomain with the server's code and message. Nothing here retries a request.
//
// The operations end there: what a login changes on the device (the saved account, the logged-in
// user) is the login screen's session start; the device ends the session itself (Utils::logout),
// whatever the logout's answer.
//
// The calls are virtual so that a screen model can be tested with answers of the test's own.

#include <functional>
#include <optional>
#include <string>

#include "base/json_codec.h"
#include "base/result.h"
#include "model/user_info.h"

namespace fc {

// The login captcha as the server sends it: an identifier and the picture as a data URI
// ("data:image/<type>;base64,<bytes>").
struct ImageCaptcha {
    std::string imageId;
    std::string imageCode;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("imageId", &ImageCaptcha::imageId),
                      flex("imageCode", &ImageCaptcha::imageCode));
    }
    friend bool operator==(const ImageCaptcha&, const ImageCaptcha&) = default;
};

// What a login sends: the user's name and password exactly as given and, for a login typed into
// the form, the captcha it answers.
struct Credentials {
    struct CaptchaAnswer {
        std::string imageId;
        std::string code;
    };

    std::string loginName;
    std::string password;
    std::optional<CaptchaAnswer> captcha;
};

class SessionOperations {
public:
    template <class T>
    using Completion = std::function<void(Result<T>)>;

    virtual ~SessionOperations() = default;

    // A new captcha; an answer without one is a decoding failure.
    virtual void captcha(Completion<ImageCaptcha> completion);
    // The logged-in user the server returns for these credentials (its token among them). The
    // answer is never written to the log; an accepted answer without a user is a decoding
    // failure.
    virtual void login(const Credentials& credentials, Completion<UserInfo> completion);
    // Changes the logged-in user's password; both are sent exactly as given.
    virtual void changePassword(const std::string& oldPassword, const std::string& newPassword,
                                Completion<void> completion);
    // Tells the server the logged-in user leaves (the request carries the token as it is when
    // the call is made); the server's message on success.
    virtual void logout(Completion<std::string> completion);
};

}  // namespace fc
