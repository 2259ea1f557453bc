#include "ui/image.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ui {

namespace {

// libjpeg reports errors by calling error_exit, which must not return; we jump back instead
// of letting it end the process.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void stayQuiet(j_common_ptr) {}

// Collects the encoded bytes in a vector that grows as libjpeg fills it.
struct Destination {
    jpeg_destination_mgr base;
    Bytes bytes;
};

constexpr std::size_t kChunk = 64 * 1024;

void startOutput(j_compress_ptr info) {
    auto* d = reinterpret_cast<Destination*>(info->dest);
    d->bytes.resize(kChunk);
    d->base.next_output_byte = d->bytes.data();
    d->base.free_in_buffer = d->bytes.size();
}

boolean growOutput(j_compress_ptr info) {
    // Called when the buffer is full; libjpeg ignores free_in_buffer here and takes it as all used.
    auto* d = reinterpret_cast<Destination*>(info->dest);
    const std::size_t used = d->bytes.size();
    d->bytes.resize(used * 2);
    d->base.next_output_byte = d->bytes.data() + used;
    d->base.free_in_buffer = d->bytes.size() - used;
    return TRUE;
}

void endOutput(j_compress_ptr info) {
    auto* d = reinterpret_cast<Destination*>(info->dest);
    d->bytes.resize(d->bytes.size() - d->base.free_in_buffer);
}

struct Compression {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    Destination destination{};
};

// Runs libjpeg; everything it touches lives in `c`, outside this frame, so a jump out of a
// libjpeg call leaves nothing behind here.
bool encodeInto(Compression& c, const Image& image, int quality) {
    c.info.err = jpeg_std_error(&c.errors.base);
    c.errors.base.error_exit = jumpOut;
    c.errors.base.output_message = stayQuiet;
    if (setjmp(c.errors.jump)) return false;

    jpeg_create_compress(&c.info);
    c.destination.base.init_destination = startOutput;
    c.destination.base.empty_output_buffer = growOutput;
    c.destination.base.term_destination = endOutput;
    c.info.dest = &c.destination.base;
    c.info.image_width = static_cast<JDIMENSION>(image.width);
    c.info.image_height = static_cast<JDIMENSION>(image.height);
    c.info.input_components = 4;
    c.info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    jpeg_start_compress(&c.info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    while (c.info.next_scanline < c.info.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPLE*>(image.pixels.data() + c.info.next_scanline * stride);
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

// Megabytes as a whole number of bytes; nothing sensible below 0 or for a non-number.
std::size_t wholeBytes(double megabytes) {
    double bytes = megabytes * 1024.0 * 1024.0;
    if (!(bytes > 0)) return 0;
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
    return pixels.size() % 4 == 0 && pixels.size() / 4 == count;
}

std::optional<Bytes> Image::jpegData(double quality) const {
    if (!isValid() || std::isnan(quality)) return std::nullopt;
    // 0...1 onto libjpeg's 1...100.
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
    q = std::max(q, 1);

    Compression c;
    bool ok = encodeInto(c, *this, q);
    jpeg_destroy_compress(&c.info);
    if (!ok) return std::nullopt;
    return std::move(c.destination.bytes);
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
