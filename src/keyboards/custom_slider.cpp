/*
 * Draws a slider from three stacked lines and a thumb, and lets the thumb be dragged. The bottom
 * line spans the track, the middle one shows cachedValue_ and the top one value_; the thumb sits
 * at the top line's right end, so that line is sized before the thumb is placed. Mouse events pass
 * through beginTracking(), continueTracking() and endTracking(). While isInSliding_ is set,
 * setValue() stores the value without drawing it, and the layout after a resize waits until the
 * drag ends.
 */
#include "keyboards/custom_slider.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include <algorithm>

#include "ui/gesture.h"

namespace fc {

CustomSlider::CustomSlider(QWidget* parent) : QWidget(parent) {
    ui::setGesturesBlocked(this);
    // setupLayers
    thumb_.frame = QRectF(0, 0, sliderDiameter_, sliderDiameter_);
    thumb_.cornerRadius = sliderDiameter_ / 2;
    layoutParts();
    updateLineColors();
}

void CustomSlider::setValue(double value) {
    value_ = clamped(value);
    // During a drag continueTracking() draws the value itself, once the handlers have run.
    if (!isInSliding_) {
        updateTopLine();
        placeThumb();  // what the next layout pass would do
    }
}

void CustomSlider::setCachedValue(double value) {
    cachedValue_ = clamped(value);
    updateMiddleLine();
    update();
}

void CustomSlider::setMinimumValue(double value) {
    minimumValue_ = value;
    // Both values are clamped again to the new range. With value 0.5 in 0 to 1, a minimum of 5
    // gives 1 at first, as the bounds are crossed; a maximum of 10 then makes it 5.
    setValue(value_);
    setCachedValue(cachedValue_);
    placeThumb();
}

void CustomSlider::setMaximumValue(double value) {
    maximumValue_ = value;
    setValue(value_);
    setCachedValue(cachedValue_);
    placeThumb();
}

void CustomSlider::setThumbTintColor(std::optional<ui::DynamicColor> color) {
    thumbTintColor_ = std::move(color);
    updateThumbColor();
    update();
}

void CustomSlider::setThumbImage(const QPixmap& image) {
    thumbImage_ = image;
    // A null image leaves the thumb's present size.
    if (!image.isNull()) {
        const QSizeF size = image.deviceIndependentSize();
        thumb_.frame.setSize(size);
    }
    updateThumbColor();
    update();
}

void CustomSlider::setSliderDiameter(double diameter) {
    sliderDiameter_ = diameter;
    thumb_.cornerRadius = diameter / 2;
    thumb_.frame.setSize(QSizeF(diameter, diameter));
    update();
}

void CustomSlider::setLineHeight(double height) {
    lineHeight_ = height;
    layoutLines();
    update();
}

void CustomSlider::setLineColors(LineColors colors) {
    lineColors_ = std::move(colors);
    updateLineColors();
    update();
}

QColor CustomSlider::thumbColor() const {
    switch (thumbFill_) {
        case ThumbFill::clear:
            return Qt::transparent;
        case ThumbFill::tint:
            return ui::resolveToQColor(thumbTintColor_);
        case ThumbFill::control:
            break;
    }
    return ui::namedQColor("c.indicator");
}

// The order matters: layoutLines() sets position and height but keeps widths, the widths follow,
// and placeThumb() reads the finished top line.
void CustomSlider::layoutParts() {
    layoutLines();
    bottom_.frame.setWidth(width() - 2 * lineSidePadding);
    updateMiddleLine();
    updateTopLine();
    placeThumb();
    updateThumbColor();
}

void CustomSlider::layoutLines() {
    for (Part* part : {&bottom_, &middle_, &top_}) {
        part->frame = QRectF(lineSidePadding, height() / 2.0 - lineHeight_ / 2, part->frame.width(),
                             lineHeight_);
        part->cornerRadius = lineHeight_ / 2;
    }
}

void CustomSlider::updateMiddleLine() {
    middle_.frame.setWidth(segmentWidth(cachedValue_));
}

void CustomSlider::updateTopLine() {
    top_.frame.setWidth(segmentWidth(value_));
}

void CustomSlider::updateLineColors() {
    // A colour left unset keeps the line's present one.
    if (lineColors_.bottom) bottom_.color = lineColors_.bottom;
    if (lineColors_.middle) middle_.color = lineColors_.middle;
    if (lineColors_.top) top_.color = lineColors_.top;
}

void CustomSlider::updateThumbColor() {
    // An image wins over a tint, and a tint over the default colour; under an image nothing is
    // filled, so its transparent parts show the lines.
    thumbFill_ = !thumbImage_.isNull() ? ThumbFill::clear
                 : thumbTintColor_     ? ThumbFill::tint
                                       : ThumbFill::control;
}

void CustomSlider::placeThumb() {
    thumb_.frame.moveCenter(QPointF(top_.frame.right(), top_.frame.center().y()));
    update();
}

double CustomSlider::segmentWidth(double value) const {
    const double track = width() - 2 * lineSidePadding;
    // An empty range would divide by zero, so the line fills the track. Otherwise, on a track of
    // 200, value 20 in 0 to 50 gives 20 / 50 * 200 = 80.
    if (maximumValue_ == minimumValue_) return track;
    return (value - minimumValue_) / (maximumValue_ - minimumValue_) * track;
}

double CustomSlider::clamped(double value) const {
    // The bounds may stand in either order, as they are set one at a time.
    const double lower = std::min(minimumValue_, maximumValue_);
    const double upper = std::max(minimumValue_, maximumValue_);
    return std::min(std::max(value, lower), upper);
}

void CustomSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isInSliding_) layoutParts();
}

void CustomSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const Part* part : {&bottom_, &middle_, &top_}) {
        const QColor c = ui::resolveToQColor(part->color);
        if (!c.isValid() || part->frame.width() <= 0) continue;
        p.setBrush(c);
        p.drawRoundedRect(part->frame, part->cornerRadius, part->cornerRadius);
    }
    const QColor fill = thumbColor();
    if (fill.isValid() && fill.alpha() > 0) {
        p.setBrush(fill);
        p.setPen(QPen(fill, 0));
        p.drawRoundedRect(thumb_.frame, thumb_.cornerRadius, thumb_.cornerRadius);
    }
    if (!thumbImage_.isNull()) p.drawPixmap(thumb_.frame, thumbImage_, QRectF());
}

void CustomSlider::beginTracking(QPointF at) {
    // A thumb smaller than the minimum is hit within a square of that size around its centre.
    const double inset = std::min((sliderDiameter_ - minimumHitSize) / 2, 0.0);
    const QRectF hit = thumb_.frame.adjusted(inset, inset, -inset, -inset);
    priorLocation_ = at;
    if (!hit.contains(at)) return;
    continuousValue_ = value_;
    isInSliding_ = true;
    if (auto d = delegate.lock()) d->sliderDidBeginSliding();
}

void CustomSlider::continueTracking(QPointF at) {
    const double track = width() - 2 * lineSidePadding;
    // Movement counts from the last point, so the thumb does not jump to the finger: 8 to the
    // right on a track of 200 adds 2 in a range of 0 to 50.
    const double delta =
        track > 0 ? (at.x() - priorLocation_.x()) / track * (maximumValue_ - minimumValue_) : 0;
    setValue(value_ + delta);
    // This one runs on unclamped, while setValue() holds value_ within the range.
    continuousValue_ += delta;
    priorLocation_ = at;
    // Handlers run before the drawing, so a value they set through setValue() is the one shown.
    valueChanged.emit();
    if (!isInSliding_) return;  // a handler ended the drag
    updateTopLine();
    placeThumb();
}

void CustomSlider::endTracking() {
    if (!isInSliding_) return;
    // Cleared first, so that a further end event finds no drag and the delegate hears of the end
    // once.
    isInSliding_ = false;
    if (auto d = delegate.lock()) d->sliderDidEndSliding();
    layoutParts();  // the layout pass the drag held back
}

void CustomSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (isInSliding_) return;
    beginTracking(event->position());
    // A press that misses the thumb is accepted too, though it starts no drag.
    event->accept();
}

void CustomSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!isInSliding_ || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    continueTracking(event->position());
}

void CustomSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    endTracking();
}

bool CustomSlider::event(QEvent* event) {
    switch (event->type()) {
        // The touch was taken away: the drag ends as if the finger had lifted.
        case QEvent::UngrabMouse:
        case QEvent::TouchCancel:
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            endTracking();
            break;
        case QEvent::EnabledChange:
            // Enabling sends the same event type, so the state is checked and the drag ends on
            // disabling.
            if (!isEnabled()) endTracking();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

}  // namespace fc
