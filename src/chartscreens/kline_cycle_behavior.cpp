/*
 * Keeps a cycle strip parked just under the bottom edge of a view and moves it in and out by
 * changing its geometry. Both activate and deactivate flip isActive_ first and then call slide,
 * which reads the flag through targetFrame to find where the strip must end. The event filter puts
 * the strip back in place when the view is resized at rest.
 */
#include "chartscreens/kline_cycle_behavior.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qpropertyanimation.h>
#include <QtWidgets/qwidget.h>

#include "ui/key_answers.h"
#include "ui/screen.h"
#include "ui/tab_controller.h"

namespace fc {

KLineCycleBehavior::KLineCycleBehavior(const std::shared_ptr<ui::Screen>& host, Preferences prefs,
                                       std::optional<KlineCycleModel> cycle) {
    ui::Screen* holder = host->tabController();
    tabView_ = (holder ? holder : host.get())->view();
    cycleView_ = new KLineCycleView(prefs, std::move(cycle), tabView_);
    if (auto delegate = std::dynamic_pointer_cast<KLineCycleDelegate>(host))
        cycleView_->delegate = delegate;
    tabView_->installEventFilter(this);
    // isActive_ is still false, so this parks the strip below the edge before it is first shown.
    slide(false);
    cycleView_->show();
}

KLineCycleBehavior::~KLineCycleBehavior() {
    if (tabView_) tabView_->removeEventFilter(this);
    if (animation_) animation_->stop();
    // The QPointer reads null if the panel has already been destroyed, and deleting null does
    // nothing.
    delete cycleView_.data();
}

QRect KLineCycleBehavior::targetFrame() const {
    if (!tabView_ || !cycleView_) return {};
    const int h = cycleView_->sizeHint().height();
    const int w = tabView_->width();
    // With a view 800 high and a strip 60 high, the top is at 740 when active and 800 when hidden.
    return QRect(0, isActive_ ? tabView_->height() - h : tabView_->height(), w, h);
}

void KLineCycleBehavior::slide(bool animated) {
    if (!cycleView_) return;
    if (animation_) animation_->stop();
    const QRect target = targetFrame();
    cycleView_->raise();
    if (!animated) {
        cycleView_->setGeometry(target);
        return;
    }
    animation_ = new QPropertyAnimation(cycleView_, "geometry", cycleView_);
    animation_->setDuration(kSlideMilliseconds);
    // Starting from the present geometry lets a slide reversed halfway turn back without a jump.
    animation_->setStartValue(cycleView_->geometry());
    animation_->setEndValue(target);
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void KLineCycleBehavior::activate(const std::optional<KlineCycleModel>& cycle) {
    if (isActive_ || !cycleView_) return;
    isActive_ = true;
    cycleView_->model = cycle;
    cycleView_->setupCollectionView();
    slide(true);
    ui::answerKeys(cycleView_, {.enter = ui::ignoreKey, .escape = [this] {
                                    if (closeByKey) {
                                        closeByKey();
                                    } else {
                                        deactivate();
                                    }
                                }});
}

void KLineCycleBehavior::deactivate() {
    if (!isActive_) return;
    isActive_ = false;
    slide(true);
    if (cycleView_) ui::answerKeys(cycleView_, {});
}

bool KLineCycleBehavior::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabView_ && event->type() == QEvent::Resize) {
        if (!animation_ || animation_->state() != QAbstractAnimation::Running) slide(false);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace fc
