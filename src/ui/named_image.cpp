/*
 * Loads SVG images from the app's Qt resources by name, as cached icons, as pixmaps drawn at a
 * given size and scale, or as single-colour pixmaps. Each lookup by name first checks the name and
 * that its resource exists, and gives a null result otherwise.
 */
#include "ui/named_image.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace ui {

namespace {

QString resourcePath(std::string_view name) {
    return QStringLiteral(":/images/") +
           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral(".svg");
}

bool isSafeName(std::string_view name) {
    // Names are the app's own constants; anything that could leave the image folder is not one.
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace

bool hasNamedImage(std::string_view name) {
    return isSafeName(name) && QFile::exists(resourcePath(name));
}

QIcon namedImage(std::string_view name) {
    static QHash<QString, QIcon> cache;
    // Checked before the cache is touched, so unknown names add no entries.
    if (!hasNamedImage(name)) return {};
    QString path = resourcePath(name);
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.insert(path, QIcon(path));
    return *it;
}

QPixmap namedPixmap(std::string_view name, QSize size, qreal scale) {
    if (!hasNamedImage(name) || size.isEmpty()) return {};
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid()) return {};
    // Sized in device pixels: 16x16 at scale 2 gives 32x32.
    QPixmap pixmap(size * scale);
    // A new pixmap's contents are undefined, and tinting relies on its alpha.
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

namespace {

QPixmap tinted(QPixmap pixmap, QSize size, const QColor& tint) {
    if (pixmap.isNull()) return pixmap;
    QPainter painter(&pixmap);
    // SourceIn keeps the alpha already there and replaces only the colour, so the shape survives.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // In logical units: at ratio 2, a 16x16 rectangle covers 32x32 pixels.
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), tint);
    painter.end();
    return pixmap;
}

}  // namespace

QPixmap templatePixmap(std::string_view name, QSize size, const QColor& tint, qreal scale) {
    return tinted(namedPixmap(name, size, scale), size, tint);
}

QPixmap templatePixmap(const QIcon& icon, QSize size, const QColor& tint, qreal scale) {
    if (icon.isNull()) return {};
    return tinted(icon.pixmap(size, scale), size, tint);
}

}  // namespace ui
