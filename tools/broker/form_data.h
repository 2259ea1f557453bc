#pragma once

// multipart/form-data bodies (RFC 7578) as the run-log upload sends them: the parts of a whole
// body, and one field looked for at the start of a body as it arrives. Internal to the broker
// library.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broker {

// The parameters of a header value such as `form-data; name="file"; filename="a.zip"`, by
// lower-case name; the value before the first ';' under "".
std::map<std::string, std::string> headerParams(std::string_view value);

struct FormPart {
    std::string name;
    std::optional<std::string> fileName;
    std::string contentType;
    std::string_view body;
};

// The parts of a multipart/form-data body; nothing when it is not well formed: no opening or
// closing delimiter, a part without headers' end or without a form-data name.
std::optional<std::vector<FormPart>> formParts(std::string_view body, std::string_view boundary);

// The value of one form field, looked for while a body arrives: it is found once a whole part of
// that name has come after whole parts only. Each byte of the body is looked at once, wherever
// the reads end, so that looking costs what reading costs.
class LeadingField {
public:
    LeadingField(std::string_view boundary, std::string name);

    // Looks at what `body`, the body read so far (it only grows), holds past what was looked at
    // before. The field's value once found.
    const std::optional<std::string>& look(std::string_view body);
    // Whether the body can no longer hold the field where it is looked for: it is not well
    // formed, or its parts ended without it.
    bool hopeless() const { return state_ == State::hopeless; }
    // The bytes looked at so far, those of a part's headers counted again when they are read.
    std::size_t work() const { return work_; }

private:
    enum class State { preamble, delimited, dash, padding, lineEnd, headers, content, hopeless };
    void step(std::string_view body, std::size_t at);
    // Moves the delimiter's match on by `c`: whether it is now whole.
    bool delimiterMatched(char c);

    std::string delimiter_;              // CRLF, two dashes and the boundary
    std::vector<std::size_t> fallback_;  // the delimiter's longest proper border, by prefix
    std::size_t matched_ = 2;            // a body may open with the delimiter without its CRLF
    std::string name_;
    State state_ = State::preamble;
    std::size_t looked_ = 0;
    std::size_t work_ = 0;
    std::size_t headersStart_ = 0;
    std::size_t headersEndMatched_ = 0;  // of the empty line that ends a part's headers
    std::size_t contentStart_ = 0;
    bool wanted_ = false;  // the part under way is the field's
    std::optional<std::string> value_;
};

}  // namespace broker
