/*
 * Keeps one strip widget inside the tab view and moves it between a parked place below the bottom
 * edge and a raised place. Showing, hiding and keyboard changes each pick a lift and a duration
 * and pass them to one routine, which replaces the running slide with a new one. The lift is
 * remembered, so a resize of the view can put the strip back without a slide.
 */
#include "trade/quick_order_behavior.h"

#include <QtCore/qabstractanimation.h>
#include <QtCore/qcoreevent.h>
#include <QtWidgets/qwidget.h>

#include <functional>

#include "trade/quick_place_order_view.h"
#include "ui/animation.h"
#include "ui/key_answers.h"
#include "ui/safe_area.h"
#include "ui/screen.h"
#include "ui/tab_controller.h"

namespace fc {

namespace {

QWidget* tabViewOf(ui::Screen& host) {
    if (ui::TabController* tabs = host.tabController()) return tabs->view();
    return host.view();
}

// Keeps the strip as wide as its view and at its place when the view changes size.
class ResizeWatcher : public QObject {
public:
    // The watched widget is also the parent, so the filter goes away with the view if that is
    // destroyed first.
    ResizeWatcher(QWidget* watched, std::function<void()> onResize)
        : QObject(watched), onResize_(std::move(onResize)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) onResize_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onResize_;
};

}  // namespace

QuickOrderBehavior::QuickOrderBehavior(StripHost host,
                                       std::shared_ptr<const ContractModel> contract,
                                       const QuickOrderServices& services) {
    tabView_ = tabViewOf(host.screen);
    panel_ = new QuickPlaceOrderView(services, tabView_);
    panel_->setContract(std::move(contract));
    panel_->delegate = host.delegate;
    if (host.delegate) panel_->hostScreen = &host.screen;
    panel_->setGeometry(0, topFor(std::nullopt), tabView_->width(), QuickPlaceOrderView::height);
    panel_->show();
    resizeWatcher_ = new ResizeWatcher(tabView_, [this] {
        // While a slide runs it owns the strip's position, so a resize is left alone here.
        if (!panel_ || (animation_ && animation_->state() == QAbstractAnimation::Running)) return;
        panel_->setGeometry(0, topFor(active_ ? lift_ : std::nullopt), tabView_->width(),
                            QuickPlaceOrderView::height);
    });
}

QuickOrderBehavior::~QuickOrderBehavior() {
    if (animation_) animation_->stop();
    // The watcher and the strip are children of the tab view, which can outlive this object; the
    // watcher's callback holds `this`, so it must go now.
    delete resizeWatcher_.data();
    delete panel_.data();
}

int QuickOrderBehavior::topFor(std::optional<double> lift) const {
    const int bottom = tabView_ ? tabView_->height() : 0;
    if (!lift) return bottom;
    // With a view 800 high and a lift of 34, the strip's bottom edge lies at 766 and its top one
    // strip height above that. A fraction of the lift is cut off.
    return bottom - static_cast<int>(*lift) - QuickPlaceOrderView::height;
}

void QuickOrderBehavior::moveTo(std::optional<double> lift, double seconds) {
    if (!panel_ || !tabView_) return;
    // The old slide must end before the new one starts, or both would move the strip. The new one
    // begins at the current position, so a reversal halfway does not jump.
    if (animation_) animation_->stop();
    panel_->resize(tabView_->width(), QuickPlaceOrderView::height);
    panel_->raise();
    const QPoint to(0, topFor(lift));
    animation_ = ui::slide({{panel_, panel_->pos(), to}}, seconds);
}

void QuickOrderBehavior::activate() {
    if (active_) return;
    active_ = true;
    lift_ = ui::safeAreaInsets().bottom;
    moveTo(lift_, slideSeconds);
    if (panel_) {
        ui::answerKeys(panel_, {.enter = ui::ignoreKey, .escape = [this] {
                                    if (closeByKey) {
                                        closeByKey();
                                    } else {
                                        deactivate();
                                    }
                                }});
    }
}

void QuickOrderBehavior::deactivate() {
    // The lift keeps its old value; a cleared `active_` is what makes the resize callback use the
    // parked place.
    if (!active_) return;
    active_ = false;
    if (panel_) {
        if (auto* focused = panel_->focusWidget()) focused->clearFocus();
    }
    moveTo(std::nullopt, slideSeconds);
    if (panel_) ui::answerKeys(panel_, {});
}

void QuickOrderBehavior::animateFollowKeyboard(const KeyboardFrameChange& change, bool willHide) {
    if (!active_ || !change.height || !change.duration) return;
    // The keyboard's height replaces the safe area's inset and is not added to it.
    lift_ = willHide ? ui::safeAreaInsets().bottom : *change.height;
    moveTo(lift_, *change.duration);
}

}  // namespace fc
