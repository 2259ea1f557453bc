/*
 * Holds the one services object behind shared() and decides which URLs may go to the browser, a
 * check the recording implementation applies before it notes a URL.
 */
#include "platform/system_services.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::unique_ptr<SystemServices>& current() {
    static std::unique_ptr<SystemServices> services = std::make_unique<RecordingSystemServices>();
    return services;
}

// `prefix` must be in lower case, since only the text is lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return std::tolower(static_cast<unsigned char>(t)) == p;
           });
}

}  // namespace

SystemServices& SystemServices::shared() {
    return *current();
}

void SystemServices::install(std::unique_ptr<SystemServices> services) {
    // The old object is destroyed here, so references taken from shared() earlier end with it;
    // null is ignored, which keeps shared() from dereferencing nothing.
    if (services) current() = std::move(services);
}

bool isOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (startsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
    // The host: what comes before the first '/', '?' or '#', after any user part.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    // With "user@host:80" the step above leaves "host:80" and this one "host"; ":80" alone leaves
    // nothing and is refused.
    const std::string_view host = authority.substr(0, authority.rfind(':'));
    return clean && !host.empty() && host.front() != ':';
}

bool RecordingSystemServices::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) return false;
    openedUrls.emplace_back(url);
    return true;
}

}  // namespace platform
