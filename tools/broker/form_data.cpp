/*
 * Splits multipart/form-data bodies in two ways that follow the same rules. formParts takes a
 * whole body and cuts it with searches, while LeadingField walks a growing body byte by byte and
 * keeps its place between calls. Both hand a part's header lines to partOf, which relies on
 * headerParams for the field and file names, so they agree on what a part is. A change to the
 * delimiter, padding or headers' end rules in formParts has to be made in LeadingField::step as
 * well.
 */
#include "broker/form_data.h"

#include <algorithm>

namespace broker {

namespace {

// Maps only A to Z, whatever the locale; other bytes pass unchanged.
std::string lowerCased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return out;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A part as its header lines describe it; nothing when a line is not a header or no
// Content-Disposition names a form-data field.
std::optional<FormPart> partOf(std::string_view headers) {
    FormPart part;
    bool formData = false;
    while (!headers.empty()) {
        // The last header line comes without its CRLF, so a failed find (npos) is cut down to the
        // rest of the text.
        const std::size_t lineEnd = std::min(headers.find("\r\n"), headers.size());
        const std::string_view line = headers.substr(0, lineEnd);
        headers.remove_prefix(std::min(lineEnd + 2, headers.size()));
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string name = lowerCased(trimBlanks(line.substr(0, colon)));
        const std::string_view value = trimBlanks(line.substr(colon + 1));
        if (name == "content-disposition") {
            auto params = headerParams(value);
            // headerParams has lower-cased the value under "", so "Form-Data" passes too; an empty
            // value gives no such entry, and the lookup then makes an empty one that fails the
            // test.
            if (params[""] != "form-data" || !params.contains("name")) return std::nullopt;
            formData = true;
            part.name = params["name"];
            if (auto f = params.find("filename"); f != params.end()) part.fileName = f->second;
        } else if (name == "content-type") {
            part.contentType = std::string(value);
        }
    }
    if (!formData) return std::nullopt;
    return part;
}

}  // namespace

std::map<std::string, std::string> headerParams(std::string_view value) {
    std::map<std::string, std::string> out;
    bool first = true;
    while (!value.empty()) {
        std::size_t end = 0;
        bool quoted = false;
        while (end < value.size() && (quoted || value[end] != ';')) {
            if (value[end] == '"') quoted = !quoted;
            // Steps over an escaped character, so that in "a\";b" neither the inner quote nor the
            // semicolon ends the item. A backslash as the last byte takes end one past the size,
            // hence the min calls below.
            if (quoted && value[end] == '\\') ++end;
            ++end;
        }
        const std::string_view item = trimBlanks(value.substr(0, std::min(end, value.size())));
        value.remove_prefix(std::min(end + 1, value.size()));
        if (first) {
            out[""] = lowerCased(item);
            first = false;
            continue;
        }
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view v = trimBlanks(item.substr(eq + 1));
        std::string text;
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
            v = v.substr(1, v.size() - 2);
            for (std::size_t i = 0; i < v.size(); ++i) {
                // Drops the backslash and keeps the character after it: a\"b becomes a"b. A lone
                // backslash at the end stays.
                if (v[i] == '\\' && i + 1 < v.size()) ++i;
                text.push_back(v[i]);
            }
        } else {
            text = v;
        }
        // emplace keeps the first of repeated parameters, and an item such as "=x" cannot replace
        // the value under "".
        out.emplace(lowerCased(trimBlanks(item.substr(0, eq))), std::move(text));
    }
    return out;
}

// Within the loop, `at` starts each round on the two dashes of a delimiter. The bodies of the
// parts are views into `body`, which must outlive them.
std::optional<std::vector<FormPart>> formParts(std::string_view body, std::string_view boundary) {
    const std::string delimiter = "--" + std::string(boundary);
    const std::string next = "\r\n" + delimiter;
    std::size_t at = 0;
    if (body.substr(0, delimiter.size()) != delimiter) {
        at = body.find(next);  // after a preamble
        if (at == std::string_view::npos) return std::nullopt;
        at += 2;
    }
    std::vector<FormPart> parts;
    for (;;) {
        at += delimiter.size();
        // What follows the closing delimiter is ignored; a body that closes before its first part
        // counts as not well formed.
        if (body.substr(at, 2) == "--") return parts.empty() ? std::nullopt : std::optional(parts);
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
        if (body.substr(at, 2) != "\r\n") return std::nullopt;
        at += 2;
        // Headers, an empty line, the content, then CRLF and the next delimiter.
        const std::size_t end = body.find(next, at);
        const std::size_t headersEnd = body.find("\r\n\r\n", at);
        // The content may not share the CRLF that ends the headers: empty content still needs a
        // CRLF of its own before the delimiter, which makes `end` equal to headersEnd + 4.
        if (end == std::string_view::npos || headersEnd == std::string_view::npos ||
            headersEnd + 4 > end)
            return std::nullopt;
        const std::size_t bodyStart = headersEnd + 4;
        auto part = partOf(body.substr(at, headersEnd - at));
        if (!part) return std::nullopt;
        part->body = body.substr(bodyStart, end - bodyStart);
        parts.push_back(std::move(*part));
        // Skips the CRLF only, to stand on the delimiter's dashes again.
        at = end + 2;
    }
}

LeadingField::LeadingField(std::string_view boundary, std::string name)
    : delimiter_("\r\n--" + std::string(boundary)), name_(std::move(name)) {
    // The border table of the delimiter, so that a match goes on without looking back.
    fallback_.assign(delimiter_.size() + 1, 0);
    for (std::size_t i = 1, k = 0; i < delimiter_.size(); ++i) {
        while (k > 0 && delimiter_[i] != delimiter_[k]) k = fallback_[k];
        if (delimiter_[i] == delimiter_[k]) ++k;
        fallback_[i + 1] = k;
    }
}

// On a mismatch the match shrinks to the next border that `c` can extend. With "\r\r\n--", the
// second CR drops the match from 1 to 0 and then counts as a new first character.
bool LeadingField::delimiterMatched(char c) {
    while (matched_ > 0 && delimiter_[matched_] != c) matched_ = fallback_[matched_];
    if (delimiter_[matched_] == c) ++matched_;
    if (matched_ < delimiter_.size()) return false;
    // Leaves matched_ below the delimiter's size, so that the next call's index stays in range.
    matched_ = fallback_[matched_];
    return true;
}

// Only offsets are kept between calls, so the buffer may move as it grows, but the bytes already
// looked at must stay the same. Once the value is found or the state is hopeless, further calls
// look at nothing.
const std::optional<std::string>& LeadingField::look(std::string_view body) {
    for (; looked_ < body.size() && !value_ && state_ != State::hopeless; ++looked_) {
        ++work_;
        step(body, looked_);
    }
    return value_;
}

// The rules of formParts, a byte at a time.
void LeadingField::step(std::string_view body, std::size_t at) {
    const char c = body[at];
    switch (state_) {
        case State::preamble:
            if (delimiterMatched(c)) state_ = State::delimited;
            return;
        case State::delimited:  // the closing delimiter, or padding up to the line's end
            // A byte other than a dash falls through, as it may already be padding or the CR.
            state_ = c == '-' ? State::dash : State::padding;
            if (c == '-') return;
            [[fallthrough]];
        case State::padding:
            if (c == '\r')
                state_ = State::lineEnd;
            else if (c != ' ' && c != '\t')
                state_ = State::hopeless;
            return;
        case State::dash:  // "--": the parts end without the field
            state_ = State::hopeless;
            return;
        case State::lineEnd:
            if (c != '\n') {
                state_ = State::hopeless;
                return;
            }
            state_ = State::headers;
            headersStart_ = at + 1;
            headersEndMatched_ = 0;
            // The CRLF that ends the delimiter's line cannot also begin the next delimiter, just
            // as formParts searches from after it.
            matched_ = 0;
            return;
        case State::headers: {
            // A delimiter before the headers' end leaves the part without them.
            if (delimiterMatched(c)) {
                state_ = State::hopeless;
                return;
            }
            static constexpr std::string_view kEmptyLine = "\r\n\r\n";
            if (c == kEmptyLine[headersEndMatched_])
                ++headersEndMatched_;
            else
                headersEndMatched_ = c == '\r' ? 1 : 0;
            if (headersEndMatched_ < kEmptyLine.size()) return;
            const std::size_t headersEnd = at + 1 - kEmptyLine.size();
            work_ += headersEnd - headersStart_;
            const auto part = partOf(body.substr(headersStart_, headersEnd - headersStart_));
            if (!part) {
                state_ = State::hopeless;
                return;
            }
            wanted_ = part->name == name_;
            // matched_ is not reset here: it still counts the CRLF that closed the headers, which
            // is how the content state notices a delimiter overlapping it.
            contentStart_ = at + 1;
            state_ = State::content;
            return;
        }
        case State::content: {
            if (!delimiterMatched(c)) return;
            // The delimiter begins where the content ends, never inside the headers' end.
            const std::size_t end = at + 1 - delimiter_.size();
            // With a five-byte delimiter and content from 100, a match completed at 102 began at
            // 98, within the headers' end; the earliest accepted one completes at 104, with empty
            // content.
            if (at + 1 < contentStart_ + delimiter_.size()) {
                state_ = State::hopeless;
                return;
            }
            if (wanted_) {
                // A copy, so the value does not depend on the caller's buffer. The first part of
                // the wanted name settles the search.
                value_ = std::string(body.substr(contentStart_, end - contentStart_));
                return;
            }
            state_ = State::delimited;
            return;
        }
        case State::hopeless:
            return;
    }
}

}  // namespace broker
