/*
 * Turns a captcha's text into a picture in stages: cut the prefix, drop stray characters, decode
 * the Base64, then let Qt read the image from memory. Each limit is checked before the step it
 * guards, the text length before decoding and the picture's sides before its pixels are read. A
 * failure at any stage gives nullopt.
 */
#include "login/image_captcha.h"

#include <QtCore/qbuffer.h>
#include <QtGui/qimagereader.h>

#include "base/base64.h"

namespace fc {

namespace {

bool isWordChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBase64Char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

// The length of a leading "data:image/<word>;base64,", or 0.
std::size_t prefixLength(std::string_view text) {
    constexpr std::string_view head = "data:image/";
    constexpr std::string_view tail = ";base64,";
    if (!text.starts_with(head)) return 0;
    std::size_t i = head.size();
    const std::size_t wordStart = i;
    while (i < text.size() && isWordChar(static_cast<unsigned char>(text[i]))) ++i;
    // At least one word character is required: "data:image/png;base64," gives 11 + 3 + 8 = 22,
    // while "data:image/svg+xml;base64," gives 0 because '+' ends the word.
    if (i == wordStart || !text.substr(i).starts_with(tail)) return 0;
    return i + tail.size();
}

}  // namespace

std::string captchaBase64Part(std::string_view imageCode) {
    imageCode.remove_prefix(prefixLength(imageCode));
    std::string out;
    out.reserve(imageCode.size());
    for (char ch : imageCode) {
        if (isBase64Char(static_cast<unsigned char>(ch))) out.push_back(ch);
    }
    return out;
}

std::optional<QImage> captchaPicture(const ImageCaptcha& captcha) {
    if (captcha.imageCode.empty()) return std::nullopt;
    const std::string text = captchaBase64Part(captcha.imageCode);
    // The Base64 length of kCaptchaMaxBytes, rounded up to whole groups of four: (524288 + 2) / 3
    // * 4 = 699052 characters.
    if (text.size() > (kCaptchaMaxBytes + 2) / 3 * 4) return std::nullopt;
    auto bytes = base64DecodeToString(text);
    if (!bytes || bytes->empty()) return std::nullopt;
    QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
    // The buffer reads `data` in place, so `data` must outlive the reader.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kCaptchaMaxSide || size.height() > kCaptchaMaxSide)
        return std::nullopt;
    QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    return picture;
}

}  // namespace fc
