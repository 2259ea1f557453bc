#pragma once

// The picture of a login captcha, read from the data URI the server sends
// ("data:image/<type>;base64,<bytes>").

#include <QtGui/qimage.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "net/session_operations.h"

namespace fc {

// A captcha picture holds at most this much image data, and this many pixels a side.
inline constexpr std::size_t kCaptchaMaxBytes = 512 * 1024;
inline constexpr int kCaptchaMaxSide = 1024;

// The picture of `captcha`; nothing when its text is empty, is no Base64, or holds no picture
// within the limits above.
std::optional<QImage> captchaPicture(const ImageCaptcha& captcha);

// The Base64 part of a captcha text: a leading "data:image/<word>;base64," taken away (a <word>
// of letters, digits and '_'), then every character outside the Base64 alphabet skipped.
std::string captchaBase64Part(std::string_view imageCode);

}  // namespace fc
