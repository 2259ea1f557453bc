/*
 * Turns the application's mouse, wheel, touch and native zoom events into gesture states. An
 * application-wide event filter picks the recognizers whose view holds the target and passes them
 * input through handle, which calls the subclass's pressed, moved, released or touched. Those ask
 * for a new state through transition, which may hold it back until other recognizers have failed;
 * apply then sets the state, runs the action and tells the waiting recognizers. Wheel and native
 * zoom input has no press, so it runs a whole gesture at once through runWhole.
 */
#include "ui/gesture.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qabstractscrollarea.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qscrollbar.h>
#include <QtWidgets/qwidget.h>

#include <algorithm>
#include <cmath>

namespace ui {

// One input in global coordinates, because it may go to recognizers on several views; handle maps
// it into each view. `global` is set for the mouse kinds only, `touches` for touch only.
struct GestureRecognizer::Input {
    enum Kind { press, move, release, touch } kind;
    QPointF global;
    std::vector<QPointF> touches;  // global positions; empty when the touches end
};

// Watches the application's mouse and touch events and hands them to the recognizers whose
// view is the target or holds it. A press starts a sequence; the recognizers that saw it follow
// its moves and its release wherever they go, as with a pointer grab.
class GestureHub : public QObject {
public:
    static GestureHub& shared() {
        if (!instance()) {
            // Needs an existing QApplication, which owns the hub. When the application goes, the
            // QPointer turns null, and a recognizer destroyed after that finds no hub to leave.
            instance() = new GestureHub(qApp);
            qApp->installEventFilter(instance());
        }
        return *instance();
    }
    // The hub if there is one; it goes with the application.
    static GestureHub* existing() { return instance(); }

    void add(GestureRecognizer* r) { all_.push_back(r); }
    const std::vector<GestureRecognizer*>& all() const { return all_; }
    void remove(GestureRecognizer* r) {
        all_.erase(std::remove(all_.begin(), all_.end(), r), all_.end());
    }
    bool has(GestureRecognizer* r) const {
        return std::find(all_.begin(), all_.end(), r) != all_.end();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* target = qobject_cast<QWidget*>(watched);
        // Qt delivers a mouse event to the QWindow first and then to a widget; only the second
        // delivery names a widget as target.
        if (target == nullptr) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
                // Mouse events are watched but not consumed, so a button below a recognizer still
                // gets its click. Wheel, zoom and touch events are consumed when a recognizer
                // takes them.
                mouse(target, static_cast<QMouseEvent*>(event));
                break;
            case QEvent::Wheel:
                return wheel(target, static_cast<QWheelEvent*>(event));
            case QEvent::NativeGesture:
                return nativeGesture(target, static_cast<QNativeGestureEvent*>(event));
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
                // Touches that a recognizer takes are its own: accepting the first one is what
                // makes Qt send the rest.
                return touch(target, static_cast<QTouchEvent*>(event));
            default:
                break;
        }
        return false;
    }

private:
    explicit GestureHub(QObject* parent) : QObject(parent) {}

    static QPointer<GestureHub>& instance() {
        static QPointer<GestureHub> hub;
        return hub;
    }

    static bool covers(GestureRecognizer* r, QWidget* target) {
        QWidget* v = r->view();
        return r->enabled && v != nullptr && v->isVisible() &&
               (v == target || v->isAncestorOf(target));
    }

    // A mouse event that Qt hands up the parent chain reaches this filter once per widget.
    bool seen(QEvent::Type type, const QSinglePointEvent* e) {
        // Deliveries with the same type, time and position count as one event. Remembering the
        // latest is enough, as the repeats up the parent chain follow one another, and the first
        // names the innermost widget.
        const Key key{type, e->timestamp(), e->globalPosition()};
        if (key == last_) return true;
        last_ = key;
        return false;
    }

    template <class F>
    void forEach(F&& f) {
        // An action may create or delete other recognizers during the loop. The copy keeps the
        // iteration valid and has() skips those deleted meanwhile; a new one waits for the next
        // event.
        const auto snapshot = all_;
        for (GestureRecognizer* r : snapshot) {
            if (has(r)) f(r);
        }
    }

    void mouse(QWidget* target, QMouseEvent* e) {
        if (seen(e->type(), e)) return;
        const QPointF global = e->globalPosition();
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                // Blocking is checked at the press only, so a mouse gesture already under way when
                // its view gets blocked runs to its end.
                if (e->button() != Qt::LeftButton || gesturesBlocked(target)) return;
                forEach([&](GestureRecognizer* r) {
                    if (covers(r, target)) r->handle({GestureRecognizer::Input::press, global, {}});
                });
                break;
            case QEvent::MouseMove:
                if (!(e->buttons() & Qt::LeftButton)) return;
                forEach([&](GestureRecognizer* r) {
                    if (r->isTracking()) r->handle({GestureRecognizer::Input::move, global, {}});
                });
                break;
            case QEvent::MouseButtonRelease:
                if (e->button() != Qt::LeftButton) return;
                forEach([&](GestureRecognizer* r) {
                    if (r->isTracking()) {
                        r->handle({GestureRecognizer::Input::release, global, {}});
                    }
                });
                // A separate pass, after every tracked recognizer has seen the release. Closing
                // each one straight after its own release would fail a tap that is held back by a
                // recognizer later in the list, which has yet to fail.
                forEach([](GestureRecognizer* r) { r->endSequence(); });
                break;
            default:
                break;
        }
    }

    // The innermost recognizer of type T under `target` that `takes`, if any.
    template <class T, class Takes>
    T* innermost(QWidget* target, Takes&& takes) {
        T* found = nullptr;
        for (GestureRecognizer* r : all_) {
            auto* t = dynamic_cast<T*>(r);
            // A tracked recognizer is passed over, because runWhole would overwrite the state of
            // the press it is following.
            if (t == nullptr || !covers(r, target) || r->isTracking() || !takes(*t)) continue;
            // The views that pass covers all hold the target, so they lie on one parent chain and
            // the deeper one wins.
            if (found == nullptr || found->view()->isAncestorOf(t->view())) found = t;
        }
        return found;
    }

    // The desktop's stand-ins for fingers: Ctrl + wheel pinches at the pointer (turned away from
    // the user: fingers apart), the plain wheel drags sideways (turned away from the user: a
    // finger dragged to the right, towards the earlier bars of a chart).
    bool wheel(QWidget* target, QWheelEvent* e) {
        if (seen(e->type(), e) || gesturesBlocked(target)) return false;
        const QPoint angle = e->angleDelta();
        // angleDelta counts eighths of a degree and a usual notch is 15 degrees, hence 120. The
        // horizontal axis counts only when the vertical one is zero.
        const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
        const QPointF global = e->globalPosition();
        if (e->modifiers() & Qt::ControlModifier) {
            if (notches == 0) return false;
            auto* pinch = innermost<PinchGesture>(target, [](PinchGesture&) { return true; });
            if (pinch == nullptr) return false;
            // The power makes turns add up and cancel out: two notches zoom by 1.44, and one notch
            // back multiplies by 1/1.2.
            pinch->wheelPinch(pinch->view()->mapFromGlobal(global), std::pow(kWheelZoom, notches));
            e->accept();
            return true;
        }
        const QPoint pixels = e->pixelDelta();
        // A pixel delta, as touchpads send, is used as it is. Otherwise the angle counts: a full
        // notch drags 40 points, an angle of 60 half of that, 20.
        const double distance =
            !pixels.isNull() ? (pixels.y() != 0 ? pixels.y() : pixels.x()) : notches * kWheelStep;
        if (distance == 0) return false;
        auto* pan = innermost<PanGesture>(target, [](PanGesture& p) { return p.wheelPans; });
        if (pan == nullptr) return false;
        pan->wheelDrag(pan->view()->mapFromGlobal(global), QPointF(distance, 0));
        e->accept();
        return true;
    }

    bool nativeGesture(QWidget* target, QNativeGestureEvent* e) {
        if (e->gestureType() != Qt::ZoomNativeGesture || gesturesBlocked(target)) return false;
        auto* pinch = innermost<PinchGesture>(target, [](PinchGesture&) { return true; });
        if (pinch == nullptr) return false;
        // The value is the change in scale, so 0.05 pinches by 1.05. Each event runs as a complete
        // pinch of its own.
        pinch->wheelPinch(pinch->view()->mapFromGlobal(e->globalPosition()), 1.0 + e->value());
        e->accept();
        return true;
    }

    // One wheel notch zooms by this factor; it drags by this many points.
    static constexpr double kWheelZoom = 1.2;
    static constexpr double kWheelStep = 40.0;

    bool touch(QWidget* target, QTouchEvent* e) {
        if (gesturesBlocked(target)) return false;
        std::vector<QPointF> points;
        // An end or a cancel leaves the list empty, and a lifted finger is left out of it, so a
        // pinch notices either by finding fewer than two points.
        if (e->type() != QEvent::TouchEnd && e->type() != QEvent::TouchCancel) {
            for (const QEventPoint& p : e->points()) {
                if (p.state() != QEventPoint::Released) points.push_back(p.globalPosition());
            }
        }
        bool taken = false;
        forEach([&](GestureRecognizer* r) {
            if (!covers(r, target)) return;
            r->handle({GestureRecognizer::Input::touch, {}, points});
            taken = true;
        });
        if (taken) e->accept();
        return taken;
    }

    struct Key {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointF global;
        friend bool operator==(const Key& a, const Key& b) {
            return a.type == b.type && a.timestamp == b.timestamp && a.global == b.global;
        }
    };

    // Not owned: recognizers enter in their constructor and leave in their destructor. The order
    // is that of creation.
    std::vector<GestureRecognizer*> all_;
    Key last_;
};

namespace {

double length(QPointF p) {
    return std::hypot(p.x(), p.y());
}

// The states an action hears of. possible and failed stay internal, so a gesture that was not
// recognized goes unreported.
bool reports(GestureState s) {
    return s == GestureState::began || s == GestureState::changed || s == GestureState::ended ||
           s == GestureState::cancelled;
}

}  // namespace

GestureRecognizer::GestureRecognizer(QWidget* view) : view_(view) {
    GestureHub::shared().add(this);
}

GestureRecognizer::~GestureRecognizer() {
    if (GestureHub* hub = GestureHub::existing()) hub->remove(this);
    // mustFail_ and waitingOnMe_ mirror each other, so this recognizer has to leave the lists on
    // both sides; otherwise the others would keep a dangling pointer.
    for (GestureRecognizer* other : mustFail_) {
        auto& list = other->waitingOnMe_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (GestureRecognizer* waiter : waitingOnMe_) {
        auto& list = waiter->mustFail_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

namespace {
constexpr const char* kGesturesBlocked = "ui.gesturesBlocked";
}  // namespace

void setGesturesBlocked(QWidget* view, bool blocked) {
    if (view != nullptr) view->setProperty(kGesturesBlocked, blocked);
}

bool gesturesBlocked(const QWidget* widget) {
    // The walk goes on past window borders, so blocking a window also blocks the dialogs that have
    // it as parent.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->property(kGesturesBlocked).toBool()) return true;
    }
    return false;
}

std::vector<GestureRecognizer*> recognizersOn(const QWidget* view) {
    std::vector<GestureRecognizer*> found;
    if (GestureHub* hub = GestureHub::existing()) {
        for (GestureRecognizer* r : hub->all()) {
            if (r->view() == view) found.push_back(r);
        }
    }
    return found;
}

void GestureRecognizer::requireToFail(GestureRecognizer* other) {
    if (other == nullptr || other == this) return;
    // Both directions are needed: transition reads mustFail_ to see whether to wait, and apply
    // reads waitingOnMe_ to tell who is waiting.
    mustFail_.push_back(other);
    other->waitingOnMe_.push_back(this);
}

void GestureRecognizer::handle(const Input& input) {
    if (view_ == nullptr) return;
    if (!enabled && input.kind != Input::press) {
        // Switched off while following a press: cancelled, and deaf to the rest of it.
        if (tracking_) {
            tracking_ = false;
            pendingBegin_ = false;
            if (state_ == GestureState::possible) {
                apply(GestureState::failed);
            } else if (state_ == GestureState::began || state_ == GestureState::changed) {
                apply(GestureState::cancelled);
            }
        }
        return;
    }
    auto local = [&](QPointF global) { return view_->mapFromGlobal(global); };
    switch (input.kind) {
        case Input::press:
            // A recognizer keeps its final state, such as ended or failed, until the next press,
            // so everything is reset here before pressed runs.
            state_ = GestureState::possible;
            tracking_ = true;
            pendingBegin_ = false;
            pressTime_ = platform::Clock::now();
            location_ = local(input.global);
            pressed(location_);
            break;
        case Input::move:
            // Once finished, a recognizer ignores the rest of the sequence: a tap that failed by
            // moving away does not revive when the pointer comes back.
            if (state_ == GestureState::failed || state_ == GestureState::ended ||
                state_ == GestureState::cancelled) {
                return;
            }
            moved(local(input.global));
            break;
        case Input::release:
            if (state_ == GestureState::failed || state_ == GestureState::ended ||
                state_ == GestureState::cancelled) {
                return;
            }
            released(local(input.global));
            break;
        // Touches do not set tracking_; touched follows the fingers by itself, and a recognizer
        // that sees only touches holds no other one back.
        case Input::touch: {
            std::vector<QPointF> points;
            for (QPointF p : input.touches) points.push_back(local(p));
            touched(points);
            break;
        }
    }
}

// Closes a sequence that its release left open. A gesture still possible fails without a report,
// while one that had begun is cancelled, so its action hears that it is over.
void GestureRecognizer::endSequence() {
    if (!tracking_) return;
    tracking_ = false;
    if (state_ == GestureState::possible) {
        apply(GestureState::failed);
    } else if (state_ == GestureState::began || state_ == GestureState::changed) {
        apply(GestureState::cancelled);
    }
}

// Applies the wanted state or holds it back. Say a tap must wait for a pan and sees the release
// first: it asks for ended while the pan is still possible, so ended goes into pendingState_ and
// the tap stays possible. The pan then fails on the same release, and otherChanged applies the
// stored ended. If the pan fails first, the tap ends directly.
void GestureRecognizer::transition(GestureState next) {
    const bool recognizing = state_ == GestureState::possible &&
                             (next == GestureState::began || next == GestureState::ended);
    if (recognizing ||
        (pendingBegin_ && next != GestureState::failed && next != GestureState::cancelled)) {
        const bool waiting = std::any_of(mustFail_.begin(), mustFail_.end(), [](auto* other) {
            return other->tracking_ && other->state_ == GestureState::possible;
        });
        if (waiting) {
            // Held back; a release while waiting leaves only the end to report.
            if (!pendingBegin_ || next == GestureState::ended) pendingState_ = next;
            pendingBegin_ = true;
            return;
        }
    }
    // Nothing was reported while the gesture was held back, so a cancel becomes a plain failure
    // and the action is not called.
    if (pendingBegin_ && (next == GestureState::failed || next == GestureState::cancelled)) {
        pendingBegin_ = false;
        next = GestureState::failed;
    }
    apply(next);
}

// Plays a gesture that has no press behind it. It calls apply directly and so does not wait for
// the recognizers in mustFail_; `before` lets the subclass set its values ahead of each action.
void GestureRecognizer::runWhole(std::initializer_list<GestureState> states,
                                 const std::function<void(GestureState)>& before) {
    state_ = GestureState::possible;
    pendingBegin_ = false;
    for (GestureState next : states) {
        if (before) before(next);
        apply(next);
    }
}

void GestureRecognizer::apply(GestureState next) {
    // Only changed may repeat, because each move reports it; asking again for any other current
    // state does nothing.
    if (state_ == next && next != GestureState::changed) return;
    state_ = next;
    // The state is set first, so the action reads the new one. The recognizer is still used after
    // the action returns, so an action must not delete its own recognizer.
    if (reports(next) && action) action(*this);
    const auto waiters = waitingOnMe_;
    for (GestureRecognizer* w : waiters) w->otherChanged(*this);
}

void GestureRecognizer::otherChanged(GestureRecognizer& other) {
    const bool otherWon =
        other.state_ == GestureState::began || other.state_ == GestureState::ended;
    // The other gesture was recognized, so this one loses, whether it was being held back or had
    // not asked for anything yet.
    if (otherWon && (state_ == GestureState::possible)) {
        pendingBegin_ = false;
        apply(GestureState::failed);
        return;
    }
    if (!pendingBegin_ || other.state_ != GestureState::failed) return;
    // Every recognizer waited for must be out: with two of them, the first failure changes nothing
    // and the second lets the stored state through.
    const bool stillWaiting = std::any_of(mustFail_.begin(), mustFail_.end(), [](auto* o) {
        return o->tracking_ && o->state_ == GestureState::possible;
    });
    if (stillWaiting) return;
    pendingBegin_ = false;
    apply(pendingState_);
}

// Tap.

void TapGesture::pressed(QPointF at) {
    start_ = at;
}

void TapGesture::moved(QPointF at) {
    if (length(at - start_) > slop) transition(GestureState::failed);
}

void TapGesture::released(QPointF at) {
    // Checked again, since the pointer may be released at a new place without a move reported
    // before it.
    if (length(at - start_) > slop) {
        transition(GestureState::failed);
        return;
    }
    setLocation(at);
    transition(GestureState::ended);
}

// Long press.

void LongPressGesture::pressed(QPointF at) {
    start_ = at;
    timer_.setSingleShot(true);
    // The lambda is connected anew at each press; without dropping the old connection one timeout
    // would run it once per earlier press.
    QObject::disconnect(&timer_, nullptr, context(), nullptr);
    QObject::connect(&timer_, &QTimer::timeout, context(), [this] {
        // The timer begins the gesture, not a mouse event. A press that has failed or been
        // released by then is left alone.
        if (state() == GestureState::possible && isTracking()) transition(GestureState::began);
    });
    timer_.start(minimumDuration);
}

void LongPressGesture::moved(QPointF at) {
    // The slop counts only until the gesture has begun; after that a move of any distance is
    // reported as changed.
    if (state() == GestureState::possible) {
        if (length(at - start_) > slop) {
            timer_.stop();
            transition(GestureState::failed);
        }
        return;
    }
    setLocation(at);
    transition(GestureState::changed);
}

void LongPressGesture::released(QPointF at) {
    timer_.stop();
    // Released too early, or while still held back by another recognizer: no long press.
    if (state() == GestureState::possible) {
        transition(GestureState::failed);
        return;
    }
    setLocation(at);
    transition(GestureState::ended);
}

// Pan.

void PanGesture::pressed(QPointF at) {
    start_ = at;
    last_ = at;
    lastTime_ = platform::Clock::now();
    velocity_ = {};
}

void PanGesture::moved(QPointF at) {
    const auto now = platform::Clock::now();
    const double seconds = std::chrono::duration<double>(now - lastTime_).count();
    // Points per second over the latest move only: 5 points in 0.01 s give 500. Two moves at the
    // same clock reading keep the earlier value, which avoids a division by zero.
    if (seconds > 0) velocity_ = (at - last_) / seconds;
    last_ = at;
    lastTime_ = now;
    setLocation(at);
    if (state() == GestureState::possible) {
        // The move that crosses the slop reports began, and changed starts with the next one.
        // While began is held back the state stays possible, so each later move beyond the slop
        // asks again.
        if (length(at - start_) > slop) transition(GestureState::began);
        return;
    }
    transition(GestureState::changed);
}

void PanGesture::released(QPointF at) {
    setLocation(at);
    // A drag still possible at its release is judged by distance: beyond the slop it ends without
    // having begun, within it fails. One that has begun ends at any distance. The velocity stays
    // as the last move left it.
    transition(state() == GestureState::possible && length(at - start_) <= slop
                   ? GestureState::failed
                   : GestureState::ended);
}

void PanGesture::wheelDrag(QPointF at, QPointF translation) {
    start_ = at;
    last_ = at + translation;
    velocity_ = {};
    setLocation(at + translation);
    runWhole({GestureState::began, GestureState::ended});
}

// Swipe.

SwipeGesture::SwipeGesture(QWidget* view, int directions)
    : GestureRecognizer(view), directions_(directions) {}

void SwipeGesture::pressed(QPointF at) {
    start_ = at;
    timer_.setSingleShot(true);
    QObject::disconnect(&timer_, nullptr, context(), nullptr);
    QObject::connect(&timer_, &QTimer::timeout, context(), [this] {
        // Too slow: the pointer has not covered the minimum distance within maximumDuration.
        if (state() == GestureState::possible) transition(GestureState::failed);
    });
    timer_.start(maximumDuration);
}

void SwipeGesture::moved(QPointF at) {
    if (state() != GestureState::possible) return;
    const QPointF d = at - start_;
    const double ax = std::abs(d.x());
    const double ay = std::abs(d.y());
    Direction dir;
    double along;
    // The longer axis decides, and a tie counts as sideways. A move by (30, -10) gives right with
    // 30 along; y grows downward, so a negative y on the longer axis means up.
    if (ax >= ay) {
        dir = d.x() >= 0 ? right : left;
        along = ax;
    } else {
        dir = d.y() >= 0 ? down : up;
        along = ay;
    }
    if (along < minimumDistance) return;
    timer_.stop();
    // directions_ is a set of Direction bits. A swipe in a direction that is not in it fails at
    // once, with no second chance if the pointer turns.
    if (!(directions_ & dir)) {
        transition(GestureState::failed);
        return;
    }
    recognized_ = dir;
    setLocation(at);
    // Recognized in the middle of the drag, as soon as the distance is reached, without waiting
    // for the release.
    transition(GestureState::ended);
}

void SwipeGesture::released(QPointF) {
    timer_.stop();
    if (state() == GestureState::possible) transition(GestureState::failed);
}

// Pinch.

PinchGesture::PinchGesture(QWidget* view) : GestureRecognizer(view) {
    // Qt sends touch events only to widgets with this attribute.
    if (view != nullptr) view->setAttribute(Qt::WA_AcceptTouchEvents);
}

void PinchGesture::wheelPinch(QPointF at, double scale) {
    setLocation(at);
    // With zero here the next two-finger touch measures a new starting distance.
    startDistance_ = 0;
    // began reports scale 1 and the later states the full scale, so an action that notes its
    // starting values at began works as it does with fingers.
    runWhole(
        {GestureState::began, GestureState::changed, GestureState::ended},
        [this, scale](GestureState next) { scale_ = next == GestureState::began ? 1.0 : scale; });
}

// Follows a pinch by the distance between the first two points. If they start 100 apart, 104 gives
// scale 1.04 and the state stays possible; 110 gives 1.1, more than 5 percent off, and the pinch
// begins. Its first report thus already carries 1.1, not 1.
void PinchGesture::touched(const std::vector<QPointF>& points) {
    if (points.size() < 2) {
        // Fewer than two fingers end a pinch that has begun; one that had not just forgets its
        // starting distance.
        if (state() == GestureState::began || state() == GestureState::changed) {
            transition(GestureState::ended);
        }
        startDistance_ = 0;
        return;
    }
    const double distance = length(points[1] - points[0]);
    setLocation((points[0] + points[1]) / 2);
    if (startDistance_ <= 0 || state() == GestureState::ended || state() == GestureState::failed ||
        state() == GestureState::cancelled) {
        // After a finished pinch the state returns to possible, which the action does not hear of.
        if (state() != GestureState::possible) transition(GestureState::possible);
        // At least 1, so that two points at the same place cannot cause a division by zero below.
        startDistance_ = std::max(distance, 1.0);
        scale_ = 1.0;
        return;
    }
    scale_ = distance / startDistance_;
    if (state() == GestureState::possible) {
        if (std::abs(scale_ - 1.0) > 0.05) transition(GestureState::began);
        return;
    }
    transition(GestureState::changed);
}

// Lets a drag on `surface` scroll `across` sideways or `along` vertically. The scroll areas are
// held as plain pointers and must outlive the returned gesture, which the caller has to keep for
// the dragging to work.
std::unique_ptr<PanGesture> dragScrolls(QWidget* surface, QAbstractScrollArea* across,
                                        QAbstractScrollArea* along) {
    auto pan = std::make_unique<PanGesture>(surface);
    struct Start {
        bool sideways = false;
        int x = 0;
        int y = 0;
    };
    // The lambda is mutable and owns `start`, so the values noted at began last through the rest
    // of the drag.
    pan->action = [across, along, start = Start{}](GestureRecognizer& g) mutable {
        const QPointF t = static_cast<PanGesture&>(g).translation();
        QScrollBar* x = across->horizontalScrollBar();
        QScrollBar* y = along->verticalScrollBar();
        if (g.state() == GestureState::began) {
            // The axis is chosen once and kept, so a drag that bends later does not switch scroll
            // bars. A tie goes sideways.
            start.sideways = std::abs(t.x()) >= std::abs(t.y());
            start.x = x->value();
            start.y = y->value();
        }
        if (start.sideways) {
            // Subtracted, so that the content follows the pointer: from value 100, a drag of 30 to
            // the right sets 70. The scroll bar keeps the value within its range.
            x->setValue(start.x - static_cast<int>(std::lround(t.x())));
        } else {
            y->setValue(start.y - static_cast<int>(std::lround(t.y())));
        }
    };
    return pan;
}

}  // namespace ui
