#pragma once

// A view's rotation about its centre, kept the way a phone's layer keeps it: a model angle (the
// layer's transform) and, on top of it, named rotation animations that show their own angle while
// they run and leave the model angle untouched. Widgets draw rotated through a graphics effect
// made on first use. Animations run on Qt's animation timer, which follows the app clock.

#include <QtCore/qstring.h>
#include <QtWidgets/qgraphicseffect.h>

#include <limits>

class QPainter;
class QWidget;

namespace fc {

// Draws its widget turned by `angle` radians about the widget's centre.
class RotationEffect : public QGraphicsEffect {
public:
    explicit RotationEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}

    double angle() const { return angle_; }
    void setAngle(double radians);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double angle_ = 0.0;
};

struct LayerRotation {
    // Repeats without end.
    static constexpr double endless = std::numeric_limits<double>::infinity();

    // Adds (or replaces) the animation `key` turning `view` from `from` to `to` radians in
    // `duration` seconds, `repeatCount` times over (fractions of a pass included).
    static void add(QWidget* view, const QString& key, double from, double to, double duration,
                    double repeatCount);
    static void remove(QWidget* view, const QString& key);
    static void removeAll(QWidget* view);
    static bool has(const QWidget* view, const QString& key);
    static bool isAnimating(const QWidget* view);

    // The layer's transform: the model angle, shown whenever no animation runs.
    static double transform(const QWidget* view);
    static void setTransform(QWidget* view, double radians);
    // The angle drawn now.
    static double presentedAngle(const QWidget* view);

    // Marks `view` as one that turns its own drawing with rotatePainter (sharper than the
    // effect, which turns a picture of the view).
    static void paintsOwnRotation(QWidget* view);
    static void rotatePainter(QPainter& painter, const QWidget* view);
};

}  // namespace fc
