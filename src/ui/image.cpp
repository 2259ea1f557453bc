/*
 * Checks raw RGBA pixels and turns them into JPEG data, if wanted within a size limit.
 * Image::compressed converts megabytes to bytes and hands jpegData as the encoder to
 * compressWithin, which searches for a fitting quality by halving and knows nothing of images
 * itself.
 */
#include "ui/image.h"

#include <QtCore/qbuffer.h>
#include <QtGui/qimage.h>
#include <QtGui/qimagewriter.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ui {

namespace {

// The JPEG format cannot hold a side longer than this.
constexpr int kMaxJpegSide = 65500;

// Megabytes as a whole number of bytes; nothing sensible below 0 or for a non-number.
std::size_t wholeBytes(double megabytes) {
    double bytes = megabytes * 1024.0 * 1024.0;
    if (!(bytes > 0)) return 0;
    // The limit rounds up to a power of two as a double, so equality must be caught too; casting
    // that value would be undefined.
    if (bytes >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
        return std::numeric_limits<std::size_t>::max();
    }
    return static_cast<std::size_t>(bytes);
}

}  // namespace

bool Image::isValid() const {
    if (width <= 0 || height <= 0) return false;
    // At most 2^62 pixels: the product cannot overflow.
    const std::uint64_t count =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // The remainder is tested first because the division would hide stray bytes: 17 bytes would
    // pass as a 2 by 2 image.
    return pixels.size() % 4 == 0 && pixels.size() / 4 == count;
}

std::optional<Bytes> Image::jpegData(double quality) const {
    if (!isValid() || std::isnan(quality)) return std::nullopt;
    // 0...1 onto the encoder's 1...100.
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
    q = std::max(q, 1);

    if (width > kMaxJpegSide || height > kMaxJpegSide) return std::nullopt;

    // Wraps the pixels without copying them, so they must stay unchanged until the conversion
    // below is done.
    const QImage rgba(pixels.data(), width, height, static_cast<qsizetype>(width) * 4,
                      QImage::Format_RGBA8888);
    const QImage rgb = rgba.convertToFormat(QImage::Format_RGB888);  // alpha is dropped
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(q);
    if (rgb.isNull() || !writer.write(rgb)) return std::nullopt;
    return Bytes(encoded.begin(), encoded.end());
}

std::optional<Bytes> Image::compressed(double maxMB, double toleranceMB) const {
    return compressWithin([this](double quality) { return jpegData(quality); }, wholeBytes(maxMB),
                          wholeBytes(toleranceMB));
}

std::optional<Bytes> compressWithin(const JpegEncoder& encode, std::size_t maxBytes,
                                    std::size_t toleranceBytes) {
    const std::size_t lowerBound = maxBytes > toleranceBytes ? maxBytes - toleranceBytes : 0;

    std::optional<Bytes> data = encode(1.0);
    if (!data) return std::nullopt;
    if (data->size() < maxBytes) return data;

    double low = 0.0;
    double high = 1.0;
    double quality = 0.5;
    data = encode(quality);
    // Tries at most 13 midpoints. With a limit of 1000 and a tolerance of 100, 700 bytes at 0.5
    // leads to 0.75, 1200 bytes there to 0.625, and 950 bytes is accepted. A failed encode ends
    // the search early. If no try fell below the window, low is still 0.0 and the lowest quality
    // is returned whatever its size.
    for (int stepsLeft = 12; data; --stepsLeft) {
        if (data->size() < lowerBound) {
            low = quality;
        } else {
            high = quality;
            if (data->size() <= maxBytes) return data;
        }
        if (stepsLeft == 0) break;
        quality = (low + high) / 2;
        data = encode(quality);
    }
    // Not in the window: the best quality that stayed below it.
    return encode(low);
}

}  // namespace ui
