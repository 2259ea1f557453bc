#pragma once

#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace broker {

// Checks of what a user sends about themselves: each gives the refusal's text, or nothing when
// the field holds what it should.

// "realName", "idCard", "idCardFrontFile" and "idCardBackFile" of a real-name record.
std::optional<std::string> realNameRefusal(const boost::json::object& body);
// "bankCard", "bankName" and "bankBranch" of a bank card.
std::optional<std::string> bankCardRefusal(const boost::json::object& body);

// A mainland ID-card number: 17 digits and the check character of ISO 7064 MOD 11-2 ("X" for
// 10; a lower-case "x" is taken too).
bool isIdCardNumber(std::string_view text);
// A picture as a data URI whose declared type is the one its bytes are and whose bytes are a
// whole picture of that type: "data:image/jpeg;base64," before a JPEG, "data:image/png;base64,"
// before a PNG.
bool isPhotoDataUri(std::string_view uri);

}  // namespace broker
