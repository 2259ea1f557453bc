#pragma once

#include <string>

namespace broker::testing {

// Reads the digits back from a captcha picture (a PNG data URI) as the broker draws them: "?"
// for a cell that shows no digit; empty when the picture is no valid PNG (a CRC or the
// compressed data wrong).
std::string readCaptcha(const std::string& dataUri);

}  // namespace broker::testing
