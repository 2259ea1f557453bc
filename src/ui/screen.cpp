/*
 * Implements a node in a tree of screens that owns its view, its child screens and the screen
 * presented over it. The view is made on first use. Appearance changes come as a pair,
 * beginAppearance then endAppearance, passed down to the children that shownChildren reports.
 * Presenting builds a chain separate from the parent tree; present and dismiss slide the view in
 * and out and close the pair in the slide's callback. Screens must be held by shared_ptr, since
 * several steps call shared_from_this.
 */
#include "ui/screen.h"

#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qwidget.h>

#include <algorithm>

#include "ui/animation.h"
#include "ui/follow_size.h"
#include "ui/navigation_controller.h"
#include "ui/tab_controller.h"

namespace ui {

namespace {

constexpr double kPresentSeconds = 0.3;

}  // namespace

// The root widget of a screen: tells its screen when it was laid out.
class ScreenView : public QWidget {
public:
    explicit ScreenView(Screen& screen) : screen_(screen) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        screen_.viewDidLayoutSubviews();
    }

private:
    // A bare reference, so the view must not outlive its screen; ~Screen deletes it.
    Screen& screen_;
};

// Sets the size once and does not follow the parent later. The show is needed because setParent
// hides a widget.
void fillParent(QWidget* view, QWidget* parent) {
    if (view->parentWidget() != parent) view->setParent(parent);
    view->setGeometry(parent->rect());
    view->show();
}

Screen::Screen() = default;

Screen::~Screen() {
    // Children first: their views may sit inside ours.
    for (auto& child : children_) child->parent_ = nullptr;
    children_.clear();
    // Others may still hold this screen, so its pointer back to us is cleared before our reference
    // goes.
    if (presented_) presented_->presenting_ = nullptr;
    presented_.reset();
    delete view_.data();
}

QWidget* Screen::view() {
    if (view_ == nullptr) {
        view_ = loadView();
        *viewLife_ = {view_, true};
        // Runs after view_ is set, so a call to view() from there returns this widget instead of
        // loading another.
        viewDidLoad();
    }
    return view_;
}

QWidget* Screen::loadView() {
    return new ScreenView(*this);
}

// Taking the child from its former parent first keeps it in one list at a time. didMoveToParent is
// left to the caller, once the child is in place.
void Screen::addChild(const std::shared_ptr<Screen>& child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    child->removeFromParent();
    child->willMoveToParent(this);
    children_.push_back(child);
    child->parent_ = this;
}

void Screen::removeFromParent() {
    Screen* parent = parent_;
    if (parent == nullptr) return;
    // The erase may drop the last other reference; this one keeps the object alive for the call
    // after it.
    auto keep = shared_from_this();
    parent_ = nullptr;
    auto& list = parent->children_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    didMoveToParent(nullptr);
}

void Screen::willMoveToParent(Screen* /*parent*/) {}
void Screen::didMoveToParent(Screen* /*parent*/) {}

NavigationController* Screen::navigationController() const {
    for (Screen* s = parent_; s != nullptr; s = s->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(s)) return nav;
    }
    return nullptr;
}

TabController* Screen::tabController() const {
    for (Screen* s = parent_; s != nullptr; s = s->parent_) {
        if (auto* tabs = dynamic_cast<TabController*>(s)) return tabs;
    }
    return nullptr;
}

// By default each child counts as shown; a container that shows fewer overrides this, so
// appearance calls skip the rest.
std::vector<Screen*> Screen::shownChildren() const {
    std::vector<Screen*> shown;
    for (const auto& child : children_) shown.push_back(child.get());
    return shown;
}

// Repeating the state already reached or under way does nothing. A reversal is allowed: a screen
// told to disappear while appearing ends with viewDidDisappear, without a viewDidAppear for the
// broken-off change.
void Screen::beginAppearance(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::appeared || appearance_ == Appearance::appearing) return;
        view();
        appearance_ = Appearance::appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappeared || appearance_ == Appearance::disappearing) {
            return;
        }
        appearance_ = Appearance::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (Screen* child : shownChildren()) child->beginAppearance(appearing, animated);
}

void Screen::endAppearance() {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (Screen* child : shownChildren()) child->endAppearance();
}

void Screen::present(const std::shared_ptr<Screen>& screen, bool animated,
                     std::function<void()> completion) {
    if (!screen || screen->presenting_ != nullptr) return;
    // If A already presents B, presenting C on A puts it over B, the end of the chain.
    Screen* target = this;
    while (target->presented_) target = target->presented_.get();
    QWidget* host = target->view()->window();
    screen->presenting_ = target;
    target->presented_ = screen;

    QWidget* v = screen->view();
    v->setParent(host);
    v->setEnabled(true);  // a screen presented again takes input again
    QRect frame = host->rect();
    if (screen->presentationStyle == PresentationStyle::overCurrentContext) {
        frame = QRect(target->view()->mapTo(host, QPoint(0, 0)), target->view()->size());
    }
    v->setGeometry(frame);
    // It keeps covering what it covers when the window is resized, while it is presented.
    if (screen->presentationStyle == PresentationStyle::overCurrentContext) {
        QPointer<QWidget> under = target->view();
        // Weak, so the layout callback does not keep the screen alive; it does nothing once the
        // screen is dismissed or presented by another.
        std::weak_ptr<Screen> shown = screen;
        followLayout(v, {under}, [v, host, under, shown, target] {
            const auto presented = shown.lock();
            if (!under || !presented || presented->presentingScreen() != target) return;
            v->setGeometry(QRect(under->mapTo(host, QPoint(0, 0)), under->size()));
        });
    } else {
        followContainerSize(v, host);
    }
    v->show();
    v->raise();

    const bool covers = screen->presentationStyle == PresentationStyle::fullScreen;
    // Over a presenter that has disappeared no appearance begins, and the endAppearance after the
    // slide finds nothing to close.
    const bool shown = target->appearance_ != Appearance::disappeared;
    if (shown) screen->beginAppearance(true, animated);
    if (covers && shown) {
        target->beginAppearance(false, animated);
        // Tells dismiss to show this screen again and give it its appearance calls.
        target->coveredByPresented_ = true;
    }

    auto keep = screen;
    auto presenter = target->shared_from_this();
    // In a host 800 high, a view that fills it moves from y 800 to 0. The captured pointers keep
    // both screens alive until the end.
    slide({{v, frame.topLeft() + QPoint(0, frame.height()), frame.topLeft()}},
          animated ? kPresentSeconds : 0, [keep, presenter, covers, completion] {
              if (covers) {
                  presenter->endAppearance();
                  if (presenter->view_) presenter->view_->hide();
              }
              keep->endAppearance();
              if (completion) completion();
          });
}

void Screen::dropPresentedChain() {
    if (!presented_) return;
    auto victim = presented_;
    // The deepest screen goes first, so no screen leaves while it still presents another. The
    // local copy keeps the victim alive past the reset below.
    victim->dropPresentedChain();
    if (victim->appearance_ != Appearance::disappeared) {
        victim->beginAppearance(false, false);
        victim->endAppearance();
    }
    if (victim->view_) {
        victim->view_->hide();
        victim->view_->setParent(nullptr);
    }
    victim->presenting_ = nullptr;
    presented_.reset();
    coveredByPresented_ = false;
}

void Screen::dismiss(bool animated, std::function<void()> completion) {
    if (!presented_) {
        // With A presenting B and B presenting C, C passes the call on to B, which removes C;
        // called on A, it removes both.
        if (presenting_ != nullptr) {
            presenting_->dismiss(animated, std::move(completion));
        } else if (completion) {
            completion();
        }
        return;
    }
    auto victim = presented_;
    // Whatever the victim presents goes with it, at once.
    victim->dropPresentedChain();

    const bool covered = std::exchange(coveredByPresented_, false);
    const bool shown = victim->appearance_ != Appearance::disappeared;
    if (shown) victim->beginAppearance(false, animated);
    // The covered view was hidden after the slide in, so it must show again before the victim
    // uncovers it.
    if (covered && view_) view_->show();
    if (covered) beginAppearance(true, animated);

    auto self = shared_from_this();
    QWidget* v = victim->view();
    // A screen on its way out takes no more taps or keys: a second Enter, or a tap, landing on
    // it while it slides away would act again on what it has just done.
    v->setEnabled(false);
    const QRect frame = v->geometry();
    slide({{v, frame.topLeft(), frame.topLeft() + QPoint(0, frame.height())}},
          animated ? kPresentSeconds : 0, [self, victim, covered, completion] {
              victim->endAppearance();
              if (covered) self->endAppearance();
              if (victim->view_) {
                  victim->view_->hide();
                  // Without a parent the view is no longer deleted along with the window; it stays
                  // with its screen, which can be presented again.
                  victim->view_->setParent(nullptr);
              }
              victim->presenting_ = nullptr;
              if (self->presented_ == victim) self->presented_.reset();
              if (completion) completion();
          });
}

}  // namespace ui
