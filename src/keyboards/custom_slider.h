#pragma once

#include <QtCore/qpoint.h>
#include <QtCore/qrect.h>
#include <QtGui/qpixmap.h>
#include <QtWidgets/qwidget.h>

#include <memory>
#include <optional>

#include "base/signal.h"
#include "ui/dynamic_color.h"

namespace fc {

// Told when a drag on the slider's thumb begins and when it ends.
class CustomSliderDelegate {
public:
    virtual ~CustomSliderDelegate() = default;
    virtual void sliderDidBeginSliding() {}
    virtual void sliderDidEndSliding() {}
};

// A horizontal slider drawn as three track segments and a round thumb: the bottom track spans
// the width less 16 points each side, the middle segment shows `cachedValue`, the top segment
// `value`, and the thumb sits at the top segment's end. Only a drag that starts on the thumb
// (a 30 × 30 area around a smaller thumb) moves it; a tap on the track does nothing. A drag
// moves `value` by the distance dragged over the track width times the range, clamped, and
// `continuousValue` by the same without clamping; `valueChanged` fires at every step. The drag
// ends on release or when the touch is taken away (grab lost, window deactivated, hidden,
// disabled). No gesture recognizer of the app starts from a press on the slider.
class CustomSlider : public QWidget {
public:
    static constexpr double lineSidePadding = 16.0;
    static constexpr double minimumHitSize = 30.0;

    struct LineColors {
        std::optional<ui::DynamicColor> bottom = ui::DynamicColor(QColor(0xCC, 0xCC, 0xCC));
        std::optional<ui::DynamicColor> middle;  // uncoloured until set
        std::optional<ui::DynamicColor> top = ui::DynamicColor(QColor(0x33, 0x66, 0xFF));
    };

    explicit CustomSlider(QWidget* parent = nullptr);

    std::weak_ptr<CustomSliderDelegate> delegate;
    // Every drag step, after `value` and `continuousValue` moved. A handler may rewrite `value`.
    Signal<> valueChanged;

    double continuousValue() const { return continuousValue_; }
    double value() const { return value_; }
    void setValue(double value);
    double cachedValue() const { return cachedValue_; }
    void setCachedValue(double value);
    double minimumValue() const { return minimumValue_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximumValue_; }
    void setMaximumValue(double value);
    const std::optional<ui::DynamicColor>& thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(std::optional<ui::DynamicColor> color);
    const QPixmap& thumbImage() const { return thumbImage_; }
    void setThumbImage(const QPixmap& image);
    double sliderDiameter() const { return sliderDiameter_; }
    void setSliderDiameter(double diameter);
    double lineHeight() const { return lineHeight_; }
    void setLineHeight(double height);
    const LineColors& lineColors() const { return lineColors_; }
    void setLineColors(LineColors colors);
    bool isInSliding() const { return isInSliding_; }

    // The drawn parts, in the slider's points.
    QRectF bottomLine() const { return bottom_.frame; }
    QRectF middleLine() const { return middle_.frame; }
    QRectF topLine() const { return top_.frame; }
    QRectF thumb() const { return thumb_.frame; }
    // The colour the thumb is filled and bordered with; clear with a thumb image.
    QColor thumbColor() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Part {
        QRectF frame;
        double cornerRadius = 0;
        std::optional<ui::DynamicColor> color;
    };

    enum class ThumbFill { clear, tint, control };

    void layoutParts();
    void layoutLines();
    void updateMiddleLine();
    void updateTopLine();
    void updateLineColors();
    void updateThumbColor();
    void placeThumb();
    double segmentWidth(double value) const;
    double clamped(double value) const;
    void beginTracking(QPointF at);
    void continueTracking(QPointF at);
    void endTracking();

    double continuousValue_ = 0;
    double value_ = 0;
    double cachedValue_ = 0;
    double minimumValue_ = 0;
    double maximumValue_ = 1;
    std::optional<ui::DynamicColor> thumbTintColor_;
    QPixmap thumbImage_;
    double sliderDiameter_ = 16;
    double lineHeight_ = 2;
    LineColors lineColors_;
    bool isInSliding_ = false;
    QPointF priorLocation_;
    Part bottom_, middle_, top_, thumb_;
    ThumbFill thumbFill_ = ThumbFill::control;
};

}  // namespace fc
