#include "net/net_errors.h"

#include <openssl/err.h>

#include <string>

namespace fc {
namespace {

std::string_view textOf(HttpErrorCode code) {
    switch (code) {
        case HttpErrorCode::invalidURL:
            return "unsupported URL";
        case HttpErrorCode::timedOut:
            return "the request timed out";
        case HttpErrorCode::cancelled:
            return "cancelled";
        case HttpErrorCode::cannotConnect:
            return "could not connect to the server";
        case HttpErrorCode::secureConnectionFailed:
            return "a secure connection to the server could not be made";
        case HttpErrorCode::networkConnectionLost:
            return "the network connection was lost";
        case HttpErrorCode::badServerResponse:
            return "bad server response";
        case HttpErrorCode::zeroLengthBody:
            return "the response body was empty";
        case HttpErrorCode::tooManyRedirects:
            return "too many redirects";
        case HttpErrorCode::insecureRedirect:
            return "redirect from https to http refused";
    }
    return "HTTP error";
}

std::string_view textOf(LaunchErrorCode code) {
    switch (code) {
        case LaunchErrorCode::noConfigURL:
            return "没有配置文件地址";
        case LaunchErrorCode::noServerAnswered:
            return "没有可用的服务器";
    }
    return "没有可用的服务器";
}

std::string_view textOf(DecryptionErrorCode code) {
    switch (code) {
        case DecryptionErrorCode::noSaltedPrefix:
            return "文件没有Salted__前缀";
        case DecryptionErrorCode::incompleteData:
            return "文件数据不完整";
    }
    return "文件数据不完整";
}

template <class Code>
Error make(std::string_view domain, Code code, std::string_view detail = {}) {
    std::string message(textOf(code));
    if (!detail.empty()) message += ": " + std::string(detail);
    return Error(std::string(domain), static_cast<int>(code), std::move(message));
}

template <class Code>
bool is(const Error& error, std::string_view domain, Code code) {
    return error.domain == domain && error.code == static_cast<int>(code);
}

}  // namespace

Error makeError(HttpErrorCode code, std::string_view detail) {
    return make(kHttpErrorDomain, code, detail);
}

Error makeError(LaunchErrorCode code) {
    return make(kLaunchErrorDomain, code);
}

Error makeError(DecryptionErrorCode code) {
    return make(kDecryptionErrorDomain, code);
}

Error serverError(std::int64_t code, std::string message) {
    return Error(std::string(kServerErrorDomain), static_cast<int>(code), std::move(message));
}

Error httpStatusError(unsigned status) {
    return Error(std::string(kHttpStatusErrorDomain), static_cast<int>(status),
                 "服务器错误（HTTP " + std::to_string(status) + "）");
}

Error cipherError(std::string_view what) {
    unsigned long e = ERR_get_error();
    char text[256] = {};
    if (e) ERR_error_string_n(e, text, sizeof text);
    ERR_clear_error();
    std::string message(what);
    if (e) message += std::string(": ") + text;
    return Error(std::string(kCipherErrorDomain), static_cast<int>(ERR_GET_REASON(e)), message);
}

bool isError(const Error& error, HttpErrorCode code) {
    return is(error, kHttpErrorDomain, code);
}

bool isError(const Error& error, LaunchErrorCode code) {
    return is(error, kLaunchErrorDomain, code);
}

bool isError(const Error& error, DecryptionErrorCode code) {
    return is(error, kDecryptionErrorDomain, code);
}

}  // namespace fc
