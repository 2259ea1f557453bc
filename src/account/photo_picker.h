#pragma once

// Choosing identity photos: the picker behind an interface that tests replace, the decoding of
// outside image bytes within limits, and the data URI a photo is sent as.

#include <QtCore/qbytearray.h>
#include <QtGui/qimage.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Screen;
}

namespace fc {

class PhotoPicker {
public:
    using Completion = std::function<void(std::vector<QImage>)>;

    virtual ~PhotoPicker() = default;

    // Lets the user choose at most one photo over `presenter`; `done` receives the chosen
    // images. A cancelled choice calls nothing.
    virtual void pick(ui::Screen& presenter, Completion done) = 0;

    // The desktop's file dialog.
    static std::shared_ptr<PhotoPicker> fileDialog();
};

// The limits on a photo from outside.
struct PhotoLimits {
    qint64 maxFileBytes = 25LL * 1024 * 1024;
    int maxSide = 12000;
    qint64 maxPixels = 50LL * 1000 * 1000;
};

// Decodes image file bytes: nothing when they are larger than the limits allow (bytes, sides,
// pixels, checked from the header before decoding) or no image. The orientation the file notes
// is applied; the first frame of an animation is taken.
std::optional<QImage> decodePhoto(const QByteArray& bytes, const PhotoLimits& limits = {});

// The photo as it is sent: "data:image/jpeg;base64," and a JPEG encoding of its pixels alone
// (no metadata) of at most 0.5 MB where the image allows; when it cannot be JPEG-encoded, its
// PNG encoding under "data:image/png;base64,". Nothing for a null image.
std::optional<std::string> photoDataUri(const QImage& image);

}  // namespace fc
