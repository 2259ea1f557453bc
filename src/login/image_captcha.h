#pragma once

// The login captcha as "/getCaptchaImageCode" sends it: an identifier and the picture as a data
// URI ("data:image/<type>;base64,<bytes>").

#include <QtGui/qimage.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/json_codec.h"

namespace fc {

struct ImageCaptcha {
    std::string imageId;
    std::string imageCode;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("imageId", &ImageCaptcha::imageId),
                      flex("imageCode", &ImageCaptcha::imageCode));
    }

    // The picture; nothing when the text is empty, is no Base64, or holds no picture within
    // the limits a captcha keeps (kMaxBytes of image data, kMaxSide pixels a side).
    std::optional<QImage> image() const;

    static constexpr std::size_t kMaxBytes = 512 * 1024;
    static constexpr int kMaxSide = 1024;
};

// The Base64 part of a captcha text: a leading "data:image/<word>;base64," taken away (a <word>
// of letters, digits and '_'), then every character outside the Base64 alphabet skipped.
std::string captchaBase64Part(std::string_view imageCode);

}  // namespace fc
