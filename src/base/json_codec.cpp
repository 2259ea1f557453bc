/*
 * Turns JSON values into text and single JSON scalars into C++ values, reporting failure through
 * Result errors or an empty optional. The strict Coder functions split failures into null, wrong
 * kind and a number that does not fit. The convertTo functions are a second attempt: decodeLenient
 * in the header calls them only after a typeMismatch, so the kind chosen here decides whether a
 * conversion is tried. Writing checks the whole tree first and then appends to one string.
 */
#include "base/json_codec.h"

#include <locale.h>

#include <boost/json/serialize.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/utf8.h"

namespace fc::json {

namespace {

std::string_view prefix(DecodeErrorKind kind) {
    switch (kind) {
        case DecodeErrorKind::typeMismatch:
            return "数据类型错误：";
        case DecodeErrorKind::valueNotFound:
            return "找不到value：";
        case DecodeErrorKind::keyNotFound:
            return "找不到Key：";
        case DecodeErrorKind::dataCorrupted:
            return "Json格式错误:";
        case DecodeErrorKind::invalidValue:
            return "Json格式错误:";
    }
    return "Decode出现未知异常";
}

// True when JSON can carry the value as it stands: every number finite, every text and member
// name UTF-8 (the parser refuses other bytes, so such a text would not read back).
bool isWritable(const Value& v) {
    switch (v.kind()) {
        case boost::json::kind::double_:
            return std::isfinite(v.get_double());
        case boost::json::kind::string:
            return isValidUtf8(v.get_string());
        case boost::json::kind::array:
            for (const auto& e : v.get_array()) {
                if (!isWritable(e)) return false;
            }
            return true;
        case boost::json::kind::object:
            for (const auto& kv : v.get_object()) {
                if (!isValidUtf8(kv.key()) || !isWritable(kv.value())) return false;
            }
            return true;
        default:
            return true;
    }
}

locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

}  // namespace

// The numeric value of the kind becomes the error code, which isTypeMismatch compares later, so
// renumbering the enum changes the codes callers see.
Error makeError(DecodeErrorKind kind, std::string_view context) {
    std::string message(prefix(kind));
    message += context;
    return Error{std::string(kErrorDomain), static_cast<int>(kind), std::move(message)};
}

Value wholeOrDecimal(double number) {
    // Below 9e15 a whole double is inside the range where doubles hold each integer exactly, so
    // the cast loses nothing. NaN fails the first test and infinity the second, and both stay
    // doubles.
    if (std::trunc(number) == number && std::abs(number) < 9e15)
        return static_cast<std::int64_t>(number);
    return number;
}

bool isTypeMismatch(const Error& e) {
    return e.domain == kErrorDomain && e.code == static_cast<int>(DecodeErrorKind::typeMismatch);
}

// parse() is in json_reader.cpp, beside the reader that shares its exact number reading.

namespace {

// Recurses through objects and arrays, appending to out. Expects a tree that isWritable accepted,
// since a non-finite double would come out as nan or inf.
void write(std::string& out, const Value& v) {
    switch (v.kind()) {
        case boost::json::kind::object: {
            out += '{';
            bool first = true;
            for (const auto& kv : v.get_object()) {
                if (!first) out += ',';
                first = false;
                out += boost::json::serialize(boost::json::string_view(kv.key()));
                out += ':';
                write(out, kv.value());
            }
            out += '}';
            break;
        }
        case boost::json::kind::array: {
            out += '[';
            bool first = true;
            for (const auto& e : v.get_array()) {
                if (!first) out += ',';
                first = false;
                write(out, e);
            }
            out += ']';
            break;
        }
        case boost::json::kind::double_: {
            // Doubles are written as people write them: 2.5, 100, 1e-07.
            double d = v.get_double();
            // Under 2^53 a whole double converts exactly to an integer, so 100.0 is written as
            // 100; larger ones, and fractions such as 2.5, take doubleText.
            if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
                out += std::to_string(static_cast<std::int64_t>(d));
            } else {
                out += doubleText(d);
            }
            break;
        }
        default:
            out += boost::json::serialize(v);
            break;
    }
}

}  // namespace

Result<std::string> serialize(const Value& v) {
    // Checked before any output, so a bad value deep in the tree yields an error and no partial
    // text.
    if (!isWritable(v)) {
        return makeError(DecodeErrorKind::invalidValue, "a number or text that JSON cannot carry");
    }
    std::string out;
    write(out, v);
    return out;
}

std::optional<std::int64_t> readInt64(const Value& v) {
    switch (v.kind()) {
        case boost::json::kind::int64:
            return v.get_int64();
        case boost::json::kind::uint64:
            if (v.get_uint64() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(v.get_uint64());
        case boost::json::kind::double_: {
            double d = v.get_double();
            // 2^63 itself is out of range; every double below it that is integral fits.
            if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
                d >= 9223372036854775808.0) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(d);
        }
        default:
            return std::nullopt;
    }
}

std::string doubleText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    // Both zeros compare equal to 0, so the sign bit has to tell them apart.
    if (d == 0) return std::signbit(d) ? "-0.0" : "0.0";
    // Shortest round-trip digits, laid out positionally down to 0.0001 and up to 2^54, and in
    // exponent form beyond.
    char buf[64];
    // The scientific form splits cleanly: 1234.5 becomes 1.2345e+03, which gives the digits 12345
    // and the exponent 3.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, end);
    auto ePos = sci.find('e');
    int exponent = std::atoi(sci.c_str() + ePos + 1);
    bool negative = sci[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (sci[i] != '.') digits.push_back(sci[i]);
    }
    std::string out = negative ? "-" : "";
    // 1e-07 has exponent -7 and the single digit 1, so no point is written and the exponent is
    // padded to two digits.
    if (exponent < -4 || std::fabs(d) > 18014398509481984.0) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        int mag = std::abs(exponent);
        if (mag < 10) out += '0';
        out += std::to_string(mag);
        return out;
    }
    // 0.00025 has digits 25 and exponent -4, which puts three zeros after the point.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    auto intDigits = static_cast<std::size_t>(exponent + 1);
    // 100 arrives as digit 1 with exponent 2, so two zeros fill the three integer places and .0 is
    // added.
    if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
        out += ".0";
    } else {
        out.append(digits, 0, intDigits);
        out += '.';
        out.append(digits, intDigits);
    }
    return out;
}

// The whole name must be consumed, so an empty name, 4x, +4 or a number outside int64 gives
// nothing. Leading zeros are accepted: 04 and 4 both read as 4.
std::optional<std::int64_t> MapKey<std::int64_t>::fromName(std::string_view name) {
    std::int64_t key = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), key);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return key;
}

Result<std::string> Coder<std::string>::decode(const Value& v) {
    if (const auto* s = v.if_string()) return std::string(*s);
    return makeError(v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                     "expected a text");
}

Result<bool> Coder<bool>::decode(const Value& v) {
    if (const auto* b = v.if_bool()) return *b;
    return makeError(v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                     "expected a boolean");
}

Result<double> Coder<double>::decode(const Value& v) {
    switch (v.kind()) {
        case boost::json::kind::double_:
            return v.get_double();
        case boost::json::kind::int64:
            return static_cast<double>(v.get_int64());
        case boost::json::kind::uint64:
            return static_cast<double>(v.get_uint64());
        default:
            return makeError(
                v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
                "expected a number");
    }
}

// A fraction such as 2.5 is a number, so it fails as dataCorrupted and not as typeMismatch. A flex
// integer field therefore takes its default for 2.5 without trying convertToInt64.
Result<std::int64_t> Coder<std::int64_t>::decode(const Value& v) {
    if (!v.is_number()) {
        return makeError(
            v.is_null() ? DecodeErrorKind::valueNotFound : DecodeErrorKind::typeMismatch,
            "expected an integer");
    }
    if (auto i = readInt64(v)) return *i;
    return makeError(DecodeErrorKind::dataCorrupted, "number does not fit an integer");
}

namespace detail {

// Integers are tried first, so 3.0 gives 3 and 2.5 goes on to doubleText. An unsigned value above
// the int64 range also ends there and is written as a double.
std::optional<std::string> convertToText(const Value& v) {
    if (v.is_bool()) return std::nullopt;
    if (auto i = readInt64(v)) return std::to_string(*i);
    if (v.is_number()) return doubleText(v.to_number<double>());
    return std::nullopt;
}

std::optional<std::int64_t> convertToInt64(const Value& v) {
    if (const auto* s = v.if_string()) {
        std::string_view text = *s;
        std::size_t start = 0;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) start = 1;
        // Refuses an empty text and a lone sign; past this point text[0] exists, which the sign
        // test below relies on.
        if (start == text.size()) return std::nullopt;
        for (std::size_t i = start; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
        }
        std::int64_t out = 0;
        // from_chars takes a minus sign but not a plus sign.
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), out);
        if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
        return out;
    }
    if (const auto* b = v.if_bool()) return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<double> convertToDouble(const Value& v) {
    const auto* s = v.if_string();
    if (!s || s->empty()) return std::nullopt;
    std::string text(*s);  // strtod needs a terminated text
    // strtod skips leading white space by itself, so it has to be refused here; trailing
    // characters are caught by the end check.
    switch (text[0]) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
            return std::nullopt;
        default:
            break;
    }
    if (text.find('\0') != std::string::npos) return std::nullopt;
    char* end = nullptr;
    // The fixed C locale keeps the dot as decimal point whatever locale the program has set.
    double d = strtod_l(text.c_str(), &end, cLocale());
    if (end != text.c_str() + text.size()) return std::nullopt;
    return d;
}

// Only 1 is true; 0, 2 and -1 are false, while a fraction or a text gives nothing.
std::optional<bool> convertToBool(const Value& v) {
    if (v.is_bool()) return std::nullopt;
    if (auto i = readInt64(v)) return *i == 1;
    return std::nullopt;
}

// Copies the error and changes only its message, so isTypeMismatch answers the same afterwards.
// Nested records add their keys from the inside out: expected a text (name) (user).
Error withKey(const Error& e, std::string_view key) {
    Error out = e;
    out.message += " (";
    out.message += key;
    out.message += ")";
    return out;
}

}  // namespace detail

}  // namespace fc::json
