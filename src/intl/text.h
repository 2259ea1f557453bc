#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"  // isValidUtf8, used with these helpers

namespace fc {

// Text helpers on UTF-8 texts, through ICU.

// The first user-perceived character (extended grapheme cluster, ICU's character break
// iterator) of the text, or nothing for the empty text: "期货" -> "期", "e\u0301x" -> "e\u0301".
std::optional<std::string> firstCharacter(std::string_view text);

// The text's Mandarin reading in Latin letters without diacritics, as the platform's
// Mandarin-to-Latin transliteration followed by its removal of diacritics writes it (ICU
// "Han-Latin", then "NFD; [:Nonspacing Mark:] Remove; NFC"): lower-case syllables separated by
// blanks, other characters kept ("期货通" -> "qi huo tong", "中国ABC" -> "zhong guo ABC",
// "绿" -> "lu"). The empty text when the transliterator cannot be built. Used for
// CompanyModel.pinyin.
std::string toPinyin(std::string_view text);

// The upper-case initials of toPinyin(text): the first character of every non-empty part between
// blanks, joined and upper-cased: "期货通" -> "QHT", "Hello World" -> "HW". Empty when toPinyin is.
std::string pinyinInitials(std::string_view text);

// A regular expression in ICU syntax, built from its pattern without options. Unlike the
// platform's, which compiled on first use, it compiles when made, so that a Regex holds no mutable
// state: copies share the compiled expression and may be used from any thread.
class Regex {
public:
    explicit Regex(std::string pattern);
    ~Regex();
    Regex(const Regex&);
    Regex& operator=(const Regex&);
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    const std::string& pattern() const { return pattern_; }
    bool isValid() const;
    // True when the expression matches anywhere in the text (not anchored unless the pattern
    // says so); false for an invalid pattern.
    bool matches(std::string_view text) const;

private:
    struct Compiled;
    std::string pattern_;
    std::shared_ptr<const Compiled> compiled_;  // null when the pattern is invalid
};

// The characters trimming takes off the ends of a text: Unicode's White_Space (line breaks
// included), or only the blanks of a line (tab and the space separators).
enum class TrimSet { whiteSpace, blanks };

// The text without the characters of `set` at either end. An invalid UTF-8 sequence stops the
// trimming where it stands.
std::string_view trimmed(std::string_view text, TrimSet set = TrimSet::whiteSpace);

// Regex(pattern).matches(text).
bool matchesRegex(std::string_view text, std::string_view pattern);

}  // namespace fc
