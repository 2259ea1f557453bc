#pragma once

// Reading JSON text straight into a record, as the market stream does for every frame.
//
// `Reader::read(text, record)` gives the same result as `decode<T>(parse(text))` — the same
// refusals of malformed text, the same required, optional and lenient rules, the same errors —
// without building the JSON object of the record: each member of the text lands in a slot of its
// field, found by its key, and the fields are then decoded from their slots in list order. A
// number or text that its member takes as it stands skips the slot and is written into the member
// as it is read. Keys that the record does not list are checked and skipped; values of fields that
// are records, arrays or maps are built as JSON values (a required record field, or a lenient one
// without a value, is read the same way, field by field). Every value lives in the reader's own
// storage, which the next read reuses, so a reader that is kept decodes frame after frame without
// allocating.
//
// Numbers are read exactly, as `parse` reads them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json_codec.h"

namespace fc::json {

namespace detail {

// `parse` without its quick path for plain texts: Boost's parser alone.
Result<Value> parseByParser(std::string_view text);

// The first eight bytes of a key (fewer for a shorter one, the rest zero), the first in the
// lowest byte.
inline std::uint64_t keyHead(std::string_view key) {
    std::uint64_t head = 0;
    const std::size_t n = key.size() < 8 ? key.size() : 8;
    for (std::size_t i = 0; i < n; ++i) {
        head |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
    }
    return head;
}

// Wire keys to their field indexes: open addressing over a table of twice the keys' count or
// more, built once per record type.
class KeyTable {
public:
    explicit KeyTable(std::vector<std::string_view> keys);

    // The index of the key, or -1.
    int find(std::string_view key) const;
    // The key of field i.
    std::string_view key(std::size_t i) const { return keys_[i]; }
    std::size_t size() const { return keys_.size(); }

private:
    std::vector<std::string_view> keys_;
    std::vector<std::int32_t> slots_;  // key index + 1; 0 is an empty slot
    std::size_t mask_ = 0;
};

// How a scalar goes straight into a field's member while the text is read, when the member takes
// it as it stands — what decoding its slot would give: an integer into an integer or a double, a
// double into a double, a text into a text (each also into a std::optional of it where the field
// is optional or lenient without a value). Null where the member does not take that kind; the
// scalar then waits in the field's slot.
//
// A lenient number field also takes a text of a plain number the way its lenient conversion reads
// it (numberText); false for any other text, which then waits in the slot for that conversion.
struct DirectWriters {
    void (*integer)(void* record, std::int64_t) = nullptr;
    void (*number)(void* record, double) = nullptr;
    void (*text)(void* record, std::string_view) = nullptr;
    bool (*numberText)(void* record, std::string_view) = nullptr;
};

// The plain forms of a number in a text, read as the lenient conversions read the whole text: an
// optional sign and up to 18 digits as an integer (for an integer member), and an optional minus
// sign, digits and an optional fraction with up to 15 significant digits as the nearest double
// (for a double member). None for every other text, which is left to the conversions.
[[gnu::always_inline]] inline std::optional<std::int64_t> plainIntegerText(std::string_view s) {
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    if (p == end || end - p > 18) return std::nullopt;
    std::int64_t value = 0;
    for (; p != end; ++p) {
        const auto d = static_cast<unsigned>(*p - '0');
        if (d > 9) return std::nullopt;
        value = value * 10 + static_cast<std::int64_t>(d);
    }
    return negative ? -value : value;
}

[[gnu::always_inline]] inline std::optional<double> plainNumberText(std::string_view s) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    // At most 15 digits, leading zeros too, so that the mantissa is exact; a point only between
    // digits. Anything else is left to the conversion.
    if (p == end || end - p > 16) return std::nullopt;
    std::uint64_t mantissa = 0;
    const char* point = nullptr;
    for (const char* q = p; q != end; ++q) {
        const auto d = static_cast<unsigned>(*q - '0');
        if (d <= 9) {
            mantissa = mantissa * 10 + d;
        } else if (*q == '.' && !point && q != p && q + 1 != end) {
            point = q;
        } else {
            return std::nullopt;
        }
    }
    if (!point && end - p > 15) return std::nullopt;
    // An exact mantissa divided by an exact power of ten: one rounding, the nearest double.
    double d = static_cast<double>(mantissa);
    if (point) d /= kPowers[end - point - 1];
    return negative ? -d : d;
}

// How a record is read: its keys in field order; for each field that is itself read field by
// field (a required record, or a lenient one without a value), that record's shape and where its
// member lies in the record; and each field's direct writers.
struct Slots;

struct Shape {
    using ChildRecord = void* (*)(void* record);
    // Decodes field i of a record from its slot: false, with the error, when the record fails.
    using FieldDecoder = bool (*)(const Slots& slots, std::size_t i, void* record, Error& error);

    Shape(KeyTable k, std::vector<const Shape*> n, std::vector<DirectWriters> w,
          std::vector<ChildRecord> c, std::vector<FieldDecoder> d)
        : keys(std::move(k)),
          nested(std::move(n)),
          writers(std::move(w)),
          childRecords(std::move(c)),
          decoders(std::move(d)) {
        for (std::size_t i = 0; i < nested.size(); ++i) {
            if (nested[i]) nestedFields.push_back(i);
        }
    }

    KeyTable keys;
    std::vector<const Shape*> nested;
    std::vector<DirectWriters> writers;
    std::vector<ChildRecord> childRecords;  // null but for the fields that have a shape
    std::vector<FieldDecoder> decoders;
    std::vector<std::size_t> nestedFields;  // the indexes of the fields that have a shape
};

// What one object of a record received, by field index.
struct Slots {
    // direct: the member was written while the text was read
    enum class State : std::uint8_t { absent, value, nested, direct };

    Slots(const Shape& shape, const boost::json::storage_ptr& storage);

    // The field's value; null when the key was absent or its object was read field by field.
    const Value* value(std::size_t i) const {
        return states[i] == State::value ? &values[i] : nullptr;
    }

    const Shape* shape;
    std::vector<Value> values;
    std::vector<State> states;
    std::vector<std::unique_ptr<Slots>> children;  // for the nested fields
    bool holdsValues = false;  // whether any value was stored since the last clearing
    // The key at each member position in the last object read, and its field: a stream sends
    // its keys in the same order every time, so the key at a position is looked up by one
    // comparison of its length and first eight bytes (and the rest, for a longer key).
    struct Seen {
        std::uint64_t head;  // keyHead() of the key
        std::uint32_t size;  // the key's length; kUnknown where nothing is kept
        std::int32_t field;  // -1 for a key the record does not list
        const char* rest;    // the key's text past its head, for a listed key
        // A listed key of printable ASCII without quotes or backslashes: a text equal to it is a
        // well-formed key as it stands.
        bool plain;
        static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    };
    std::vector<Seen> seenAt;
};

template <Record T>
const Shape& shapeOf();

template <class F>
const Shape* nestedShape(const F&) {
    return nullptr;
}
template <class C, Record M>
const Shape* nestedShape(const RequiredField<C, M>&) {
    return &shapeOf<M>();
}
template <class C, Record M>
const Shape* nestedShape(const FlexNullField<C, M>&) {
    return &shapeOf<M>();
}
template <class F>
const Shape* nestedShape(const ColumnField<F>& f) {
    return nestedShape(f.field);
}

template <class F>
constexpr const F& plainField(const F& f) {
    return f;
}
template <class F>
constexpr const F& plainField(const ColumnField<F>& f) {
    return f.field;
}

// The record and member types of a field, and whether its member is a std::optional of the
// member type; `direct` for the fields whose scalars may be written straight into the member.
template <class F>
struct FieldTypes {
    static constexpr bool direct = false;
};
template <class C, class M, bool IsOptional>
struct DirectFieldTypes {
    using Class = C;
    using Member = M;
    static constexpr bool direct = true;
    static constexpr bool optional = IsOptional;
};
template <class C, class M>
struct FieldTypes<RequiredField<C, M>> : DirectFieldTypes<C, M, false> {};
template <class C, class M, class Marker>
struct FieldTypes<FlexField<C, M, Marker>> : DirectFieldTypes<C, M, false> {};
template <class C, class M>
struct FieldTypes<OptionalField<C, M>> : DirectFieldTypes<C, M, true> {};
template <class C, class M>
struct FieldTypes<FlexNullField<C, M>> : DirectFieldTypes<C, M, true> {};

// The lenient fields, whose numbers may come as texts.
template <class F>
inline constexpr bool kLenientField = false;
template <class C, class M, class Marker>
inline constexpr bool kLenientField<FlexField<C, M, Marker>> = true;
template <class C, class M>
inline constexpr bool kLenientField<FlexNullField<C, M>> = true;

template <class C, auto Member>
struct MemberWriter {
    static auto& at(void* record) { return static_cast<C*>(record)->*Member; }
    static void integer(void* record, std::int64_t i) { at(record) = i; }
    static void integerAsNumber(void* record, std::int64_t i) {
        at(record) = static_cast<double>(i);
    }
    static void number(void* record, double d) { at(record) = d; }
    static void text(void* record, std::string_view s) { at(record).assign(s); }
    static void optionalText(void* record, std::string_view s) {
        auto& member = at(record);
        if (member) {
            member->assign(s);
        } else {
            member.emplace(s);
        }
    }
    static bool integerText(void* record, std::string_view s) {
        const auto i = plainIntegerText(s);
        if (i) at(record) = *i;
        return i.has_value();
    }
    static bool numberText(void* record, std::string_view s) {
        const auto d = plainNumberText(s);
        if (d) at(record) = *d;
        return d.has_value();
    }
    static void* record(void* parent) { return &at(parent); }
    // A new record in a std::optional member.
    static void* newRecord(void* parent) { return &at(parent).emplace(); }
};

// The direct writers of field I of T.
template <Record T, std::size_t I>
constexpr DirectWriters writersAt() {
    constexpr auto f = plainField(std::get<I>(T::jsonFields()));
    using Types = FieldTypes<std::remove_cvref_t<decltype(f)>>;
    DirectWriters w;
    if constexpr (Types::direct) {
        using M = typename Types::Member;
        using Writer = MemberWriter<typename Types::Class, f.member>;
        constexpr bool lenient = kLenientField<std::remove_cvref_t<decltype(f)>>;
        if constexpr (std::is_same_v<M, std::int64_t>) {
            w.integer = &Writer::integer;
            if constexpr (lenient) w.numberText = &Writer::integerText;
        } else if constexpr (std::is_same_v<M, double>) {
            w.integer = &Writer::integerAsNumber;
            w.number = &Writer::number;
            if constexpr (lenient) w.numberText = &Writer::numberText;
        } else if constexpr (std::is_same_v<M, std::string>) {
            if constexpr (Types::optional) {
                w.text = &Writer::optionalText;
            } else {
                w.text = &Writer::text;
            }
        }
    }
    return w;
}

template <class F>
struct IsRecordField : std::false_type {};
template <class C, Record M>
struct IsRecordField<RequiredField<C, M>> : std::true_type {};
template <class C, Record M>
struct IsRecordField<FlexNullField<C, M>> : std::true_type {};

// Where the member of field I of T, a record read field by field, lies in a T; null for the other
// fields.
template <Record T, std::size_t I>
constexpr Shape::ChildRecord childRecordAt() {
    [[maybe_unused]] constexpr auto f = plainField(std::get<I>(T::jsonFields()));
    using F = std::remove_cvref_t<decltype(f)>;
    if constexpr (IsRecordField<F>::value && FieldTypes<F>::optional) {
        return &MemberWriter<typename FieldTypes<F>::Class, f.member>::newRecord;
    } else if constexpr (IsRecordField<F>::value) {
        return &MemberWriter<typename FieldTypes<F>::Class, f.member>::record;
    } else {
        return nullptr;
    }
}

template <Record T>
bool decodeSlots(const Slots& fieldSlots, T& out, Error& error);

template <Record T, std::size_t I>
bool decodeSlotAt(const Slots& fieldSlots, std::size_t i, void* record, Error& error);

template <Record T, std::size_t... I>
Shape makeShape(std::index_sequence<I...>) {
    [[maybe_unused]] constexpr auto f = T::jsonFields();
    return Shape{KeyTable({keyOf(std::get<I>(f))...}),
                 {nestedShape(std::get<I>(f))...},
                 {writersAt<T, I>()...},
                 {childRecordAt<T, I>()...},
                 {&decodeSlotAt<T, I>...}};
}

template <Record T>
const Shape& shapeOf() {
    static const Shape shape =
        makeShape<T>(std::make_index_sequence<std::tuple_size_v<decltype(T::jsonFields())>>());
    return shape;
}

template <class C, class F>
bool decodeNested(const Slots&, C&, const F&, Error&) {
    return false;  // only required and lenient-without-value record fields are read field by field
}
template <class C, Record M>
bool decodeNested(const Slots& fieldSlots, C& out, const RequiredField<C, M>& f, Error& error) {
    if (decodeSlots(fieldSlots, out.*f.member, error)) return true;
    error = withKey(error, f.key);
    return false;
}
// Lenient: a record that does not decode is no record.
template <class C, Record M>
bool decodeNested(const Slots& fieldSlots, C& out, const FlexNullField<C, M>& f, Error&) {
    auto& member = out.*f.member;
    Error ignored;
    if (!member || !decodeSlots(fieldSlots, *member, ignored)) member = std::nullopt;
    return true;
}
template <class C, class F>
bool decodeNested(const Slots& fieldSlots, C& out, const ColumnField<F>& f, Error& error) {
    return decodeNested(fieldSlots, out, f.field, error);
}

template <class C, class F>
bool decodeSlot(const Slots& fieldSlots, std::size_t i, C& out, const F& f, Error& error) {
    if (fieldSlots.states[i] == Slots::State::direct) return true;
    if (fieldSlots.states[i] == Slots::State::nested) {
        return decodeNested(*fieldSlots.children[i], out, f, error);
    }
    return decodeField(fieldSlots.value(i), out, f, error);
}

template <Record T, std::size_t I>
bool decodeSlotAt(const Slots& fieldSlots, std::size_t i, void* record, Error& error) {
    static constexpr auto f = std::get<I>(T::jsonFields());
    return decodeSlot(fieldSlots, i, *static_cast<T*>(record), f, error);
}

// The fields of `out` from the slots of its shape, in list order; those written while the text
// was read are done.
template <Record T>
bool decodeSlots(const Slots& fieldSlots, T& out, Error& error) {
    const auto& decoders = fieldSlots.shape->decoders;
    for (std::size_t i = 0; i < decoders.size(); ++i) {
        if (fieldSlots.states[i] != Slots::State::direct &&
            !decoders[i](fieldSlots, i, &out, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

// One reader per stream; not for use from two threads at once.
class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads the whole text into `record`: on success every listed field is written (members that
    // the record does not list keep their values); on failure `record` is partly written.
    template <Record T>
    Result<void> read(std::string_view text, T& record) {
        auto fieldSlots = parse(text, detail::shapeOf<T>(), &record);
        if (!fieldSlots) return fieldSlots.error();
        Error error;
        if (!detail::decodeSlots(**fieldSlots, record, error)) return error;
        return {};
    }

private:
    // The slots of the text's top-level object; the scalars that can go straight into `record`
    // (a record of that shape) are written there.
    Result<const detail::Slots*> parse(std::string_view text, const detail::Shape& shape,
                                       void* record);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fc::json
