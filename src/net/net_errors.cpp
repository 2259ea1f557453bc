/*
 * Builds the connection layer's errors from a domain, a number and a text, and tests errors
 * against them. The `textOf` overloads supply the wording by code type, `make` joins it into an
 * `Error`, and `is` does the comparing. Server, status and cipher errors bring their number from
 * outside, so they skip those tables and build their `Error` directly.
 */
#include "net/net_errors.h"

#include <openssl/err.h>

#include <string>

#include "log/log.h"

namespace fc {
namespace {

// The switch has no default, so a compiler that warns of unhandled enumerators points out a new
// code without a text. The line after it serves values outside the enumeration.
std::string_view textOf(HttpErrorCode code) {
    switch (code) {
        case HttpErrorCode::invalidURL:
            return "不支持的网址";
        case HttpErrorCode::timedOut:
            return "请求超时";
        case HttpErrorCode::cancelled:
            return "已取消";
        case HttpErrorCode::cannotConnect:
            return "未能连接到服务器";
        case HttpErrorCode::secureConnectionFailed:
            return "无法与服务器建立安全连接";
        case HttpErrorCode::networkConnectionLost:
            return "网络连接已中断";
        case HttpErrorCode::badServerResponse:
            return "服务器响应错误";
        case HttpErrorCode::zeroLengthBody:
            return "服务器未返回数据";
        case HttpErrorCode::tooManyRedirects:
            return "重定向次数过多";
        case HttpErrorCode::insecureRedirect:
            return "已拒绝从 https 转到 http";
    }
    return "网络错误";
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

// The type of `code` picks the `textOf` overload, so a new enumeration needs its own overload
// above. The enumerator's value becomes the error's number: `HttpErrorCode::timedOut` is stored as
// 2.
template <class Code>
Error make(std::string_view domain, Code code, std::string_view detail = {}) {
    std::string message(textOf(code));
    if (!detail.empty()) message += ": " + std::string(detail);
    return Error(std::string(domain), static_cast<int>(code), std::move(message));
}

// The number alone would not do: 1 is `invalidURL`, `noConfigURL` or `noSaltedPrefix`, depending
// on the domain.
template <class Code>
bool is(const Error& error, std::string_view domain, Code code) {
    return error.domain == domain && error.code == static_cast<int>(code);
}

}  // namespace

Error makeError(HttpErrorCode code, std::string_view detail) {
    // The user reads the code's text; what the socket or parser said goes to the log.
    if (!detail.empty()) {
        Log::info("[HTTP] " + std::string(textOf(code)) + ": " + std::string(detail));
    }
    return make(kHttpErrorDomain, code);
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

// The status serves as the number and also stands in the text: 503 gives code 503 and a message
// that names HTTP 503.
Error httpStatusError(unsigned status) {
    return Error(std::string(kHttpStatusErrorDomain), static_cast<int>(status),
                 "服务器错误（HTTP " + std::to_string(status) + "）");
}

Error cipherError(std::string_view what) {
    // This takes the oldest entry off the queue; 0 means the queue was empty, and then the message
    // is `what` alone and the code is 0.
    unsigned long e = ERR_get_error();
    char text[256] = {};
    if (e) ERR_error_string_n(e, text, sizeof text);
    // Entries left behind would be taken for the cause of the next cipher failure on this thread.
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
