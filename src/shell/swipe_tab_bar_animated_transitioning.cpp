/*
 * Animates a tab change by moving both pages sideways while their opacity changes.
 * animateTransition places the pages, builds four animations in one parallel group and starts it;
 * the group's finished signal then removes the effects and reports completion. A change that is
 * not between two different, valid pages skips all this and completes at once.
 */
#include "shell/swipe_tab_bar_animated_transitioning.h"

#include <QtCore/qparallelanimationgroup.h>
#include <QtCore/qpointer.h>
#include <QtCore/qpropertyanimation.h>
#include <QtWidgets/qgraphicseffect.h>
#include <QtWidgets/qwidget.h>

namespace fc {

namespace {

QGraphicsOpacityEffect* fade(QWidget* view, double opacity) {
    // The view takes ownership of the effect and deletes any earlier one, so setting a null effect
    // later also frees this one.
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(opacity);
    view->setGraphicsEffect(effect);
    return effect;
}

}  // namespace

void SwipeTabBarAnimatedTransitioning::animateTransition(ui::TabTransition& context) const {
    // Copied out because the finished handler runs after this call has returned, when the context
    // may no longer exist.
    auto finish = context.complete;
    QWidget* container = context.container;
    if (container == nullptr || context.from == nullptr || context.to == nullptr ||
        context.from == context.to || context.fromIndex == context.toIndex ||
        context.fromIndex < 0 || context.toIndex < 0) {
        if (finish) finish();
        return;
    }
    QPointer<QWidget> fromView = context.from->view();
    QPointer<QWidget> toView = context.to->view();
    if (toView->parentWidget() != container) toView->setParent(container);
    // Needed after setParent, which hides a widget.
    toView->show();
    toView->raise();
    const int w = container->width();
    const bool forward = context.toIndex > context.fromIndex;
    const QPoint origin(0, 0);
    // With a width of 400, going from index 0 to 1 moves the new page from 400 to 0 and the old
    // one from 0 to -400; going back mirrors both.
    const QPoint toStart(forward ? w : -w, 0);
    const QPoint fromEnd(forward ? -w : w, 0);
    toView->move(toStart);
    fromView->move(origin);

    auto* group = new QParallelAnimationGroup(container);
    // Both pages share duration and curve, so their edges stay together: halfway through, the
    // pages of that example are at 200 and -200.
    auto move = [&](QWidget* view, QPoint from, QPoint to) {
        auto* a = new QPropertyAnimation(view, "pos", group);
        a->setStartValue(from);
        a->setEndValue(to);
        a->setDuration(static_cast<int>(transitionDuration * 1000));
        a->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(a);
    };
    auto opacity = [&](QWidget* view, double from, double to) {
        auto* a = new QPropertyAnimation(fade(view, from), "opacity", group);
        a->setStartValue(from);
        a->setEndValue(to);
        a->setDuration(static_cast<int>(transitionDuration * 1000));
        a->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(a);
    };
    move(fromView, origin, fromEnd);
    move(toView, toStart, origin);
    opacity(fromView, 1.0, 0.5);
    opacity(toView, 0.5, 1.0);
    QObject::connect(group, &QAbstractAnimation::finished, container,
                     [group, fromView, toView, finish] {
                         // Deferred, since the group is still emitting its signal here; its child
                         // animations go with it.
                         group->deleteLater();
                         if (toView) toView->setGraphicsEffect(nullptr);
                         // This callback may destroy the old page, so fromView is checked only
                         // afterwards.
                         if (finish) finish();
                         // The old page goes back to its place and full opacity, off screen.
                         if (fromView) {
                             fromView->move(0, 0);
                             fromView->setGraphicsEffect(nullptr);
                         }
                     });
    group->start();
}

}  // namespace fc
