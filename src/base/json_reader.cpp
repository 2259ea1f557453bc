#include "base/json_reader.h"

#include <algorithm>
#include <bit>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace fc::json {

namespace detail {

namespace {

std::size_t hashKey(std::string_view key) {
    std::uint64_t h = key.size();
    for (char c : key) h = (h << 8) ^ (h >> 56) ^ static_cast<unsigned char>(c);
    return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> 40);
}

}  // namespace

KeyTable::KeyTable(std::vector<std::string_view> keys) : keys_(std::move(keys)) {
    std::size_t size = 8;
    while (size < 4 * keys_.size()) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (find(keys_[i]) >= 0) continue;  // a repeated key stays with its first field
        std::size_t s = hashKey(keys_[i]) & mask_;
        while (slots_[s] != 0) s = (s + 1) & mask_;
        slots_[s] = static_cast<std::int32_t>(i + 1);
    }
}

int KeyTable::find(std::string_view key) const {
    for (std::size_t s = hashKey(key) & mask_;; s = (s + 1) & mask_) {
        const std::int32_t entry = slots_[s];
        if (entry == 0) return -1;
        const std::string_view candidate = keys_[static_cast<std::size_t>(entry - 1)];
        if (candidate.size() == key.size() && candidate[0] == key[0] &&
            std::char_traits<char>::compare(candidate.data(), key.data(), key.size()) == 0) {
            return entry - 1;
        }
    }
}

Slots::Slots(const Shape& shape, const boost::json::storage_ptr& storage)
    : shape(&shape),
      values(shape.keys.size(), Value(storage)),
      states(shape.keys.size(), State::absent),
      children(shape.keys.size()) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (shape.nested[i]) children[i] = std::make_unique<Slots>(*shape.nested[i], storage);
    }
}

}  // namespace detail

namespace {

using boost::json::error_code;
using boost::json::string_view;

// The double that a JSON number text stands for, correctly rounded. The parser's own conversion
// is off by an ulp for some texts of 16 or more digits; it stands only where the text reads as no
// finite double (an overflow, which JSON cannot carry anyway).
double exactDouble(double parsed, std::string_view text) {
    // The parser computes mantissa × 10^exponent with one rounding, which is exact when the
    // mantissa has at most 15 digits and the power of ten is exact (|exponent| <= 22), as for
    // the usual price.
    const char* p = text.data();
    const char* const end = p + text.size();
    if (p != end && *p == '-') ++p;
    int digits = 0;
    int exponent = 0;
    bool significant = false;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        significant |= *p != '0';
        digits += significant;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && *p >= '0' && *p <= '9'; ++p) {
            significant |= *p != '0';
            digits += significant;
            --exponent;
        }
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        int written = 0;
        for (; p != end && *p >= '0' && *p <= '9' && written < 1000; ++p)
            written = written * 10 + (*p - '0');
        exponent += negative ? -written : written;
    }
    if (digits <= 15 && exponent >= -22 && exponent <= 22) return parsed;

    double value = 0;
    const auto read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end) return parsed;
    return value;
}

// Blank all slots, so that nothing refers to storage that is about to be released.
void clear(detail::Slots& slots) {
    if (slots.holdsValues) {
        for (auto& v : slots.values) {
            if (!v.is_primitive()) v.emplace_null();
        }
        slots.holdsValues = false;
    }
    std::fill(slots.states.begin(), slots.states.end(), detail::Slots::State::absent);
    for (const std::size_t i : slots.shape->nestedFields) clear(*slots.children[i]);
}

// How a scalar goes into a member by a field's direct writers: false where it cannot.
auto directInteger(std::int64_t i) {
    return [i](const detail::DirectWriters& w, void* record) {
        if (!w.integer) return false;
        w.integer(record, i);
        return true;
    };
}
auto directNumber(double d) {
    return [d](const detail::DirectWriters& w, void* record) {
        if (!w.number) return false;
        w.number(record, d);
        return true;
    };
}
auto directText(std::string_view s) {
    return [s](const detail::DirectWriters& w, void* record) {
        if (!w.text) return false;
        w.text(record, s);
        return true;
    };
}
auto noDirect() {
    return [](const detail::DirectWriters&, void*) { return false; };
}

// The events of Boost.JSON's parser, turned into either one JSON value (as its own parser builds
// it, but with exact numbers) or the slots of a record.
class Handler {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    // The next document becomes one value in `storage` (result()).
    void startValue(boost::json::storage_ptr storage) {
        begin(std::move(storage));
        root_ = nullptr;
        stack_.reset(storage_);
    }
    // The next document's top-level object fills `root`; any other document is refused by
    // rootError().
    void startRecord(detail::Slots& root, void* record, boost::json::storage_ptr storage) {
        begin(std::move(storage));
        root_ = &root;
        rootRecord_ = record;
    }

    Value result() { return std::move(result_); }
    std::optional<Error> rootError() const {
        if (rootKind_ == boost::json::kind::object) return std::nullopt;
        return makeError(rootKind_ == boost::json::kind::null ? DecodeErrorKind::valueNotFound
                                                              : DecodeErrorKind::typeMismatch,
                         "expected an object");
    }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code&) {
        if (skipDepth_ > 0) {
            ++skipDepth_;
        } else if (captureDepth_ > 0) {
            ++captureDepth_;
        } else if (open_.empty() && root_) {
            rootKind_ = boost::json::kind::object;
            open_.push_back(opened(*root_, rootRecord_));
            reset(*root_);
        } else if (open_.empty()) {
            captureDepth_ = 1;  // the whole document
        } else if (auto* child = nestedTarget()) {
            auto& top = open_.back();
            void* record =
                top.slots->shape->childRecords[static_cast<std::size_t>(top.field)](top.record);
            open_.push_back(opened(*child, record));
            reset(*child);
        } else {
            beginContainer();
        }
        return true;
    }

    bool on_object_end(std::size_t n, error_code&) {
        if (skipDepth_ > 0) {
            --skipDepth_;
        } else if (captureDepth_ > 0) {
            stack_.push_object(n);
            endContainer();
        } else {
            open_.pop_back();
        }
        return true;
    }

    bool on_array_begin(error_code&) {
        if (skipDepth_ > 0) {
            ++skipDepth_;
        } else if (captureDepth_ > 0) {
            ++captureDepth_;
        } else if (open_.empty() && root_) {
            rootKind_ = boost::json::kind::array;
            skipDepth_ = 1;
        } else if (open_.empty()) {
            captureDepth_ = 1;
        } else {
            beginContainer();
        }
        return true;
    }

    bool on_array_end(std::size_t n, error_code&) {
        if (skipDepth_ > 0) {
            --skipDepth_;
        } else {
            stack_.push_array(n);
            endContainer();
        }
        return true;
    }

    bool on_key_part(string_view s, std::size_t, error_code&) {
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_chars(s);
        } else {
            key_.append(s.data(), s.size());
        }
        return true;
    }

    bool on_key(string_view s, std::size_t, error_code&) {
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_key(s);
            return true;
        }
        auto& top = open_.back();
        if (key_.empty()) {
            top.field = fieldOf(top, s, detail::keyHead(s));
        } else {
            key_.append(s.data(), s.size());
            top.field = fieldOf(top, key_, detail::keyHead(key_));
            key_.clear();
        }
        return true;
    }

    // Takes a short key, by its head and length, when it is the plain listed key that came at
    // this place last time; false, with nothing done, otherwise.
    bool onPlainSeenKey(std::uint64_t head, std::uint32_t size) {
        if (skipDepth_ > 0 || captureDepth_ > 0) return false;
        auto& top = open_.back();
        const auto& seenAt = top.slots->seenAt;
        if (top.members >= seenAt.size()) return false;
        const auto& seen = seenAt[top.members];
        if (!seen.plain || seen.head != head || seen.size != size) return false;
        ++top.members;
        top.field = seen.field;
        return true;
    }

    // A key, with its keyHead(), read in one piece.
    void onKey(std::string_view key, std::uint64_t head) {
        if (skipDepth_ > 0) return;
        if (captureDepth_ > 0) {
            stack_.push_key(key);
            return;
        }
        auto& top = open_.back();
        top.field = fieldOf(top, key, head);
    }

    bool on_string_part(string_view s, std::size_t, error_code&) {
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_chars(s);
        } else {
            text_.append(s.data(), s.size());
        }
        return true;
    }

    bool on_string(string_view s, std::size_t, error_code&) {
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_string(s);
        } else if (text_.empty()) {
            scalar([&](Value& v) { v.emplace_string().assign(s); }, [&] { stack_.push_string(s); },
                   boost::json::kind::string, directText(s));
        } else {
            text_.append(s.data(), s.size());
            scalar([&](Value& v) { v.emplace_string().assign(text_); },
                   [&] { stack_.push_string(text_); }, boost::json::kind::string,
                   directText(text_));
            text_.clear();
        }
        return true;
    }

    bool on_number_part(string_view s, error_code&) {
        if (skipDepth_ == 0) number_.append(s.data(), s.size());
        return true;
    }

    bool on_int64(std::int64_t i, string_view, error_code&) {
        number_.clear();
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_int64(i);
        } else {
            scalar([&](Value& v) { v.emplace_int64() = i; }, [&] { stack_.push_int64(i); },
                   boost::json::kind::int64, directInteger(i));
        }
        return true;
    }

    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        number_.clear();
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_uint64(u);
        } else {
            scalar([&](Value& v) { v.emplace_uint64() = u; }, [&] { stack_.push_uint64(u); },
                   boost::json::kind::uint64, noDirect());
        }
        return true;
    }

    bool on_double(double d, string_view s, error_code&) {
        if (skipDepth_ > 0) {
            number_.clear();
            return true;
        }
        if (number_.empty()) {
            d = exactDouble(d, s);
        } else {
            number_.append(s.data(), s.size());
            d = exactDouble(d, number_);
            number_.clear();
        }
        if (captureDepth_ > 0) {
            stack_.push_double(d);
        } else {
            scalar([&](Value& v) { v.emplace_double() = d; }, [&] { stack_.push_double(d); },
                   boost::json::kind::double_, directNumber(d));
        }
        return true;
    }

    // The scalars of the quick path, whose texts come whole: straight into the member where its
    // field's writer takes them, else as the parser's events.
    void quickInt64(std::int64_t i, std::string_view text) {
        if (Open* top = fieldTarget()) {
            const auto f = static_cast<std::size_t>(top->field);
            if (const auto write = top->writers[f].integer) {
                write(top->record, i);
                top->states[f] = detail::Slots::State::direct;
                return;
            }
        }
        error_code ec;
        on_int64(i, text, ec);
    }
    void quickDouble(double d) {
        if (Open* top = fieldTarget()) {
            const auto f = static_cast<std::size_t>(top->field);
            if (const auto write = top->writers[f].number) {
                write(top->record, d);
                top->states[f] = detail::Slots::State::direct;
                return;
            }
        }
        onExactDouble(d);
    }
    void quickString(std::string_view s) {
        if (Open* top = fieldTarget()) {
            const auto f = static_cast<std::size_t>(top->field);
            const detail::DirectWriters& writers = top->writers[f];
            if (const auto write = writers.text) {
                write(top->record, s);
                top->states[f] = detail::Slots::State::direct;
                return;
            }
            if (const auto convert = writers.numberText; convert && convert(top->record, s)) {
                top->states[f] = detail::Slots::State::direct;
                return;
            }
        }
        error_code ec;
        on_string(s, s.size(), ec);
    }

    // A number that the caller has already read exactly.
    void onExactDouble(double d) {
        if (skipDepth_ > 0) return;
        if (captureDepth_ > 0) {
            stack_.push_double(d);
        } else {
            scalar([&](Value& v) { v.emplace_double() = d; }, [&] { stack_.push_double(d); },
                   boost::json::kind::double_, directNumber(d));
        }
    }

    // Drops whatever a stopped reading left on the value stack, before its storage goes.
    void discard() {
        stack_.reset(storage_);
        result_ = Value();
    }

    bool on_bool(bool b, error_code&) {
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_bool(b);
        } else {
            scalar([&](Value& v) { v.emplace_bool() = b; }, [&] { stack_.push_bool(b); },
                   boost::json::kind::bool_, noDirect());
        }
        return true;
    }

    bool on_null(error_code&) {
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_null();
        } else {
            scalar([&](Value& v) { v.emplace_null(); }, [&] { stack_.push_null(); },
                   boost::json::kind::null, noDirect());
        }
        return true;
    }

    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

private:
    struct Open {
        detail::Slots* slots;
        void* record;  // the record that the object's fields are written into
        const detail::DirectWriters* writers;  // of the slots' shape, by field
        detail::Slots::State* states;          // the slots' states
        int field;            // the field of the value that comes next, -1 for an unlisted key
        std::size_t members;  // members so far
    };

    static Open opened(detail::Slots& slots, void* record) {
        return {&slots, record, slots.shape->writers.data(), slots.states.data(), -1, 0};
    }

    // The innermost object when a scalar that comes now is for a listed field of it.
    Open* fieldTarget() {
        if ((skipDepth_ | captureDepth_) != 0 || open_.empty()) return nullptr;
        Open& top = open_.back();
        return top.field >= 0 ? &top : nullptr;
    }

    // The field of the key of the next member of the innermost object.
    static int fieldOf(Open& top, std::string_view key, std::uint64_t head) {
        const auto& seenAt = top.slots->seenAt;
        const std::size_t position = top.members++;
        if (position < seenAt.size()) {
            const auto& seen = seenAt[position];
            if (seen.head == head && seen.size == key.size() &&
                (key.size() <= 8 ||
                 std::char_traits<char>::compare(seen.rest, key.data() + 8, key.size() - 8) == 0)) {
                return seen.field;
            }
        }
        return lookUp(*top.slots, position, key, head);
    }

    // The field of a key not seen at its place last time; noted for the next time.
    [[gnu::noinline]] static int lookUp(detail::Slots& slots, std::size_t position,
                                        std::string_view key, std::uint64_t head) {
        using Seen = detail::Slots::Seen;
        if (position >= slots.seenAt.size() &&
            position < 2 * slots.values.size() + 8) {  // not for any length of object
            slots.seenAt.resize(position + 1, Seen{0, Seen::kUnknown, -1, nullptr, false});
        }
        const int field = slots.shape->keys.find(key);
        if (position < slots.seenAt.size()) {
            // An unlisted key is kept only where its head holds all of it.
            const bool kept = field >= 0 || key.size() <= 8;
            const char* rest =
                field >= 0 ? slots.shape->keys.key(static_cast<std::size_t>(field)).data() + 8
                           : nullptr;
            const bool plain = field >= 0 && std::all_of(key.begin(), key.end(), [](char c) {
                                   return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
                               });
            slots.seenAt[position] =
                Seen{head, kept ? static_cast<std::uint32_t>(key.size()) : Seen::kUnknown, field,
                     key.size() > 8 ? rest : nullptr, plain};
        }
        return field;
    }

    void begin(boost::json::storage_ptr storage) {
        storage_ = std::move(storage);
        open_.clear();
        skipDepth_ = captureDepth_ = 0;
        key_.clear();
        text_.clear();
        number_.clear();
        rootKind_ = boost::json::kind::null;
        result_ = Value();
    }

    static void reset(detail::Slots& slots) {
        for (auto& s : slots.states) s = detail::Slots::State::absent;
    }

    // The slots of a field that is read field by field, when an object comes for it.
    detail::Slots* nestedTarget() {
        auto& top = open_.back();
        if (top.field < 0) return nullptr;
        const auto i = static_cast<std::size_t>(top.field);
        auto* child = top.slots->children[i].get();
        if (child) top.slots->states[i] = detail::Slots::State::nested;
        return child;
    }

    // An object or array that becomes a value of its own (a listed field) or is skipped.
    void beginContainer() {
        if (open_.back().field < 0) {
            skipDepth_ = 1;
            return;
        }
        stack_.reset(storage_);
        captureDepth_ = 1;
    }

    void endContainer() {
        if (--captureDepth_ > 0) return;
        if (open_.empty()) {
            result_ = stack_.release();
            return;
        }
        auto& top = open_.back();
        const auto i = static_cast<std::size_t>(top.field);
        top.slots->values[i] = stack_.release();
        top.slots->states[i] = detail::Slots::State::value;
        top.slots->holdsValues = true;
    }

    // A scalar outside any captured container: into its field's member or slot, or the whole
    // document.
    template <class SetSlot, class Push, class Direct>
    void scalar(SetSlot setSlot, Push push, boost::json::kind kind, Direct direct) {
        if (open_.empty()) {
            if (root_) {
                rootKind_ = kind;
                return;
            }
            push();
            result_ = stack_.release();
            return;
        }
        auto& top = open_.back();
        if (top.field < 0) return;
        const auto i = static_cast<std::size_t>(top.field);
        if (direct(top.slots->shape->writers[i], top.record)) {
            top.slots->states[i] = detail::Slots::State::direct;
            return;
        }
        setSlot(top.slots->values[i]);
        top.slots->states[i] = detail::Slots::State::value;
        top.slots->holdsValues = true;
    }

    boost::json::storage_ptr storage_;
    unsigned char stackBuffer_[4096];  // where the value stack starts, as Boost's parser does
    boost::json::value_stack stack_{boost::json::storage_ptr(), stackBuffer_, sizeof stackBuffer_};
    detail::Slots* root_ = nullptr;
    void* rootRecord_ = nullptr;
    std::vector<Open> open_;
    int skipDepth_ = 0;
    int captureDepth_ = 0;
    std::string key_, text_, number_;  // parts of a key, text or number split by the parser
    boost::json::kind rootKind_ = boost::json::kind::null;
    Value result_;
};

// A reader for the usual text: strings without escapes, plain numbers, shallow nesting. It gives
// the handler the same events as Boost's parser would, in one pass with no copies; on anything
// else — an escape, a long number, deep nesting, and every error — it stops, and the text is read
// again by Boost's parser, which has the last word on what is refused and how.
//
// Each step takes the position it starts at and gives the position after what it read, or null
// where it stops: a cursor kept in a register rather than in the object.
class QuickScan {
public:
    QuickScan(std::string_view text, Handler& handler)
        : begin_(text.data()), end_(text.data() + text.size()), handler_(handler) {}

    // Whether the whole text was read.
    bool run() {
        // A text that ends in a digit (a bare number) is left to the parser, so that a run of
        // digits always stops before the end.
        if (begin_ == end_ || isDigit(end_[-1])) return false;
        handler_.on_document_begin(ec_);
        const char* p = skipSpace(begin_);
        if (p == end_ || !(p = value(p, 0))) return false;
        if (skipSpace(p) != end_) return false;
        handler_.on_document_end(ec_);
        return true;
    }

private:
    static constexpr int kMaxDepth = 30;  // below the parser's own limit

    static bool isDigit(char c) { return static_cast<unsigned>(c - '0') <= 9; }

    const char* skipSpace(const char* p) const {
        // most often there is none: one look
        if (p != end_ && static_cast<unsigned char>(*p) > ' ') return p;
        while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        return p;
    }

    // p is on the value's first character.
    const char* value(const char* p, int depth) {
        switch (*p) {
            case '{':
                return object(p, depth + 1);
            case '[':
                return array(p, depth + 1);
            case '"': {
                std::string_view s;
                if (!(p = string(p, s))) return nullptr;
                handler_.quickString(s);
                return p;
            }
            case 't':
                if (!(p = literal(p, "true"))) return nullptr;
                handler_.on_bool(true, ec_);
                return p;
            case 'f':
                if (!(p = literal(p, "false"))) return nullptr;
                handler_.on_bool(false, ec_);
                return p;
            case 'n':
                if (!(p = literal(p, "null"))) return nullptr;
                handler_.on_null(ec_);
                return p;
            default:
                return number(p);
        }
    }

    const char* literal(const char* p, std::string_view word) const {
        if (static_cast<std::size_t>(end_ - p) < word.size() ||
            std::string_view(p, word.size()) != word) {
            return nullptr;
        }
        return p + word.size();
    }

    // After a member or element: past the closing bracket (closed), or past the comma with the
    // next value's first character ahead.
    const char* next(const char* p, char close, bool& closed) const {
        p = skipSpace(p);
        if (p == end_) return nullptr;
        if (*p == close) {
            closed = true;
            return p + 1;
        }
        if (*p != ',') return nullptr;
        p = skipSpace(p + 1);
        closed = false;
        return p != end_ ? p : nullptr;
    }

    const char* object(const char* p, int depth) {
        if (depth > kMaxDepth) return nullptr;
        handler_.on_object_begin(ec_);
        p = skipSpace(p + 1);
        if (p == end_) return nullptr;
        std::size_t members = 0;
        if (*p != '}') {
            for (bool closed = false; !closed;) {
                if (*p != '"' || !(p = key(p))) return nullptr;
                p = skipSpace(p);
                if (p == end_ || *p != ':') return nullptr;
                p = skipSpace(p + 1);
                if (p == end_) return nullptr;
                // most members are numbers: read without the turn through value()
                const bool numeric = *p == '-' || static_cast<unsigned>(*p - '0') <= 9;
                if (!(p = numeric ? number(p) : value(p, depth))) return nullptr;
                ++members;
                if (!(p = next(p, '}', closed))) return nullptr;
            }
        } else {
            ++p;
        }
        handler_.on_object_end(members, ec_);
        return p;
    }

    const char* array(const char* p, int depth) {
        if (depth > kMaxDepth) return nullptr;
        handler_.on_array_begin(ec_);
        p = skipSpace(p + 1);
        if (p == end_) return nullptr;
        std::size_t elements = 0;
        if (*p != ']') {
            for (bool closed = false; !closed;) {
                if (!(p = value(p, depth))) return nullptr;
                ++elements;
                if (!(p = next(p, ']', closed))) return nullptr;
            }
        } else {
            ++p;
        }
        handler_.on_array_end(elements, ec_);
        return p;
    }

    static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    static constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    static constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;

    // The zero bytes of eight as the high bit of each; exact per byte: no carry crosses from one
    // byte to the next.
    static std::uint64_t zeroBytes(std::uint64_t v) {
        return ~(((v & kLows) + kLows) | v) & kHighs;
    }

    // The bytes of eight that need a look — a quote, a backslash, a control character or one
    // not ASCII — as the high bit of each.
    static std::uint64_t needsLook(std::uint64_t w) {
        const std::uint64_t control = ~(((w & kLows) + kOnes * 0x60) | w) & kHighs;
        return zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\')) | control |
               (w & kHighs);
    }

    // A key, given to the handler with its head; p is on the opening quote.
    const char* key(const char* p) {
        // Most keys are short: their closing quote is among the eight bytes that make the head.
        if (end_ - p > 8) {
            std::uint64_t w;
            std::memcpy(&w, p + 1, 8);
            if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
            if (const std::uint64_t quotes = zeroBytes(w ^ (kOnes * '"'))) {
                // size < 8: the quote is among the eight bytes
                const int size = std::countr_zero(quotes) / 8;
                const std::uint64_t below = (std::uint64_t{1} << (8 * size)) - 1;
                const std::uint64_t head = w & below;
                // The key that came here last time needs no more look; another has nothing
                // before the quote that needs one.
                if (handler_.onPlainSeenKey(head, static_cast<std::uint32_t>(size))) {
                    return p + 2 + size;
                }
                if ((needsLook(w) & below) == 0) {
                    handler_.onKey(std::string_view(p + 1, static_cast<std::size_t>(size)), head);
                    return p + 2 + size;
                }
            }
        }
        std::string_view key;
        if (!(p = string(p, key))) return nullptr;
        handler_.onKey(key, detail::keyHead(key));
        return p;
    }

    // A string without escapes, its UTF-8 checked; p is on the opening quote.
    const char* string(const char* p, std::string_view& out) const {
        const char* const start = ++p;
        for (;;) {
            if (end_ - p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p, 8);
                if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
                const std::uint64_t look = needsLook(w);
                if (look == 0) {
                    p += 8;
                    continue;
                }
                p += std::countr_zero(look) / 8;
            } else if (p == end_) {
                return nullptr;
            }
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = std::string_view(start, static_cast<std::size_t>(p - start));
                return p + 1;
            }
            if (c == '\\' || c < 0x20) return nullptr;
            if (c < 0x80) {
                ++p;
                continue;
            }
            // A run of characters past ASCII (a Chinese name) is checked in one go.
            do {
                if (!(p = utf8(p))) return nullptr;
            } while (p != end_ && static_cast<unsigned char>(*p) >= 0x80);
        }
    }

    // Past one well-formed multi-byte UTF-8 sequence at p (no overlong forms, surrogates, or code
    // points past U+10FFFF).
    const char* utf8(const char* p) const {
        const auto* s = reinterpret_cast<const unsigned char*>(p);
        const auto left = end_ - p;
        const auto tail = [&](int i) { return i < left && (s[i] & 0xC0) == 0x80; };
        if (s[0] >= 0xC2 && s[0] <= 0xDF) return tail(1) ? p + 2 : nullptr;
        if (s[0] >= 0xE0 && s[0] <= 0xEF) {
            const bool ok = tail(1) && tail(2) && (s[0] != 0xE0 || s[1] >= 0xA0) &&
                            (s[0] != 0xED || s[1] <= 0x9F);
            return ok ? p + 3 : nullptr;
        }
        if (s[0] >= 0xF0 && s[0] <= 0xF4) {
            const bool ok = tail(1) && tail(2) && tail(3) && (s[0] != 0xF0 || s[1] >= 0x90) &&
                            (s[0] != 0xF4 || s[1] <= 0x8F);
            return ok ? p + 4 : nullptr;
        }
        return nullptr;
    }

    // A number as JSON writes it. Integers of up to 18 digits are exact as they stand; other
    // numbers become the nearest double, as the handler would make them.
    [[gnu::always_inline]] const char* number(const char* p) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const char* const start = p;
        const char* const end = end_;
        const auto digit = [&] { return p != end && isDigit(*p); };
        // where p is past a digit: the text does not end in one
        const auto nextDigit = [&] { return isDigit(*p); };
        const bool negative = *p == '-';
        if (negative) ++p;
        if (!digit()) return nullptr;
        std::uint64_t mantissa = 0;  // wraps past 19 digits: `digits` tells
        int digits = 0;              // significant digits, from the first that is not zero
        int exponent = 0;            // of ten, for the mantissa
        if (*p == '0') {
            ++p;
            if (nextDigit()) return nullptr;  // no leading zeros
        } else {
            const char* const first = p;
            for (; nextDigit(); ++p) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            }
            digits = static_cast<int>(p - first);
        }
        const bool integer = p == end || (*p != '.' && *p != 'e' && *p != 'E');
        if (integer) {
            if (digits > 18 || (negative && mantissa == 0)) return nullptr;
            const auto i = static_cast<std::int64_t>(mantissa);
            handler_.quickInt64(negative ? -i : i,
                                std::string_view(start, static_cast<std::size_t>(p - start)));
            return p;
        }
        if (*p == '.') {
            static constexpr std::uint64_t kScale[] = {1,
                                                       10,
                                                       100,
                                                       1000,
                                                       10000,
                                                       100000,
                                                       1000000,
                                                       10000000,
                                                       100000000,
                                                       1000000000,
                                                       10000000000,
                                                       100000000000,
                                                       1000000000000,
                                                       10000000000000,
                                                       100000000000000,
                                                       1000000000000000,
                                                       10000000000000000,
                                                       100000000000000000,
                                                       1000000000000000000};
            ++p;
            if (!digit()) return nullptr;
            // Zeros are taken only when a digit follows them: those at the end change nothing,
            // so that 7790.0 is read as the integer it is.
            int zeros = 0;
            for (; nextDigit(); ++p) {
                const int d = *p - '0';
                if (d == 0) {
                    ++zeros;
                    continue;
                }
                const int taken = (mantissa != 0 ? zeros : 0) + 1;  // leading zeros do not count
                if (mantissa == 0) {
                    mantissa = static_cast<std::uint64_t>(d);
                } else if (digits + taken <= 19) {
                    mantissa = mantissa * kScale[zeros + 1] + static_cast<std::uint64_t>(d);
                }
                digits += taken;
                exponent -= zeros + 1;
                zeros = 0;
            }
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            const bool negativeExponent = p != end && *p == '-';
            if (p != end && (*p == '-' || *p == '+')) ++p;
            if (!digit()) return nullptr;
            int written = 0;
            while (nextDigit()) {
                if (written > 9999) return nullptr;
                written = written * 10 + (*p++ - '0');
            }
            exponent += negativeExponent ? -written : written;
        }
        double d = 0;
        if (digits <= 15 && exponent >= -22 && exponent <= 22) {
            // One rounding of an exact mantissa by an exact power of ten: the nearest double.
            d = static_cast<double>(mantissa);
            if (exponent != 0) d = exponent < 0 ? d / kPowers[-exponent] : d * kPowers[exponent];
            if (negative) d = -d;
        } else {
            const auto read = std::from_chars(start, p, d);
            if (read.ec != std::errc() || read.ptr != p || !std::isfinite(d)) return nullptr;
        }
        handler_.quickDouble(d);
        return p;
    }

    const char* const begin_;
    const char* const end_;
    Handler& handler_;
    error_code ec_;
};

using Parser = boost::json::basic_parser<Handler>;

// Runs the parser over the whole text; the parser's error, if any.
std::optional<Error> run(Parser& parser, std::string_view text) {
    error_code ec;
    const std::size_t n = parser.write_some(false, text.data(), text.size(), ec);
    if (!ec && n < text.size()) ec = boost::json::error::extra_data;
    if (ec) return makeError(DecodeErrorKind::dataCorrupted, ec.message());
    return std::nullopt;
}

}  // namespace

Result<Value> parse(std::string_view text) {
    Parser parser{boost::json::parse_options()};
    auto& handler = parser.handler();
    handler.startValue(boost::json::storage_ptr());
    if (QuickScan(text, handler).run()) return handler.result();
    handler.discard();
    handler.startValue(boost::json::storage_ptr());
    if (auto error = run(parser, text)) return *error;
    return handler.result();
}

namespace detail {

Result<Value> parseByParser(std::string_view text) {
    Parser parser{boost::json::parse_options()};
    parser.handler().startValue(boost::json::storage_ptr());
    if (auto error = run(parser, text)) return *error;
    return parser.handler().result();
}

}  // namespace detail

struct Reader::Impl {
    // Most frames fit in the first block; larger ones grow the storage once per read.
    static constexpr std::size_t kInitialStorage = 16 * 1024;

    Impl() : storage(buffer.get(), kInitialStorage), parser(boost::json::parse_options()) {}

    detail::Slots& slotsFor(const detail::Shape& shape) {
        for (auto& s : slots) {
            if (s->shape == &shape) return *s;
        }
        slots.push_back(std::make_unique<detail::Slots>(shape, boost::json::storage_ptr(&storage)));
        return *slots.back();
    }

    std::unique_ptr<unsigned char[]> buffer = std::make_unique<unsigned char[]>(kInitialStorage);
    boost::json::monotonic_resource storage;
    Parser parser;
    std::vector<std::unique_ptr<detail::Slots>> slots;  // one set per record type read
};

Reader::Reader() : impl_(std::make_unique<Impl>()) {}
Reader::~Reader() = default;

Result<const detail::Slots*> Reader::parse(std::string_view text, const detail::Shape& shape,
                                           void* record) {
    auto& handler = impl_->parser.handler();
    const auto start = [&]() -> detail::Slots& {
        for (auto& s : impl_->slots) clear(*s);
        impl_->storage.release();
        auto& root = impl_->slotsFor(shape);
        handler.startRecord(root, record, boost::json::storage_ptr(&impl_->storage));
        return root;
    };
    auto* root = &start();
    if (!QuickScan(text, handler).run()) {
        handler.discard();
        root = &start();
        impl_->parser.reset();
        if (auto error = run(impl_->parser, text)) return *error;
    }
    if (auto error = handler.rootError()) return *error;
    return root;
}

}  // namespace fc::json
