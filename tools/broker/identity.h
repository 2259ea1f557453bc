#pragma once

#include <boost/json/object.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace broker {

// Checks of what a user sends about themselves: each gives the refusal's text, or nothing when
// the field holds what it should.

// "realName", "idCard", "idCardFrontFile" and "idCardBackFile" of a real-name record; `today` is
// the market's date, after which no one is born.
std::optional<std::string> realNameRefusal(const boost::json::object& body,
                                           std::chrono::year_month_day today);
// "bankCard", "bankName" and "bankBranch" of a bank card.
std::optional<std::string> bankCardRefusal(const boost::json::object& body);
// A name or bank text that a check above passed, as it is kept: without blanks around it.
std::string keptText(const boost::json::object& body, std::string_view key);

// A mainland ID-card number: 17 digits and the check character of ISO 7064 MOD 11-2 ("X" for
// 10; a lower-case "x" is taken too), a region of a province and a birth date up to `today`.
bool isIdCardNumber(std::string_view text, std::chrono::year_month_day today);
// A picture as a data URI whose declared type is the one its bytes are and whose bytes are a
// whole picture of that type: "data:image/jpeg;base64," before a JPEG, "data:image/png;base64,"
// before a PNG.
bool isPhotoDataUri(std::string_view uri);
// A whole PNG or JPEG of at most 10000 pixels a side; a PNG's image data inflates to no more
// than ten times the compressed data its stream uses (padding after the stream or after the end
// chunk does not count). `inflatedBytes`, when given, tells how much of a PNG was inflated.
bool isPng(std::string_view bytes, std::uint64_t* inflatedBytes = nullptr);
bool isJpeg(std::string_view bytes);

}  // namespace broker
