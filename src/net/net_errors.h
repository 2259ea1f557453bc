#pragma once

// Every error domain of the connection layer, with its codes and texts: the HTTP client, the
// HTTP status of an answer without an envelope error, the launch configuration, and its
// decryption. Errors are made only through these functions, so a domain's texts live here.

#include <string_view>

#include "base/result.h"

namespace fc {

// The HTTP client.
inline constexpr std::string_view kHttpErrorDomain = "fc.http";
enum class HttpErrorCode {
    invalidURL = 1,          // not an absolute http or https URL
    timedOut,                // no complete answer within the request's time-out
    cancelled,               // the awaiting coroutine was cancelled
    cannotConnect,           // host not found or connection refused
    secureConnectionFailed,  // TLS handshake failed: untrusted certificate, wrong host name, ...
    networkConnectionLost,   // the connection broke while sending or receiving
    badServerResponse,       // not an HTTP answer, or a body over the limit
    zeroLengthBody,          // an empty body where one is required (not HEAD, not 204/205)
    tooManyRedirects,
    insecureRedirect,  // a redirect from https to http
};

// A failure the server reported in an envelope (a non-zero code or errorCode); the code is the
// server's, the message its text.
inline constexpr std::string_view kServerErrorDomain = "fc.server";
Error serverError(std::int64_t code, std::string message);

// A non-2xx answer whose envelope has no errorCode; the code is the HTTP status.
inline constexpr std::string_view kHttpStatusErrorDomain = "fc.http.status";

// Loading the remote configuration.
inline constexpr std::string_view kLaunchErrorDomain = "fc.launch";
enum class LaunchErrorCode { noConfigURL = 1, noServerAnswered = 2 };

// Decrypting the remote configuration file.
inline constexpr std::string_view kDecryptionErrorDomain = "DecryptionError";
enum class DecryptionErrorCode { noSaltedPrefix = 1, incompleteData = 2 };
// Errors of the cipher itself (a padding that does not check, say); the code is OpenSSL's reason.
inline constexpr std::string_view kCipherErrorDomain = "OpenSSL";

// The error of a code; `detail`, when given, follows the code's text after ": ", but for the HTTP
// client's errors, whose text is shown to the user as it is: their detail goes to the log.
Error makeError(HttpErrorCode code, std::string_view detail = {});
Error makeError(LaunchErrorCode code);
Error makeError(DecryptionErrorCode code);
Error httpStatusError(unsigned status);
// The first error of OpenSSL's queue of this thread (then cleared), after `what`.
Error cipherError(std::string_view what);

bool isError(const Error& error, HttpErrorCode code);
bool isError(const Error& error, LaunchErrorCode code);
bool isError(const Error& error, DecryptionErrorCode code);

}  // namespace fc
