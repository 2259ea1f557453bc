/*
 * Exercises JPEG encoding of raw four-byte pixels and the search for a quality whose output fits a
 * size window. Pixel noise feeds the real encoder, while the search rules are checked against a
 * fake one that maps a quality to a size and records each request. That pins down the number of
 * encodings and the last quality tried without depending on a codec.
 */
#include "ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace ui {
namespace {

// The generator restarts from the same seed on each call, so equal dimensions give equal pixels
// and two encodings can be compared byte for byte.
Image noise(int width, int height) {
    Image image{width, height,
                std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
    std::mt19937 random(7);
    for (auto& byte : image.pixels) byte = static_cast<std::uint8_t>(random());
    return image;
}

bool looksLikeJpeg(const Bytes& data) {
    // JPEG data begins with FF D8 and ends with FF D9. The size check comes first so that the
    // indexes counted from the end cannot wrap around on short data.
    return data.size() > 4 && data[0] == 0xFF && data[1] == 0xD8 && data[data.size() - 2] == 0xFF &&
           data[data.size() - 1] == 0xD9;
}

// An encoder whose size falls with the quality, counting its calls.
struct FakeEncoder {
    std::function<std::optional<std::size_t>(double)> sizeAt;
    std::vector<double> qualities;

    JpegEncoder encoder() {
        // The closure keeps a pointer to this object, so the fake must stay in place while its
        // encoder is in use. The quality is recorded before the size is looked up, so failed
        // encodings count too.
        return [this](double quality) -> std::optional<Bytes> {
            qualities.push_back(quality);
            auto size = sizeAt(quality);
            if (!size) return std::nullopt;
            return Bytes(*size);
        };
    }
};

TEST(ImageTest, EncodesValidImagesOnly) {
    auto data = noise(40, 30).jpegData(0.8);
    ASSERT_TRUE(data);
    EXPECT_TRUE(looksLikeJpeg(*data));
    EXPECT_LT(noise(40, 30).jpegData(0.1)->size(), data->size());

    // In turn: a default image, a zero width, 15 bytes where 2 x 2 x 4 = 16 are needed, and a
    // buffer of the right size whose width exceeds what JPEG's 16-bit dimensions can hold.
    for (const Image& bad : {Image{}, Image{0, 10, {}}, Image{2, 2, std::vector<std::uint8_t>(15)},
                             Image{70000, 1, std::vector<std::uint8_t>(70000 * 4)}}) {
        EXPECT_FALSE(bad.jpegData(1.0)) << bad.width << "x" << bad.height;
        EXPECT_FALSE(bad.compressed(0.5, 0.2)) << bad.width << "x" << bad.height;
    }
}

TEST(ImageTest, SmallImageKeepsItsFullQualityData) {
    Image image = noise(32, 32);
    auto data = image.compressed(0.5, 0.2);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, *image.jpegData(1.0));  // below the window, still not recompressed
}

TEST(ImageTest, LargeImageLandsInTheWindow) {
    auto data = noise(700, 700).compressed(0.5, 0.2);
    ASSERT_TRUE(data);
    EXPECT_TRUE(looksLikeJpeg(*data));
    // 0.5 MB is 524288 bytes and the tolerance of 0.2 MB is 209715.2, so the lower edge is
    // 314572.8, rounded up.
    EXPECT_GE(data->size(), 314573u);
    EXPECT_LE(data->size(), 524288u);
}

TEST(ImageTest, QualitySearch) {
    // A window from 800 to 1000 bytes.
    constexpr std::size_t kMax = 1000, kTolerance = 200;
    using Size = std::optional<std::size_t>;
    const auto proportional = [](double bytesAtFull) {
        return [bytesAtFull](double q) -> Size { return std::size_t(bytesAtFull * q); };
    };
    // Too large at full quality, then `rest` at every other quality.
    const auto fullThen = [](Size rest) {
        return [rest](double q) -> Size { return q == 1.0 ? 5000 : rest; };
    };
    struct Case {
        const char* name;
        std::function<Size(double)> sizeAt;
        Size resultSize;
        std::size_t encodings;
        std::optional<double> lastQuality;
    };
    // Full quality comes first, then the range from 0 to 1 is halved. proportional(5000) gives
    // 5000, 2500, 1250, 625 and 937 bytes at 1, 0.5, 0.25, 0.125 and 0.1875, hence five encodings.
    // When nothing hits the window, 13 halvings and a closing encoding make 15. A failure during
    // the halving leaves one last attempt at quality 0.
    const Case cases[] = {
        {"full quality below the maximum", [](double) { return Size(999); }, 999, 1, 1.0},
        {"window hit at 0.5 on its upper edge", fullThen(1000), 1000, 2, 0.5},
        {"window hit at 0.5 on its lower edge", fullThen(800), 800, 2, 0.5},
        {"window hit by bisection", proportional(5000), 937, 5, 0.1875},
        {"always too large: falls back to quality 0", fullThen(1001), 1001, 15, 0.0},
        {"always too small: falls back to the last quality tried below", fullThen(799), 799, 15,
         1.0 - std::ldexp(1.0, -13)},
        {"window jumped over: the best quality below it",
         [](double q) -> Size { return q > 0.3 ? 5000 : 100; }, 100, 15, std::nullopt},
        {"full quality fails", [](double) { return Size(); }, std::nullopt, 1, 1.0},
        {"search fails", fullThen(std::nullopt), std::nullopt, 3, 0.0},
    };
    for (const Case& c : cases) {
        FakeEncoder fake{c.sizeAt, {}};
        auto data = compressWithin(fake.encoder(), kMax, kTolerance);
        EXPECT_EQ(data ? Size(data->size()) : std::nullopt, c.resultSize) << c.name;
        EXPECT_EQ(fake.qualities.size(), c.encodings) << c.name;
        // Left empty where the search merely closes in on the step at 0.3 and has no round final
        // value.
        if (c.lastQuality) {
            EXPECT_DOUBLE_EQ(fake.qualities.back(), *c.lastQuality) << c.name;
        }
    }
}

TEST(ImageTest, MaximumThatIsNotANumberAsksForTheSmallestData) {
    for (double maxMB : {std::numeric_limits<double>::quiet_NaN(), -1.0}) {
        auto data = noise(16, 16).compressed(maxMB, 0.2);
        ASSERT_TRUE(data) << maxMB;
        EXPECT_EQ(*data, *noise(16, 16).jpegData(0.0)) << maxMB;
    }
}

}  // namespace
}  // namespace ui
