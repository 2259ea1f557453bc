/*
 * Takes a photo from the file dialog to the string that is sent. The dialog's path is read and
 * decoded by `decodePhoto`, which refuses oversized images before their pixels are decoded, and
 * the image goes to the completion. Later `photoDataUri` encodes the pixels again, so the chosen
 * file's own bytes are not what is sent.
 */
#include "account/photo_picker.h"

#include <QtCore/qbuffer.h>
#include <QtCore/qfile.h>
#include <QtGui/qimagereader.h>
#include <QtGui/qimagewriter.h>
#include <QtWidgets/qfiledialog.h>

#include "base/base64.h"
#include "ui/image.h"
#include "ui/screen.h"

namespace fc {

namespace {

// The desktop's file dialog (Qt's own, not the native one), one image file at a time.
class FileDialogPhotoPicker : public PhotoPicker {
public:
    void pick(ui::Screen& presenter, Completion done) override {
        auto* dialog = new QFileDialog(presenter.view()->window(), QStringLiteral("选择照片"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.webp)"));
        // The dialog deletes itself when closed, and the connection below, with the completion it
        // holds, goes with it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(
            dialog, &QFileDialog::fileSelected, dialog,
            [done = std::move(done)](const QString& path) {
                std::vector<QImage> images;
                QFile file(path);
                // The size is checked before reading, so an oversized file is not loaded into
                // memory. A file that is too large, unreadable or no image still calls `done`,
                // with an empty list, unlike a cancelled choice.
                if (file.size() <= PhotoLimits{}.maxFileBytes && file.open(QIODevice::ReadOnly)) {
                    if (auto image = decodePhoto(file.readAll())) {
                        images.push_back(std::move(*image));
                    }
                }
                done(std::move(images));
            });
        // Returns at once; the choice arrives later through `fileSelected`.
        dialog->open();
    }
};

}  // namespace

std::shared_ptr<PhotoPicker> PhotoPicker::fileDialog() {
    return std::make_shared<FileDialogPhotoPicker>();
}

std::optional<QImage> decodePhoto(const QByteArray& bytes, const PhotoLimits& limits) {
    if (bytes.isEmpty() || bytes.size() > limits.maxFileBytes) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes decide the format, not a file name's extension.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Qt's own cap on the memory of one decoded image, in MB, beside the checks below.
    reader.setAllocationLimit(static_cast<int>(limits.maxPixels * 4 / (1024 * 1024)) + 1);
    // An image whose size cannot be told before decoding gives an invalid size and is refused.
    const QSize size = reader.size();
    // The sides alone are not enough: 12000 by 12000 passes `maxSide` but has 144 million pixels,
    // above the 50 million allowed. The product is computed in 64 bits.
    if (!size.isValid() || size.width() > limits.maxSide || size.height() > limits.maxSide ||
        static_cast<qint64>(size.width()) * size.height() > limits.maxPixels) {
        return std::nullopt;
    }
    // A good header may precede damaged data, so the decoded image is checked again.
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<std::string> photoDataUri(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    // This format has the bytes in the order R, G, B, A on every platform, four to a pixel.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    ui::Image pixels;
    pixels.width = rgba.width();
    pixels.height = rgba.height();
    pixels.pixels.reserve(static_cast<std::size_t>(rgba.width()) *
                          static_cast<std::size_t>(rgba.height()) * 4);
    // Copied line by line, so that each row takes exactly width times 4 bytes, whatever the line
    // length of the `QImage`.
    for (int y = 0; y < rgba.height(); ++y) {
        const auto* line = rgba.constScanLine(y);
        pixels.pixels.insert(pixels.pixels.end(), line,
                             line + static_cast<std::size_t>(rgba.width()) * 4);
    }
    if (auto jpeg = pixels.compressed(0.5, 0.2)) {
        return "data:image/jpeg;base64," + base64Encode(std::span<const std::uint8_t>(*jpeg));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image)) return std::nullopt;
    return "data:image/png;base64," +
           base64Encode(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

}  // namespace fc
