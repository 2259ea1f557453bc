#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

using Bytes = std::vector<std::uint8_t>;

// A bitmap: `pixels` holds width × height pixels of 4 bytes (red, green, blue, alpha, not
// premultiplied), row by row from the top, without padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // True when the size is positive and `pixels` holds exactly the pixels it needs.
    bool isValid() const;

    // The image as a JPEG file at `quality` 0...1 (0 the smallest, 1 the best); alpha is
    // dropped. Nothing when the image is not valid or cannot be encoded.
    std::optional<Bytes> jpegData(double quality) const;

    // JPEG data of no more than `maxMB` megabytes where the image allows, preferably no less
    // than `maxMB - toleranceMB` (see compressWithin). Nothing when the image cannot be encoded.
    std::optional<Bytes> compressed(double maxMB, double toleranceMB) const;
};

// Encodes at a quality from 0 to 1.
using JpegEncoder = std::function<std::optional<Bytes>(double quality)>;

// Searches for a quality whose data lies in the window [maxBytes - toleranceBytes, maxBytes]:
// full quality when that is already below maxBytes, else 0.5 and then twelve bisection steps;
// when none lands in the window, the data at the highest quality seen below the window (or at
// 0 when there was none). At most 15 encodings; nothing when the full-quality or the final
// encoding fails, and a failure during the search ends the search.
std::optional<Bytes> compressWithin(const JpegEncoder& encode, std::size_t maxBytes,
                                    std::size_t toleranceBytes);

}  // namespace ui
