#pragma once

// Reading JSON text straight into a record, as the market stream does for every frame.
//
// `Reader::read(text, record)` gives the same result as `decode<T>(parse(text))` — the same
// refusals of malformed text, the same required, optional and lenient rules, the same errors —
// without building the JSON object of the record: each member of the text lands in a slot of its
// field, found by its key, and the fields are then decoded from their slots in list order. Keys
// that the record does not list are checked and skipped; values of fields that are records,
// arrays or maps are built as JSON values (a required record field is read the same way, field by
// field). Every value lives in the reader's own storage, which the next read reuses, so a reader
// that is kept decodes frame after frame without allocating.
//
// Numbers are read exactly, as `parse` reads them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

// How a record is read: its keys in field order and, for each field that is itself read field by
// field (a required record), that record's shape.
struct Shape {
    Shape(KeyTable k, std::vector<const Shape*> n) : keys(std::move(k)), nested(std::move(n)) {
        for (std::size_t i = 0; i < nested.size(); ++i) {
            if (nested[i]) nestedFields.push_back(i);
        }
    }

    KeyTable keys;
    std::vector<const Shape*> nested;
    std::vector<std::size_t> nestedFields;  // the indexes of the fields that have a shape
};

// What one object of a record received, by field index.
struct Slots {
    enum class State : std::uint8_t { absent, value, nested };

    Slots(const Shape& shape, const boost::json::storage_ptr& storage);

    // The field's value; null when the key was absent or its object was read field by field.
    const Value* value(std::size_t i) const {
        return states[i] == State::value ? &values[i] : nullptr;
    }

    const Shape* shape;
    std::vector<Value> values;
    std::vector<State> states;
    std::vector<std::unique_ptr<Slots>> children;  // for the nested fields
    // The key at each member position in the last object read, and its field: a stream sends
    // its keys in the same order every time, so the key at a position is looked up by one
    // comparison of its length and first eight bytes (and the rest, for a longer key).
    struct Seen {
        std::uint64_t head;  // keyHead() of the key
        std::uint32_t size;  // the key's length; kUnknown where nothing is kept
        std::int32_t field;  // -1 for a key the record does not list
        const char* rest;    // the key's text past its head, for a listed key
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
template <class F>
const Shape* nestedShape(const ColumnField<F>& f) {
    return nestedShape(f.field);
}

template <Record T>
const Shape& shapeOf() {
    static const Shape shape = std::apply(
        [](const auto&... f) {
            return Shape{KeyTable({keyOf(f)...}), {nestedShape(f)...}};
        },
        T::jsonFields());
    return shape;
}

template <Record T>
bool decodeSlots(const Slots& fieldSlots, T& out, Error& error);

template <class C, class F>
bool decodeNested(const Slots&, C&, const F&, Error&) {
    return false;  // only required record fields are read field by field
}
template <class C, Record M>
bool decodeNested(const Slots& fieldSlots, C& out, const RequiredField<C, M>& f, Error& error) {
    if (decodeSlots(fieldSlots, out.*f.member, error)) return true;
    error = withKey(error, f.key);
    return false;
}
template <class C, class F>
bool decodeNested(const Slots& fieldSlots, C& out, const ColumnField<F>& f, Error& error) {
    return decodeNested(fieldSlots, out, f.field, error);
}

template <class C, class F>
bool decodeSlot(const Slots& fieldSlots, std::size_t i, C& out, const F& f, Error& error) {
    if (fieldSlots.states[i] == Slots::State::nested) {
        return decodeNested(*fieldSlots.children[i], out, f, error);
    }
    return decodeField(fieldSlots.value(i), out, f, error);
}

template <Record T>
bool decodeSlots(const Slots& fieldSlots, T& out, Error& error) {
    static const auto fields = T::jsonFields();  // made once, not on every read
    return std::apply(
        [&](const auto&... f) {
            std::size_t i = 0;
            return (decodeSlot(fieldSlots, i++, out, f, error) && ...);
        },
        fields);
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
        auto fieldSlots = parse(text, detail::shapeOf<T>());
        if (!fieldSlots) return fieldSlots.error();
        Error error;
        if (!detail::decodeSlots(**fieldSlots, record, error)) return error;
        return {};
    }

private:
    // The slots of the text's top-level object.
    Result<const detail::Slots*> parse(std::string_view text, const detail::Shape& shape);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fc::json
