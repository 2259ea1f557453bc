/*
 * Keeps the rotation state on the widget itself: dynamic properties hold the model angle and the
 * angle last drawn, and each running animation is a child object named by prefix and key. add()
 * starts an animation that feeds present() as it runs; once none is left, showModel() returns to
 * the model angle. present() repaints a view that turns itself and otherwise passes the angle to a
 * RotationEffect. Clearing an animation's name is what takes it out of the lookups.
 */
#include "shell/layer_rotation.h"

#include <QtCore/qvariantanimation.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qwidget.h>

#include <cmath>
#include <numbers>

namespace fc {

namespace {

constexpr const char* kModelAngle = "fc.layer.rotation";
const QString kPrefix = QStringLiteral("fc.layer.animation:");

RotationEffect* effectOf(const QWidget* view) {
    return dynamic_cast<RotationEffect*>(view->graphicsEffect());
}

RotationEffect* ensureEffect(QWidget* view) {
    if (auto* effect = effectOf(view)) return effect;
    auto* effect = new RotationEffect(view);
    // A widget holds one graphics effect at a time, so this deletes an effect of another kind
    // already set on the view.
    view->setGraphicsEffect(effect);
    return effect;
}

QVariantAnimation* animationOf(const QWidget* view, const QString& key) {
    return view->findChild<QVariantAnimation*>(kPrefix + key, Qt::FindDirectChildrenOnly);
}

QList<QVariantAnimation*> animationsOf(const QWidget* view) {
    QList<QVariantAnimation*> found;
    for (auto* a : view->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (a->objectName().startsWith(kPrefix)) found.push_back(a);
    }
    return found;
}

constexpr const char* kPresentedAngle = "fc.layer.presented";
constexpr const char* kPaintsOwn = "fc.layer.paintsOwnRotation";

// Draws `view` turned by `angle`: a view that paints its own rotation repaints, any other
// gets the rotation effect.
void present(QWidget* view, double angle) {
    // Stored before the repaint, in which rotatePainter() reads it back.
    view->setProperty(kPresentedAngle, angle);
    if (view->property(kPaintsOwn).toBool()) {
        view->update();
    } else if (angle != 0.0 || effectOf(view) != nullptr) {
        // The effect is made for the first angle other than 0. Once it exists it must hear of 0
        // too, or the view would stay turned.
        ensureEffect(view)->setAngle(angle);
    }
}

// The angle to draw when the last animation is gone.
void showModel(QWidget* view) {
    present(view, LayerRotation::transform(view));
}

}  // namespace

void RotationEffect::setAngle(double radians) {
    if (radians == angle_) return;
    angle_ = radians;
    update();
}

QRectF RotationEffect::boundingRectFor(const QRectF& rect) const {
    // Room for the corners as they turn.
    const double grow =
        (std::hypot(rect.width(), rect.height()) - std::min(rect.width(), rect.height())) / 2;
    return rect.adjusted(-grow, -grow, grow, grow);
}

void RotationEffect::draw(QPainter* painter) {
    // Whole turns look like no turn, so the widget is drawn directly and not through a pixmap.
    if (std::fmod(angle_, 2 * std::numbers::pi) == 0.0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap =
        sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull()) return;
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the centre to the origin, turns there and moves back; the painter takes degrees, not
    // radians.
    painter->translate(centre);
    painter->rotate(angle_ * 180.0 / std::numbers::pi);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

void LayerRotation::add(QWidget* view, const QString& key, double from, double to, double duration,
                        double repeatCount) {
    // The negated comparisons also refuse NaN. A refused call leaves an animation already running
    // under `key` alone.
    if (view == nullptr || !(duration > 0) || !(repeatCount > 0)) return;
    remove(view, key);
    auto* animation = new QVariantAnimation(view);
    animation->setObjectName(kPrefix + key);
    animation->setEasingCurve(QEasingCurve::Linear);
    // The animation's value is the time into the run, in passes; each pass turns from `from`
    // to `to`, and a last partial pass stops part of the way.
    const bool endless = std::isinf(repeatCount);
    // For a duration of 2 and a count of 2.5, one run goes from 0 to 2.5 in 5000 ms and stops at a
    // share of 0.5, half way. An endless one loops a single pass.
    const double passes = endless ? 1.0 : repeatCount;
    animation->setStartValue(0.0);
    animation->setEndValue(passes);
    animation->setDuration(std::max(1, static_cast<int>(std::lround(duration * passes * 1000))));
    if (endless) animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, view,
                     [view, from, to](const QVariant& value) {
                         const double t = value.toDouble();
                         double share = t - std::floor(t);
                         // A whole number above 0 is the end of a pass, not the start of the next:
                         // at 2.0 the share is 1, so a run of two passes ends on `to` and not on
                         // `from`.
                         if (share == 0.0 && t > 0) share = 1.0;
                         present(view, from + (to - from) * share);
                     });
    QObject::connect(animation, &QAbstractAnimation::finished, view, [view, animation] {
        // deleteLater() leaves the object a child of the view for a while; without its name
        // isAnimating() no longer counts it.
        animation->setObjectName(QString());
        animation->deleteLater();
        if (!isAnimating(view)) showModel(view);
    });
    // Shows the first angle at once, as remove() may just have put the model angle back.
    present(view, from);
    animation->start();
}

void LayerRotation::remove(QWidget* view, const QString& key) {
    if (view == nullptr) return;
    if (auto* animation = animationOf(view, key)) {
        animation->setObjectName(QString());
        // Disconnected before stop(), so that no further value or finished signal reaches the
        // view.
        animation->disconnect();
        animation->stop();
        animation->deleteLater();
    }
    if (!isAnimating(view)) showModel(view);
}

void LayerRotation::removeAll(QWidget* view) {
    if (view == nullptr) return;
    for (auto* animation : animationsOf(view)) {
        animation->setObjectName(QString());
        animation->disconnect();
        animation->stop();
        animation->deleteLater();
    }
    showModel(view);
}

bool LayerRotation::has(const QWidget* view, const QString& key) {
    return view != nullptr && animationOf(view, key) != nullptr;
}

bool LayerRotation::isAnimating(const QWidget* view) {
    return view != nullptr && !animationsOf(view).isEmpty();
}

double LayerRotation::transform(const QWidget* view) {
    return view == nullptr ? 0.0 : view->property(kModelAngle).toDouble();
}

void LayerRotation::setTransform(QWidget* view, double radians) {
    if (view == nullptr) return;
    view->setProperty(kModelAngle, radians);
    // While an animation runs the new angle is only stored; it shows when the last one ends.
    if (!isAnimating(view)) showModel(view);
}

double LayerRotation::presentedAngle(const QWidget* view) {
    if (view == nullptr) return 0.0;
    const QVariant presented = view->property(kPresentedAngle);
    return presented.isValid() ? presented.toDouble() : transform(view);
}

void LayerRotation::paintsOwnRotation(QWidget* view) {
    // Call this before the view is first turned: an effect already made is not taken off and would
    // keep its last angle.
    view->setProperty(kPaintsOwn, true);
}

void LayerRotation::rotatePainter(QPainter& painter, const QWidget* view) {
    const double angle = presentedAngle(view);
    if (angle == 0.0) return;
    const QPointF centre = QRectF(view->rect()).center();
    // The painter stays turned on return, so a caller that also draws upright parts must save and
    // restore it.
    painter.translate(centre);
    painter.rotate(angle * 180.0 / std::numbers::pi);
    painter.translate(-centre);
}

}  // namespace fc
