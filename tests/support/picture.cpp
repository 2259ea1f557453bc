/*
 * Renders widgets to PNG files in one folder and builds an HTML page that shows them. The screen
 * overload puts its screen in a temporary window and hands that window's widget to the widget
 * overload, which draws the image and stores it. Pictures and index are both written under a name
 * holding the process id and then renamed into place, so a reader of the final name doesn't meet a
 * half-written file.
 */
#include "support/picture.h"

#include <QtCore/qstring.h>
#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qwidget.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "support/ui_driver.h"
#include "ui/window.h"

namespace fc::testing {

namespace {

constexpr int kScale = 3;

// Path separators fail the character test, and "." and ".." are refused by name, so a picture
// can't land outside the folder.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    });
}

// The status bar's clock and the home indicator, so a person sees what the safe area keeps
// free.
void drawPhoneChrome(QPainter& painter, const QSize& size, const QColor& topInk,
                     const QColor& bottomInk) {
    painter.save();
    painter.setPen(topInk);
    QFont font = painter.font();
    font.setPointSizeF(15);
    font.setBold(true);
    painter.setFont(font);
    const auto top = static_cast<int>(phoneSafeArea.top);
    painter.drawText(QRect(0, 0, size.width() / 3, top), Qt::AlignCenter, QStringLiteral("9:41"));
    const auto bottom = static_cast<int>(phoneSafeArea.bottom);
    painter.setBrush(bottomInk);
    painter.setPen(Qt::NoPen);
    // With a bottom inset of 34 the bar starts 13 points above the lower edge and ends 8 above it;
    // 67 is half its width, which centres it.
    painter.drawRoundedRect(QRectF(size.width() / 2.0 - 67, size.height() - bottom + 21, 134, 5),
                            2.5, 2.5);
    painter.restore();
}

// Dark ink over a light background, light ink over a dark one.
QColor inkOver(const QColor& background) {
    return background.lightness() > 128 ? Qt::black : Qt::white;
}

}  // namespace

std::filesystem::path picturesFolder() {
    return FC_PICTURES_DIR;
}

std::filesystem::path savePicture(const std::string& name, QWidget* widget) {
    if (!isPlainName(name)) throw std::invalid_argument("picture name: " + name);
    std::filesystem::create_directories(picturesFolder());
    QImage image(widget->size() * kScale, QImage::Format_ARGB32_Premultiplied);
    // From here painters on the image work in points, while its own width, height and pixelColor
    // still count pixels.
    image.setDevicePixelRatio(kScale);
    // A new QImage holds uninitialised memory, so whatever the widget leaves unpainted would
    // otherwise be noise.
    image.fill(Qt::transparent);
    widget->render(&image);
    if (widget->size() == QSize(static_cast<int>(ui::Window::phoneSize.width),
                                static_cast<int>(ui::Window::phoneSize.height))) {
        QPainter painter(&image);
        // Both samples lie 2 points (6 pixels) inside the edge and are taken before the chrome is
        // drawn, which would change them.
        const QColor top = image.pixelColor(image.width() / 2, kScale * 2);
        const QColor bottom = image.pixelColor(image.width() / 2, image.height() - kScale * 2);
        drawPhoneChrome(painter, widget->size(), inkOver(top), inkOver(bottom));
    }
    const auto file = picturesFolder() / (name + ".png");
    // A part file of this process's own: two runs of a test may write the same picture at once.
    const auto temp = picturesFolder() / (name + ".png." + std::to_string(::getpid()) + ".part");
    // The format is named because Qt can't tell it from a ".part" suffix.
    if (!image.save(QString::fromStdString(temp.string()), "PNG")) {
        throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, file);
    return file;
}

std::filesystem::path savePicture(const std::string& name,
                                  const std::shared_ptr<ui::Screen>& screen) {
    ui::Window window;
    window.setRootScreen(screen);
    window.show();
    processUntilIdle();
    auto file = savePicture(name, window.widget());
    // Takes the screen out before the local window is destroyed.
    window.setRootScreen(nullptr);
    return file;
}

void writePictureIndex() {
    const auto folder = picturesFolder();
    if (!std::filesystem::is_directory(folder)) return;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Unfinished pictures end in ".part", so they stay out of the index.
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order.
    std::sort(names.begin(), names.end());
    const auto temp = folder / ("index.html." + std::to_string(::getpid()));
    {
        // The inner block closes the stream, flushing the page before the rename.
        std::ofstream out(temp);
        out << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Screens</title>\n"
               "<style>body{font-family:sans-serif;background:#888}figure{display:inline-block;"
               "margin:8px;vertical-align:top}img{width:390px;border:1px solid #444}</style>\n"
               "<h1>Screens of the last test run</h1>\n";
        for (const auto& n : names) {
            out << "<figure><img src=\"" << n << "\" alt=\"" << n << "\"><figcaption>" << n
                << "</figcaption></figure>\n";
        }
    }
    std::filesystem::rename(temp, folder / "index.html");
}

}  // namespace fc::testing
