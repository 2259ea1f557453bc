/*
 * Slides a centre view sideways over two side views and tracks which side is uncovered.
 * `viewDidLoad` stacks the views and connects the gestures; taps, pans and callers end up in
 * `openDrawer` or `closeDrawer`, which set `open_` first and then leave the movement to
 * `moveCenter`. Work that must wait for the slide, such as hiding a drawer, sits in the callback
 * passed along. During a pan `panChanged` moves the centre itself and leaves `open_` alone until
 * the release.
 */
#include "ui/drawer_controller.h"

#include <QtWidgets/qwidget.h>

#include <algorithm>
#include <cmath>

#include "ui/animation.h"
#include "ui/gesture.h"
#include "ui/key_answers.h"
#include "ui/safe_area.h"

namespace ui {

namespace {

constexpr int kNavigationBarHeight = 44;

}  // namespace

DrawerController::DrawerController(std::shared_ptr<Screen> center, std::shared_ptr<Screen> left,
                                   std::shared_ptr<Screen> right)
    : center_(std::move(center)), left_(std::move(left)), right_(std::move(right)) {}

DrawerController::~DrawerController() = default;

void DrawerController::didConstruct() {
    for (auto* s : {&left_, &right_, &center_}) {
        if (*s) {
            addChild(*s);
            (*s)->didMoveToParent(this);
        }
    }
}

DrawerController* DrawerController::of(const Screen& screen) {
    // The search starts at the parent, so a drawer controller passed in finds the one around it,
    // not itself. With nested ones the nearest wins.
    for (Screen* s = screen.parent(); s != nullptr; s = s->parent()) {
        if (auto* drawer = dynamic_cast<DrawerController*>(s)) return drawer;
    }
    return nullptr;
}

std::vector<Screen*> DrawerController::shownChildren() const {
    std::vector<Screen*> shown;
    if (center_) shown.push_back(center_.get());
    // `closeDrawer` clears `open_` before its slide, so a drawer that is sliding shut is no longer
    // listed although still visible.
    if (Screen* side = sideScreen(open_)) shown.push_back(side);
    return shown;
}

Screen* DrawerController::sideScreen(DrawerSide side) const {
    switch (side) {
        case DrawerSide::left:
            return left_.get();
        case DrawerSide::right:
            return right_.get();
        case DrawerSide::none:
            break;
    }
    return nullptr;
}

int DrawerController::width(DrawerSide side) const {
    const double w = side == DrawerSide::left    ? maximumLeftDrawerWidth
                     : side == DrawerSide::right ? maximumRightDrawerWidth
                                                 : 0.0;
    // A negative maximum counts as 0, and so does the side `none`.
    return static_cast<int>(std::lround(std::max(w, 0.0)));
}

int DrawerController::centerOffset() const {
    // Reads the live position, so during a slide or pan this lies between the end positions. The
    // check avoids asking for a view that has not been loaded.
    return center_ && center_->isViewLoaded() ? center_->view()->x() : 0;
}

void DrawerController::viewDidLoad() {
    QWidget* root = view();
    for (Screen* side : {left_.get(), right_.get()}) {
        if (side == nullptr) continue;
        side->view()->setParent(root);
        side->view()->hide();
    }
    if (center_) {
        QWidget* c = center_->view();
        c->setParent(root);
        c->show();
        // The centre must lie above both drawers, since opening one only moves the centre aside.
        c->raise();
        // As a child of the centre's view the mask travels with it and leaves the uncovered drawer
        // usable.
        mask_ = new QWidget(c);
        mask_->setObjectName(QStringLiteral("drawerMask"));
        mask_->hide();
        // While a drawer is open Esc closes it; Enter reaches nothing under the mask.
        answerKeys(mask_, {.enter = ignoreKey, .escape = [this] { closeDrawer(true); }});

        tap_ = std::make_unique<TapGesture>(c);
        tap_->action = [this](GestureRecognizer& g) {
            // The tap recognizer stays attached while everything is closed, so taps on the plain
            // centre must end here.
            if (open_ == DrawerSide::none) return;
            const int bit = inNavigationBar(g.location()) ? CloseDrawerGesture::tapNavigationBar
                                                          : CloseDrawerGesture::tapCenterView;
            if (closeDrawerGestureMask & bit) closeDrawer(true);
        };
        pan_ = std::make_unique<PanGesture>(c);
        pan_->action = [this](GestureRecognizer&) { panChanged(); };
    }
    for (Screen* side : {left_.get(), right_.get()}) {
        if (side == nullptr) continue;
        auto pan = std::make_unique<PanGesture>(side->view());
        pan->action = [this](GestureRecognizer& g) {
            auto& p = static_cast<PanGesture&>(g);
            if (!(closeDrawerGestureMask & CloseDrawerGesture::panningDrawerView)) return;
            // This pan is judged once, at its end, by its net direction: with the left drawer
            // open, a translation of -30 closes it and +30 does nothing. The centre does not
            // follow the finger.
            if (open_ == DrawerSide::none || g.state() != GestureState::ended) return;
            const bool towardsCentre =
                open_ == DrawerSide::left ? p.translation().x() < 0 : p.translation().x() > 0;
            if (towardsCentre) closeDrawer(true);
        };
        drawerPans_.push_back(std::move(pan));
    }
    layout();
}

void DrawerController::viewDidLayoutSubviews() {
    layout();
}

void DrawerController::layout() {
    if (!isViewLoaded()) return;
    QWidget* root = view();
    const int h = root->height();
    if (left_) left_->view()->setGeometry(0, 0, width(DrawerSide::left), h);
    if (right_) {
        const int w = width(DrawerSide::right);
        // Drawers keep to their own edge and never move: in a root 1000 wide, a right drawer of
        // 280 starts at x 720.
        right_->view()->setGeometry(root->width() - w, 0, w, h);
    }
    // A running slide owns the centre's position; setting the geometry now would make it jump. The
    // centre keeps the root's full width when open and is only shifted.
    if (center_ && !sliding_) {
        const int offset = open_ == DrawerSide::left    ? width(DrawerSide::left)
                           : open_ == DrawerSide::right ? -width(DrawerSide::right)
                                                        : 0;
        center_->view()->setGeometry(offset, 0, root->width(), h);
    }
    // The mask is created only when there is a centre, so `center_` needs no check of its own
    // here.
    if (mask_) mask_->setGeometry(center_->view()->rect());
}

bool DrawerController::inNavigationBar(QPointF at) const {
    return at.y() < safeAreaInsets().top + kNavigationBarHeight;
}

void DrawerController::setMask(bool on) {
    if (!mask_) return;
    mask_->setGeometry(center_->view()->rect());
    mask_->setVisible(on);
    // Widgets the centre gained since the last time could otherwise lie above the mask and still
    // take input.
    if (on) mask_->raise();
}

void DrawerController::moveCenter(int offset, bool animated, std::function<void()> done) {
    // Puts a running slide at its end first, so the new one starts from that end position and two
    // slides never pull at the centre together.
    if (sliding_) sliding_->setCurrentTime(sliding_->totalDuration());
    QWidget* c = center_->view();
    sliding_ =
        slide({{c, c->pos(), QPoint(offset, 0)}}, animated ? slideSeconds : 0, std::move(done));
}

void DrawerController::openDrawer(DrawerSide side, bool animated,
                                  std::function<void()> completion) {
    // Called to have the view loaded: the centre and drawers must be in place before anything is
    // shown or moved.
    view();
    Screen* drawer = sideScreen(side);
    if (drawer == nullptr || !center_) {
        if (completion) completion();
        return;
    }
    if (open_ == side && !sliding_) {
        if (completion) completion();
        return;
    }
    // Only one drawer can be open, so the opposite one is closed without animation and `open_` is
    // reset before the new side is set.
    if (open_ != DrawerSide::none && open_ != side) closeDrawer(false);
    const bool shown = isAppeared();
    Screen* other = sideScreen(side == DrawerSide::left ? DrawerSide::right : DrawerSide::left);
    if (other != nullptr) other->view()->hide();
    drawer->view()->show();
    if (open_ != side && shown) drawer->beginAppearance(true, animated);
    open_ = side;
    setMask(true);
    const int offset = side == DrawerSide::left ? width(side) : -width(side);
    // The callback holds the controller, and with it the screen behind the raw `drawer` pointer,
    // until the slide is done.
    auto self = shared_from_this();
    moveCenter(offset, animated, [self, drawer, shown, completion] {
        if (shown) drawer->endAppearance();
        if (completion) completion();
    });
}

void DrawerController::closeDrawer(bool animated, std::function<void()> completion) {
    Screen* drawer = sideScreen(open_);
    if (drawer == nullptr || !center_) {
        if (completion) completion();
        return;
    }
    // Remembered for the callback, so the begin and end of the disappearance match even if the
    // container itself appears or goes away during the slide.
    const bool shown = isAppeared();
    if (shown) drawer->beginAppearance(false, animated);
    open_ = DrawerSide::none;
    // The cast lets the callback read `open_` and call `setMask`, which the base class does not
    // have.
    auto self = std::static_pointer_cast<DrawerController>(shared_from_this());
    moveCenter(0, animated, [self, drawer, shown, completion] {
        // A drawer may have been opened while this slide ran. `openDrawer` sets `open_` before it
        // moves the centre, so the test then fails and the newly shown drawer and its mask stay.
        if (self->open_ == DrawerSide::none) {
            drawer->view()->hide();
            self->setMask(false);
        }
        if (shown) drawer->endAppearance();
        if (completion) completion();
    });
}

void DrawerController::toggleDrawer(DrawerSide side, bool animated,
                                    std::function<void()> completion) {
    if (open_ == side) {
        closeDrawer(animated, std::move(completion));
    } else {
        // With the opposite side open this switches sides, as `openDrawer` closes that one first.
        openDrawer(side, animated, std::move(completion));
    }
}

void DrawerController::panChanged() {
    PanGesture& p = *pan_;
    QWidget* c = center_->view();
    switch (p.state()) {
        case GestureState::began: {
            // Where the press was, in the container: the centre may have moved since.
            const QPointF start = p.location() - p.translation();
            const bool bezel = start.x() < bezelWidth || start.x() > c->width() - bezelWidth;
            const bool bar = inNavigationBar(start);
            // Panning the centre counts anywhere on it; the bezel and the bar only there.
            int allowed = 0;
            if (open_ == DrawerSide::none) {
                allowed = OpenDrawerGesture::panningCenterView |
                          (bezel ? OpenDrawerGesture::bezelPanningCenterView : 0) |
                          (bar ? OpenDrawerGesture::panningNavigationBar : 0);
                // Decided once per pan and kept for its later events. A press on the left bezel
                // below the bar offers centre and bezel bits, 4 | 8, and either of them in the
                // mask is enough.
                panAllowed_ = (openDrawerGestureMask & allowed) != 0;
            } else {
                allowed = CloseDrawerGesture::panningCenterView |
                          (bezel ? CloseDrawerGesture::bezelPanningCenterView : 0) |
                          (bar ? CloseDrawerGesture::panningNavigationBar : 0);
                panAllowed_ = (closeDrawerGestureMask & allowed) != 0;
            }
            // Later events add the pan's whole translation to this start, so no rounding builds
            // up: from 280, a translation of -100 puts the centre at 180.
            panStartOffset_ = c->x();
            panSide_ = open_;
            [[fallthrough]];
        }
        case GestureState::changed: {
            if (!panAllowed_) return;
            int offset = panStartOffset_ + static_cast<int>(std::lround(p.translation().x()));
            // A closed centre may only open; an open one may only close.
            const int leftMax =
                left_ && panSide_ != DrawerSide::right ? width(DrawerSide::left) : 0;
            // With 280 wide drawers a pan from closed runs from -280 to 280, and one from an open
            // left drawer from 0 to 280. A missing drawer gives 0, so the centre can't be pulled
            // that way unless stretching is on.
            const int rightMax =
                right_ && panSide_ != DrawerSide::left ? width(DrawerSide::right) : 0;
            if (!shouldStretchDrawer) offset = std::clamp(offset, -rightMax, leftMax);
            if (panSide_ == DrawerSide::none) {
                // Both drawers lie under the centre, so only the one on the side being uncovered
                // is shown. Offset 0 picks the right one, which the centre still covers.
                Screen* showing = sideScreen(offset > 0 ? DrawerSide::left : DrawerSide::right);
                for (Screen* s : {left_.get(), right_.get()}) {
                    if (s) s->view()->setVisible(s == showing);
                }
            }
            c->move(offset, 0);
            break;
        }
        case GestureState::ended:
        case GestureState::cancelled: {
            if (!panAllowed_) return;
            panAllowed_ = false;
            const int offset = c->x();
            const double vx = p.velocity().x();
            if (offset > 0) {
                // For a 280 wide drawer, past 140 or faster than 500 to the right counts as
                // opening. The next test lets a quick flick back win: at offset 200 with speed
                // -600 the drawer closes.
                const bool open = offset > width(DrawerSide::left) / 2 || vx > 500;
                if (open && vx > -500) {
                    openDrawer(DrawerSide::left, true);
                } else {
                    // A pan from closed leaves `open_` at `none`, and `closeDrawer` finds its
                    // drawer through `open_`. Without this it would return early and leave the
                    // centre partly aside.
                    open_ = DrawerSide::left;
                    closeDrawer(true);
                }
            } else if (offset < 0) {
                const bool open = -offset > width(DrawerSide::right) / 2 || vx < -500;
                if (open && vx < 500) {
                    openDrawer(DrawerSide::right, true);
                } else {
                    open_ = DrawerSide::right;
                    closeDrawer(true);
                }
            } else if (open_ != DrawerSide::none) {
                // The centre was dragged all the way back, so there is nothing to animate, but
                // `open_`, the mask and the drawer's visibility still have to be reset.
                closeDrawer(false);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace ui
