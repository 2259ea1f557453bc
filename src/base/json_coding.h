#pragma once

// Small conveniences over the record codec: JSON text of a record, records from text or from a
// JSON value, and deep copies by a round trip through JSON.

#include <optional>
#include <string>
#include <string_view>

#include "base/diagnostics.h"
#include "base/json_codec.h"

namespace fc {

// The JSON text of a value; nothing when it holds a number or text JSON cannot carry.
template <class T>
std::optional<std::string> encodedData(const T& value) {
    auto text = json::serialize(json::encode(value));
    if (!text) return std::nullopt;
    return std::move(*text);
}

// The value as a JSON value, as it would read back from its text.
template <class T>
std::optional<json::Value> encodedJSONObject(const T& value) {
    auto v = json::encode(value);
    if (!json::serialize(v)) return std::nullopt;
    return v;
}

// A T decoded from JSON text.
template <class T>
std::optional<T> decodeJSON(std::string_view data) {
    auto v = json::parse(data);
    if (!v) return std::nullopt;
    auto r = json::decode<T>(*v);
    if (!r) return std::nullopt;
    return std::move(*r);
}

// A T decoded from a JSON value given as an object or an array, or from a text holding JSON.
// Anything else gives nothing.
template <class T>
std::optional<T> decodeJSON(const json::Value* value) {
    if (!value) return std::nullopt;
    if (const auto* text = value->if_string()) return decodeJSON<T>(std::string_view(*text));
    if (!value->is_object() && !value->is_array()) return std::nullopt;
    auto r = json::decode<T>(*value);
    if (!r) return std::nullopt;
    return std::move(*r);
}

// An independent copy of a record with the same encoded content; nothing, and one reported error
// (the log's error line once it runs), when the record cannot make the round trip.
template <class T>
std::optional<T> deepCopy(const T& record) {
    auto text = json::serialize(json::encode(record));
    if (!text) {
        reportError(text.error().description());
        return std::nullopt;
    }
    auto v = json::parse(*text);
    auto r = v ? json::decode<T>(*v) : Result<T>(v.error());
    if (!r) {
        reportError(r.error().description());
        return std::nullopt;
    }
    return std::move(*r);
}

}  // namespace fc
