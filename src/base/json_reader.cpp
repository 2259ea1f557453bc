#include "base/json_reader.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>
#include <charconv>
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
    for (auto& v : slots.values) {
        if (!v.is_primitive()) v.emplace_null();
    }
    for (auto& s : slots.states) s = detail::Slots::State::absent;
    for (auto& child : slots.children) {
        if (child) clear(*child);
    }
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
    void startRecord(detail::Slots& root, boost::json::storage_ptr storage) {
        begin(std::move(storage));
        root_ = &root;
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
            open_.push_back({root_, -1, 0});
            reset(*root_);
        } else if (open_.empty()) {
            captureDepth_ = 1;  // the whole document
        } else if (auto* child = nestedTarget()) {
            open_.push_back({child, -1, 0});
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
            top.field = fieldOf(top, s);
        } else {
            key_.append(s.data(), s.size());
            top.field = fieldOf(top, key_);
            key_.clear();
        }
        return true;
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
                   boost::json::kind::string);
        } else {
            text_.append(s.data(), s.size());
            scalar([&](Value& v) { v.emplace_string().assign(text_); },
                   [&] { stack_.push_string(text_); }, boost::json::kind::string);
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
                   boost::json::kind::int64);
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
                   boost::json::kind::uint64);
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
                   boost::json::kind::double_);
        }
        return true;
    }

    bool on_bool(bool b, error_code&) {
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_bool(b);
        } else {
            scalar([&](Value& v) { v.emplace_bool() = b; }, [&] { stack_.push_bool(b); },
                   boost::json::kind::bool_);
        }
        return true;
    }

    bool on_null(error_code&) {
        if (skipDepth_ > 0) return true;
        if (captureDepth_ > 0) {
            stack_.push_null();
        } else {
            scalar([&](Value& v) { v.emplace_null(); }, [&] { stack_.push_null(); },
                   boost::json::kind::null);
        }
        return true;
    }

    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

private:
    struct Open {
        detail::Slots* slots;
        int field;            // the field of the value that comes next, -1 for an unlisted key
        std::size_t members;  // members so far
    };

    // The field of the key of the next member of the innermost object.
    static int fieldOf(Open& top, std::string_view key) {
        auto& slots = *top.slots;
        const std::size_t position = top.members++;
        if (position < slots.fieldAt.size()) {
            const std::int32_t guess = slots.fieldAt[position];
            if (guess >= 0 && slots.shape->keys.is(static_cast<std::size_t>(guess), key)) {
                return guess;
            }
        } else if (position < 2 * slots.values.size() + 8) {  // not for any length of object
            slots.fieldAt.resize(position + 1, -1);
        }
        const int field = slots.shape->keys.find(key);
        if (position < slots.fieldAt.size()) slots.fieldAt[position] = field;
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
    }

    // A scalar outside any captured container: into its field's slot, or the whole document.
    template <class SetSlot, class Push>
    void scalar(SetSlot setSlot, Push push, boost::json::kind kind) {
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
        setSlot(top.slots->values[i]);
        top.slots->states[i] = detail::Slots::State::value;
    }

    boost::json::storage_ptr storage_;
    unsigned char stackBuffer_[4096];  // where the value stack starts, as Boost's parser does
    boost::json::value_stack stack_{boost::json::storage_ptr(), stackBuffer_, sizeof stackBuffer_};
    detail::Slots* root_ = nullptr;
    std::vector<Open> open_;
    int skipDepth_ = 0;
    int captureDepth_ = 0;
    std::string key_, text_, number_;  // parts of a key, text or number split by the parser
    boost::json::kind rootKind_ = boost::json::kind::null;
    Value result_;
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
    parser.handler().startValue(boost::json::storage_ptr());
    if (auto error = run(parser, text)) return *error;
    return parser.handler().result();
}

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

Result<const detail::Slots*> Reader::parse(std::string_view text, const detail::Shape& shape) {
    for (auto& s : impl_->slots) clear(*s);
    impl_->storage.release();
    auto& root = impl_->slotsFor(shape);
    impl_->parser.reset();
    impl_->parser.handler().startRecord(root, boost::json::storage_ptr(&impl_->storage));
    if (auto error = run(impl_->parser, text)) return *error;
    if (auto error = impl_->parser.handler().rootError()) return *error;
    return &root;
}

}  // namespace fc::json
