#pragma once

// Decoding and encoding of records by key, as the servers' JSON needs it.
//
// A record lists its fields once, in order, with the rule of each:
//
//     struct MK {
//         std::int64_t rf = 0, rp = 0, rt = 0;
//         static constexpr auto jsonFields() {
//             using namespace fc::json;
//             return fields(flex("rf", &MK::rf), flex("rp", &MK::rp), flex("rt", &MK::rt));
//         }
//     };
//
// and `decode<MK>(value)` / `encode(mk)` follow from that list:
//   required(key, member)   the key must be there and hold the member's kind; else the record fails
//   optional(key, member)   a std::optional member: strict when present, left out when absent
//   flex(key, member)       lenient with a default (FlexValue): never fails; see below
//   flexNull(key, member)   lenient without a value (FlexNull): a std::optional member, JSON null
//                           when absent
//
// Enumerations are written by their wire values (WireValues<E>) or, without wire values, in the
// keyed form {"case":{}} (CaseNames<E>).
//
// Lenient fields try, on a type mismatch, the conversions the servers' data needs (number to
// text, text to number, boolean to integer, integer to boolean) and otherwise take their default.

#include <array>
#include <boost/json/value.hpp>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result.h"

namespace fc::json {

using Value = boost::json::value;
using Object = boost::json::object;
using Array = boost::json::array;

// ---------------------------------------------------------------------------------------------
// Errors

enum class DecodeErrorKind {
    typeMismatch = 1,  // "数据类型错误："
    valueNotFound,     // "找不到value："
    keyNotFound,       // "找不到Key："
    dataCorrupted,  // "Json格式错误:" — also a value of the right kind that the type cannot hold
    invalidValue,  // a value that cannot be written as JSON (not a number, infinite)
};

inline constexpr std::string_view kErrorDomain = "json";

Error makeError(DecodeErrorKind kind, std::string_view context);
bool isTypeMismatch(const Error& e);

// Parses JSON text; malformed text is a dataCorrupted error. Numbers are read exactly: the
// shortest text of a double reads back as that double.
Result<Value> parse(std::string_view text);
// JSON text of a value; fails when it holds a number that JSON cannot carry (not finite) or a
// text or member name that is not UTF-8.
Result<std::string> serialize(const Value& v);

// ---------------------------------------------------------------------------------------------
// Reading scalars the way the platform's decoder did

// A JSON number that is integral and within range reads as an integer (3.0 reads as 3).
std::optional<std::int64_t> readInt64(const Value& v);
// The shortest text that reads back as the same double, as the platform wrote doubles
// (0.5 gives "0.5", 0.0000001 gives "1e-07", 1e20 gives "1e+20").
std::string doubleText(double d);

// ---------------------------------------------------------------------------------------------
// Empty values and default markers

// The empty value of a type (text "", numbers 0, false, empty array). Enumerations that can be
// empty specialize this.
template <class T>
struct EmptyValue {
    static T get() { return T{}; }
};

struct CommonDefault {
    struct Empty {
        template <class T>
        static T defaultValue() {
            return EmptyValue<T>::get();
        }
    };
    struct Zero {
        template <class T>
        static T defaultValue() {
            return T{0};
        }
    };
    struct False {
        template <class T>
        static T defaultValue() {
            static_assert(std::is_same_v<T, bool>);
            return false;
        }
    };
    struct True {
        template <class T>
        static T defaultValue() {
            static_assert(std::is_same_v<T, bool>);
            return true;
        }
    };
};

// ---------------------------------------------------------------------------------------------
// Enumerations with wire values: specialize WireValues<E> with
//     static constexpr std::array values{std::pair{E::a, "a"}, ...};   (texts or integers)

template <class E>
struct WireValues;

template <class E>
concept WireEnum = std::is_enum_v<E> && requires {
    WireValues<E>::values;
};

template <WireEnum E>
using WireType = std::conditional_t<
    std::is_convertible_v<decltype(WireValues<E>::values[0].second), std::string_view>,
    std::string_view, std::int64_t>;

template <WireEnum E>
std::optional<E> fromWire(const WireType<E>& raw) {
    for (const auto& [e, w] : WireValues<E>::values) {
        if (WireType<E>(w) == raw) return e;
    }
    return std::nullopt;
}

template <WireEnum E>
WireType<E> toWire(E e) {
    for (const auto& [v, w] : WireValues<E>::values) {
        if (v == e) return WireType<E>(w);
    }
    return WireType<E>{};
}

// ---------------------------------------------------------------------------------------------
// Coders: strict decoding and plain encoding of one type.

template <class T, class Enable = void>
struct Coder;

template <class T>
concept Record = requires {
    T::jsonFields();
};

template <class T>
Result<T> decode(const Value& v) {
    return Coder<T>::decode(v);
}

template <class T>
Value encode(const T& v) {
    return Coder<T>::encode(v);
}

// A number as it is sent: a whole one as an integer (3512, not 3.512E3), any other as a double.
Value wholeOrDecimal(double number);

template <>
struct Coder<std::string> {
    static Result<std::string> decode(const Value& v);
    static Value encode(const std::string& s) { return Value(s); }
};

template <>
struct Coder<bool> {
    static Result<bool> decode(const Value& v);
    static Value encode(bool b) { return Value(b); }
};

template <>
struct Coder<double> {
    static Result<double> decode(const Value& v);
    static Value encode(double d) { return Value(d); }
};

template <>
struct Coder<std::int64_t> {
    static Result<std::int64_t> decode(const Value& v);
    static Value encode(std::int64_t i) { return Value(i); }
};

template <std::integral T>
requires(!std::is_same_v<T, bool> && !std::is_same_v<T, std::int64_t>) struct Coder<T> {
    static Result<T> decode(const Value& v) {
        auto wide = Coder<std::int64_t>::decode(v);
        if (!wide) return wide.error();
        if (*wide < std::numeric_limits<T>::min() || *wide > std::numeric_limits<T>::max()) {
            return makeError(DecodeErrorKind::dataCorrupted, "number out of range");
        }
        return static_cast<T>(*wide);
    }
    static Value encode(T i) { return Value(static_cast<std::int64_t>(i)); }
};

template <WireEnum E>
struct Coder<E> {
    static Result<E> decode(const Value& v) {
        if constexpr (std::is_same_v<WireType<E>, std::string_view>) {
            auto raw = Coder<std::string>::decode(v);
            if (!raw) return raw.error();
            if (auto e = fromWire<E>(*raw)) return *e;
            return makeError(DecodeErrorKind::dataCorrupted, "unknown value " + *raw);
        } else {
            auto raw = Coder<std::int64_t>::decode(v);
            if (!raw) return raw.error();
            if (auto e = fromWire<E>(*raw)) return *e;
            return makeError(DecodeErrorKind::dataCorrupted,
                             "unknown value " + std::to_string(*raw));
        }
    }
    static Value encode(E e) {
        if constexpr (std::is_same_v<WireType<E>, std::string_view>) {
            return Value(boost::json::string_view(toWire(e)));
        } else {
            return Value(toWire(e));
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Enumerations without wire values, written in the platform's keyed form: an object with one
// member, the case name, holding an empty object ({"latest":{}}). Specialize CaseNames<E> with
//     static constexpr std::array values{std::pair{E::a, "a"}, ...};
// Decoding counts only the keys that are case names; exactly one must be there, holding an object
// (whose members are ignored).

template <class E>
struct CaseNames;

template <class E>
concept KeyedEnum = std::is_enum_v<E> && requires {
    CaseNames<E>::values;
};

inline constexpr std::string_view kInvalidKeyCount = "Invalid number of keys found, expected one.";

template <KeyedEnum E>
struct Coder<E> {
    static Result<E> decode(const Value& v) {
        const auto* o = v.if_object();
        if (!o) {
            return makeError(
                v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                "expected an object");
        }
        std::optional<E> found;
        const Value* inner = nullptr;
        int count = 0;
        for (const auto& kv : *o) {
            for (const auto& [e, name] : CaseNames<E>::values) {
                if (std::string_view(kv.key()) == std::string_view(name)) {
                    ++count;
                    found = e;
                    inner = &kv.value();
                }
            }
        }
        if (count != 1) return makeError(DecodeErrorKind::typeMismatch, kInvalidKeyCount);
        if (!inner->is_object()) {
            return makeError(
                inner->is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                "expected an object");
        }
        return *found;
    }
    static Value encode(E e) {
        Object o;
        for (const auto& [v, name] : CaseNames<E>::values) {
            if (v == e) o[name] = Object{};
        }
        return o;
    }
};

template <class T>
struct Coder<std::optional<T>> {
    static Result<std::optional<T>> decode(const Value& v) {
        if (v.is_null()) return std::optional<T>{};
        auto r = Coder<T>::decode(v);
        if (!r) return r.error();
        return std::optional<T>(std::move(*r));
    }
    static Value encode(const std::optional<T>& o) {
        return o ? Coder<T>::encode(*o) : Value(nullptr);
    }
};

template <class T>
struct Coder<std::vector<T>> {
    static Result<std::vector<T>> decode(const Value& v) {
        const auto* a = v.if_array();
        if (!a)
            return makeError(
                v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                "expected an array");
        std::vector<T> out;
        out.reserve(a->size());
        for (const auto& e : *a) {
            auto r = Coder<T>::decode(e);
            if (!r) return r.error();
            out.push_back(std::move(*r));
        }
        return out;
    }
    static Value encode(const std::vector<T>& list) {
        Array a;
        a.reserve(list.size());
        for (const auto& e : list) a.push_back(Coder<T>::encode(e));
        return a;
    }
};

// Map keys as JSON member names: texts as they are, integers as their decimal text ("0", "4");
// a member name that is no integer fails a map with integer keys.
template <class K>
struct MapKey;

template <>
struct MapKey<std::string> {
    static std::optional<std::string> fromName(std::string_view name) { return std::string(name); }
    static std::string name(const std::string& key) { return key; }
};

template <>
struct MapKey<std::int64_t> {
    static std::optional<std::int64_t> fromName(std::string_view name);
    static std::string name(std::int64_t key) { return std::to_string(key); }
};

template <class K, class T>
requires requires {
    MapKey<K>::fromName(std::string_view());
}
struct Coder<std::map<K, T>> {
    static Result<std::map<K, T>> decode(const Value& v) {
        const auto* o = v.if_object();
        if (!o)
            return makeError(
                v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                "expected an object");
        std::map<K, T> out;
        for (const auto& kv : *o) {
            auto key = MapKey<K>::fromName(kv.key());
            if (!key) {
                return makeError(DecodeErrorKind::typeMismatch,
                                 "expected an integer key, found " + std::string(kv.key()));
            }
            auto r = Coder<T>::decode(kv.value());
            if (!r) return r.error();
            out.emplace(std::move(*key), std::move(*r));
        }
        return out;
    }
    static Value encode(const std::map<K, T>& map) {
        Object o;
        for (const auto& [k, e] : map) o[MapKey<K>::name(k)] = Coder<T>::encode(e);
        return o;
    }
};

template <>
struct Coder<Value> {
    static Result<Value> decode(const Value& v) { return v; }
    static Value encode(const Value& v) { return v; }
};

// ---------------------------------------------------------------------------------------------
// Lenient decoding (FlexValue / FlexNull)

namespace detail {

std::optional<std::string> convertToText(const Value& v);
std::optional<std::int64_t> convertToInt64(const Value& v);
std::optional<double> convertToDouble(const Value& v);
std::optional<bool> convertToBool(const Value& v);

}  // namespace detail

// The value of a lenient field, or nothing: a missing value or JSON null gives nothing; a value of
// another kind goes through the scalar conversions; anything else that fails gives nothing.
template <class T>
std::optional<T> decodeLenient(const Value* v) {
    if (!v || v->is_null()) return std::nullopt;
    auto r = Coder<T>::decode(*v);
    if (r) return std::move(*r);
    if (!isTypeMismatch(r.error())) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        return detail::convertToText(*v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return detail::convertToBool(*v);
    } else if constexpr (std::is_same_v<T, double>) {
        return detail::convertToDouble(*v);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return detail::convertToInt64(*v);
    } else if constexpr (std::is_integral_v<T>) {
        auto wide = detail::convertToInt64(*v);
        if (!wide || *wide < std::numeric_limits<T>::min() ||
            *wide > std::numeric_limits<T>::max()) {
            return std::nullopt;
        }
        return static_cast<T>(*wide);
    } else {
        return std::nullopt;  // enumerations, arrays, records and maps are not converted
    }
}

// A lenient field with a default chosen by its marker.
template <class T, class M = CommonDefault::Empty>
struct FlexValue {
    T wrappedValue = M::template defaultValue<T>();
};

// A lenient field that holds no value when the data does not give one.
template <class T>
struct FlexNull {
    std::optional<T> wrappedValue;
};

template <class T, class M>
struct Coder<FlexValue<T, M>> {
    static Result<FlexValue<T, M>> decode(const Value& v) {
        FlexValue<T, M> out;
        if (auto r = decodeLenient<T>(&v)) out.wrappedValue = std::move(*r);
        return out;
    }
    static Value encode(const FlexValue<T, M>& f) { return Coder<T>::encode(f.wrappedValue); }
};

template <class T>
struct Coder<FlexNull<T>> {
    static Result<FlexNull<T>> decode(const Value& v) { return FlexNull<T>{decodeLenient<T>(&v)}; }
    static Value encode(const FlexNull<T>& f) {
        return f.wrappedValue ? Coder<T>::encode(*f.wrappedValue) : Value(nullptr);
    }
};

// ---------------------------------------------------------------------------------------------
// Field descriptors

template <class C, class M>
struct RequiredField {
    std::string_view key;
    M C::*member;
};

template <class C, class M>
struct OptionalField {
    std::string_view key;
    std::optional<M> C::*member;
};

template <class C, class M, class Marker>
struct FlexField {
    std::string_view key;
    M C::*member;
};

template <class C, class M>
struct FlexNullField {
    std::string_view key;
    std::optional<M> C::*member;
};

template <class C, class M>
constexpr RequiredField<C, M> required(std::string_view key, M C::*member) {
    return {key, member};
}

template <class C, class M>
constexpr OptionalField<C, M> optional(std::string_view key, std::optional<M> C::*member) {
    return {key, member};
}

template <class Marker = CommonDefault::Empty, class C, class M>
constexpr FlexField<C, M, Marker> flex(std::string_view key, M C::*member) {
    return {key, member};
}

template <class C, class M>
constexpr FlexNullField<C, M> flexNull(std::string_view key, std::optional<M> C::*member) {
    return {key, member};
}

// Where a stored record keeps a field in its table row when that is not the column named by the
// wire key (db/row_codec.h reads this); decoding and encoding go by the wrapped field alone.
enum class ColumnStorage {
    value,  // the field's value
    flag,   // an integer field as 0 or 1: 1 exactly when the value is 1
    none,   // no column
};

template <class F>
struct ColumnField {
    F field;
    std::string_view column;
    ColumnStorage storage;
};

// The field `f` in the column `name`.
template <class F>
constexpr ColumnField<F> column(std::string_view name, F f,
                                ColumnStorage storage = ColumnStorage::value) {
    return {f, name, storage};
}

// The field `f` without a column.
template <class F>
constexpr ColumnField<F> notStored(F f) {
    return {f, {}, ColumnStorage::none};
}

template <class... F>
constexpr std::tuple<F...> fields(F... f) {
    return {f...};
}

namespace detail {

inline const Value* find(const Object& o, std::string_view key) {
    return o.if_contains(key);
}

Error withKey(const Error& e, std::string_view key);

// The wire key of a field.
template <class F>
constexpr std::string_view keyOf(const F& f) {
    return f.key;
}
template <class F>
constexpr std::string_view keyOf(const ColumnField<F>& f) {
    return f.field.key;
}

// A value of exactly the member's kind straight into the member (a text reusing the member's
// capacity); false for anything that needs the coder.
template <class M>
bool assignDirectly(M& member, const Value& v) {
    if constexpr (std::is_same_v<M, std::string>) {
        if (const auto* s = v.if_string()) {
            member.assign(s->data(), s->size());
            return true;
        }
    } else if constexpr (std::is_same_v<M, double>) {
        if (const auto* d = v.if_double()) {
            member = *d;
            return true;
        }
    } else if constexpr (std::is_same_v<M, std::int64_t>) {
        if (const auto* i = v.if_int64()) {
            member = *i;
            return true;
        }
    }
    return false;
}

// Each decodeField reads one field from its value `v` (null when the key is absent) and writes
// the member; false, with `error` set, when the record fails.
template <class C, class M>
bool decodeField(const Value* v, C& out, const RequiredField<C, M>& f, Error& error) {
    if (!v) {
        error = makeError(DecodeErrorKind::keyNotFound, f.key);
        return false;
    }
    if (v->is_null()) {
        error = makeError(DecodeErrorKind::valueNotFound, f.key);
        return false;
    }
    if (assignDirectly(out.*f.member, *v)) return true;
    auto r = Coder<M>::decode(*v);
    if (!r) {
        error = withKey(r.error(), f.key);
        return false;
    }
    out.*f.member = std::move(*r);
    return true;
}

template <class C, class M>
bool decodeField(const Value* v, C& out, const OptionalField<C, M>& f, Error& error) {
    if (!v || v->is_null()) {
        out.*f.member = std::nullopt;
        return true;
    }
    auto r = Coder<M>::decode(*v);
    if (!r) {
        error = withKey(r.error(), f.key);
        return false;
    }
    out.*f.member = std::move(*r);
    return true;
}

template <class C, class M, class Marker>
bool decodeField(const Value* v, C& out, const FlexField<C, M, Marker>& f, Error&) {
    if (v && assignDirectly(out.*f.member, *v)) return true;
    auto r = decodeLenient<M>(v);
    out.*f.member = r ? std::move(*r) : Marker::template defaultValue<M>();
    return true;
}

template <class C, class M>
bool decodeField(const Value* v, C& out, const FlexNullField<C, M>& f, Error&) {
    out.*f.member = decodeLenient<M>(v);
    return true;
}

template <class C, class F>
bool decodeField(const Value* v, C& out, const ColumnField<F>& f, Error& error) {
    return decodeField(v, out, f.field, error);
}

template <class C, class M>
void encodeField(Object& o, const C& in, const RequiredField<C, M>& f) {
    o[f.key] = Coder<M>::encode(in.*f.member);
}

template <class C, class M>
void encodeField(Object& o, const C& in, const OptionalField<C, M>& f) {
    if (const auto& v = in.*f.member) o[f.key] = Coder<M>::encode(*v);
}

template <class C, class M, class Marker>
void encodeField(Object& o, const C& in, const FlexField<C, M, Marker>& f) {
    o[f.key] = Coder<M>::encode(in.*f.member);
}

template <class C, class M>
void encodeField(Object& o, const C& in, const FlexNullField<C, M>& f) {
    const auto& v = in.*f.member;
    o[f.key] = v ? Coder<M>::encode(*v) : Value(nullptr);
}

template <class C, class F>
void encodeField(Object& o, const C& in, const ColumnField<F>& f) {
    encodeField(o, in, f.field);
}

}  // namespace detail

template <Record T>
struct Coder<T> {
    static Result<T> decode(const Value& v) {
        const auto* o = v.if_object();
        if (!o) {
            return makeError(
                v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                "expected an object");
        }
        T out{};
        Error error;
        bool ok = std::apply(
            [&](const auto&... f) {
                return (detail::decodeField(detail::find(*o, detail::keyOf(f)), out, f, error) &&
                        ...);
            },
            T::jsonFields());
        if (!ok) return error;
        return out;
    }

    static Value encode(const T& in) {
        Object o;
        std::apply([&](const auto&... f) { (detail::encodeField(o, in, f), ...); },
                   T::jsonFields());
        return o;
    }
};

}  // namespace fc::json
