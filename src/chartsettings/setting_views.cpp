/*
 * Provides the small parts the settings screens are built from: an image, an image button, a
 * tappable cell and a label. Image and label let the mouse through, so the cell beneath them gets
 * the tap. The image classes share drawImage(), which asks for the pixmap at each paint, so
 * setImage() just keeps the name and requests a repaint.
 */
#include "chartsettings/setting_views.h"

#include <QtGui/qpainter.h>

#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc::chartsettings {
namespace {

void drawImage(QWidget* widget, const std::string& image, QSize size,
               const std::optional<std::string>& tint) {
    QPainter painter(widget);
    const qreal scale = widget->devicePixelRatioF();
    QPixmap pixmap = tint ? ui::templatePixmap(image, size, ui::namedQColor(*tint), scale)
                          : ui::namedPixmap(image, size, scale);
    if (pixmap.isNull()) return;
    // Centred in the widget: a 22 by 22 image in a 52 by 44 button starts at (15, 11).
    const QRect target(
        QPoint((widget->width() - size.width()) / 2, (widget->height() - size.height()) / 2), size);
    painter.drawPixmap(target, pixmap);
}

}  // namespace

ImageView::ImageView(std::string image, QSize size, std::optional<std::string> tint,
                     QWidget* parent)
    : QWidget(parent), image_(std::move(image)), size_(size), tint_(std::move(tint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::setImage(std::string image) {
    image_ = std::move(image);
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    drawImage(this, image_, size_, tint_);
}

ImageButton::ImageButton(std::string image, QSize size, std::optional<std::string> tint,
                         QWidget* parent)
    : QAbstractButton(parent), image_(std::move(image)), size_(size), tint_(std::move(tint)) {
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::setImage(std::string image) {
    image_ = std::move(image);
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    drawImage(this, image_, size_, tint_);
}

TapCell::TapCell(QWidget* parent) : ThemeBordered<QPushButton>(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
}

// Leaves out QPushButton's own drawing, which would add a button face and text; a cell's content
// comes from its child widgets.
void TapCell::paintEvent(QPaintEvent*) {
    // The background is the widget's own fill; the border is drawn after this by the base.
}

// The label is returned without a parent, so the caller must put it in a layout or give it one.
QLabel* makeLabel(const QString& text, double size, const char* color, Qt::Alignment alignment) {
    auto* label = new QLabel(text);
    label->setFont(ui::qtFont(ui::Font::system(size)));
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setTextColor(label, ui::DynamicColor::named(color));
    return label;
}

}  // namespace fc::chartsettings
