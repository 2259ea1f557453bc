/*
 * Text helpers over ICU: first user-perceived character, pinyin and its initials, regex search and
 * trimming, with UTF-8 going in and out. The pinyin functions and the matching go through ICU
 * objects; trimming walks the bytes in place and returns a view into the caller's text. The break
 * iterator and transliterator are shared per thread, so each use sets its own text before reading
 * a result. ICU failures don't throw here: they end in a fallback, an empty result or false.
 */
#include "intl/text.h"

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace fc {
namespace {

// Closes a UText when the scope ends.
struct UTextCloser {
    void operator()(UText* t) const { utext_close(t); }
};
using UTextPtr = std::unique_ptr<UText, UTextCloser>;

// The UText reads the bytes of `text` in place, so they must outlive it. On failure `status`
// tells, and callers check it before relying on the handle.
UTextPtr openUtf8(std::string_view text, UErrorCode& status) {
    return UTextPtr(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
}

// ICU's services are costly to build and may be used by one thread at a time: each thread keeps
// its own copy of one prototype built on first use.
icu::BreakIterator* characterBreaks() {
    // Built once per process: a failed build is not tried again, and every thread then gets null,
    // which callers must handle.
    static const std::unique_ptr<icu::BreakIterator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> b(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) b.reset();
        return b;
    }();
    thread_local const std::unique_ptr<icu::BreakIterator> mine(prototype ? prototype->clone()
                                                                          : nullptr);
    return mine.get();
}

icu::Transliterator* pinyinTransliterator() {
    static const std::unique_ptr<icu::Transliterator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The order matters: NFD splits a toned vowel into letter and mark, so that the removal
        // finds the mark ("ā" becomes "a"), and NFC recomposes what is left. Accents on text that
        // was Latin already go the same way.
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) t.reset();
        return t;
    }();
    thread_local const std::unique_ptr<icu::Transliterator> mine(prototype ? prototype->clone()
                                                                           : nullptr);
    return mine.get();
}

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Nothing only when the transliterator could not be built; `transliterate` rewrites `u` in place.
std::optional<icu::UnicodeString> pinyinOf(std::string_view text) {
    icu::Transliterator* transliterator = pinyinTransliterator();
    if (!transliterator) return std::nullopt;
    icu::UnicodeString u = fromUtf8(text);
    transliterator->transliterate(u);
    return u;
}

}  // namespace

std::optional<std::string> firstCharacter(std::string_view text) {
    if (text.empty()) return std::nullopt;
    icu::BreakIterator* breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UTextPtr utext = openUtf8(text, status);
    if (breaks && U_SUCCESS(status)) {
        breaks->setText(utext.get(), status);
        if (U_SUCCESS(status)) {
            breaks->first();
            // A UTF-8 offset: UText indexes are native. The iterator keeps pointing at `text`
            // until its next use, which always gives it new text first.
            const int32_t end = breaks->next();
            // `next` gives a negative value when there is no further boundary; that case falls
            // through to the code point below.
            if (end > 0 && static_cast<std::size_t>(end) <= text.size()) {
                return std::string(text.substr(0, static_cast<std::size_t>(end)));
            }
        }
    }
    // No break iterator: the first code point.
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // The lead byte tells the length: 0xE4, which starts "中", gives 3. A stray continuation byte
    // counts as 1, and the `min` below keeps a cut-off sequence inside the text.
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    return std::string(text.substr(0, std::min(length, text.size())));
}

std::string toPinyin(std::string_view text) {
    auto pinyin = pinyinOf(text);
    return pinyin ? toUtf8(*pinyin) : std::string();
}

// Takes the first character of each space-separated syllable: "zhong guo" is cut at index 5 into
// "zhong" and "guo", giving "ZG". Offsets here are UTF-16 units, unlike the UTF-8 ones in
// firstCharacter.
std::string pinyinInitials(std::string_view text) {
    auto pinyin = pinyinOf(text);
    if (!pinyin || pinyin->isEmpty()) return {};
    icu::UnicodeString initials;
    icu::BreakIterator* breaks = characterBreaks();
    const int32_t length = pinyin->length();
    int32_t start = 0;
    while (start < length) {
        int32_t end = pinyin->indexOf(char16_t(u' '), start);
        if (end < 0) end = length;
        // Adjacent, leading or trailing spaces make empty parts, which add nothing.
        if (end > start) {
            const icu::UnicodeString part(*pinyin, start, end - start);
            int32_t first = part.moveIndex32(0, 1);  // without a break iterator: one code point
            if (breaks) {
                breaks->setText(part);
                breaks->first();
                first = breaks->next();
            }
            initials.append(part, 0, first);
        }
        start = end + 1;
    }
    // The root locale keeps the capitals independent of the device's language (Turkish would turn
    // "i" into a dotted capital).
    initials.toUpper(icu::Locale::getRoot());
    return toUtf8(initials);
}

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Regex::Regex(std::string pattern) : pattern_(std::move(pattern)) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(fromUtf8(pattern_), 0, parseError, status));
    // A pattern that does not compile leaves `compiled_` null: isValid is then false and matches
    // finds nothing. Copies of a Regex share the one compiled pattern.
    if (U_SUCCESS(status) && compiled) {
        compiled_ = std::make_shared<const Compiled>(Compiled{std::move(compiled)});
    }
}

Regex::~Regex() = default;
Regex::Regex(const Regex&) = default;
Regex& Regex::operator=(const Regex&) = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::isValid() const {
    return compiled_ != nullptr;
}

bool Regex::matches(std::string_view text) const {
    if (!compiled_) return false;
    UErrorCode status = U_ZERO_ERROR;
    UTextPtr utext = openUtf8(text, status);
    // A RegexPattern is safe to share between threads; each match has its own matcher.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(status));
    // One check covers both steps, since `matcher` does nothing when `status` already holds a
    // failure from opening the text.
    if (U_FAILURE(status) || !matcher) return false;
    matcher->reset(utext.get());
    // Searches anywhere in the text: "b" is found in "abc". A pattern that must cover the whole
    // text needs its own anchors.
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

// Compiles the pattern on every call; a kept Regex avoids that for repeated use.
bool matchesRegex(std::string_view text, std::string_view pattern) {
    return Regex(std::string(pattern)).matches(text);
}

namespace {

bool isTrimmed(UChar32 c, TrimSet set) {
    if (set == TrimSet::whiteSpace) return u_isUWhiteSpace(c);
    // This set leaves line breaks in place, as they are control characters or separators of other
    // categories; the full-width space U+3000 is trimmed.
    return c == u'\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

}  // namespace

std::string_view trimmed(std::string_view text, TrimSet set) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // Ill-formed UTF-8 decodes to a negative value and stops the trimming, so such bytes stay
        // in the result.
        if (c < 0 || !isTrimmed(c, set)) break;
        begin = next;
    }
    std::int32_t end = length;
    // Going back no further than `begin` leaves an empty view for a text of blanks alone. With
    // U+3000 (three bytes), "ab" and a space, `begin` is 3 and `end` drops from 6 to 5, leaving
    // "ab".
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !isTrimmed(c, set)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace fc
