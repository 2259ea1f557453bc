#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qpoint.h>
#include <QtCore/qpointer.h>
#include <QtCore/qtimer.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/clock.h"

class QAbstractScrollArea;
class QWidget;

namespace ui {

enum class GestureState { possible, began, changed, ended, cancelled, failed };

// A gesture recognizer on a view, as phones have them: it watches the presses, moves and
// releases (and two-finger touches) that reach the view or anything inside it, decides whether
// they make its gesture, and calls `action` when it is recognized (discrete gestures) or as it
// begins, changes and ends (continuous ones). Other widgets still get their events. One that
// must wait for another to fail (`requireToFail`) holds back until the other has failed, and
// fails itself when the other is recognized. Main thread only; the recognizer must not outlive
// its view's use.
//
// A recognizer switched off (`enabled` false) while it follows a press is cancelled (failed when
// it had not begun) and follows that press no further.
class GestureRecognizer {
public:
    // Movement in points within which a press still counts as staying in place.
    static constexpr double slop = 10.0;

    explicit GestureRecognizer(QWidget* view);
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    std::function<void(GestureRecognizer&)> action;
    bool enabled = true;

    GestureState state() const { return state_; }
    QWidget* view() const { return view_; }
    // Where the gesture is, in the view's points.
    QPointF location() const { return location_; }

    void requireToFail(GestureRecognizer* other);

    // Called by the app-wide event hub.
    struct Input;
    void handle(const Input& input);
    bool isTracking() const { return tracking_; }
    void endSequence();

protected:
    virtual void pressed(QPointF at) = 0;
    virtual void moved(QPointF at) = 0;
    virtual void released(QPointF at) = 0;
    // Two or more touch points, in the view's points; empty when the touches end.
    virtual void touched(const std::vector<QPointF>& points) { (void)points; }

    // Moves to `next`, holding back a recognition while a required failure is outstanding.
    void transition(GestureState next);
    // A whole gesture at once, each state reported in turn after `before` ran for it (a
    // desktop's wheel standing in for the fingers); no press sequence is tracked.
    void runWhole(std::initializer_list<GestureState> states,
                  const std::function<void(GestureState)>& before = {});
    void setLocation(QPointF at) { location_ = at; }
    // A context for the recognizer's Qt timers and connections.
    QObject* context() { return &context_; }
    platform::Clock::time_point pressTime() const { return pressTime_; }

private:
    friend class GestureHub;
    void otherChanged(GestureRecognizer& other);
    void apply(GestureState next);

    QPointer<QWidget> view_;
    QObject context_;
    GestureState state_ = GestureState::possible;
    QPointF location_;
    bool tracking_ = false;
    bool pendingBegin_ = false;
    GestureState pendingState_ = GestureState::began;
    platform::Clock::time_point pressTime_{};
    std::vector<GestureRecognizer*> mustFail_;
    std::vector<GestureRecognizer*> waitingOnMe_;
};

// Keeps every gesture recognizer (on the view, inside it or around it) from starting with a
// press or touch on `view` or anything inside it, as a control does that tracks its own drags;
// the view still gets its events. `blocked` false lifts it again.
void setGesturesBlocked(QWidget* view, bool blocked = true);
// True when a press on `widget` starts no recognizer: it or one of its ancestors is blocked.
bool gesturesBlocked(const QWidget* widget);

// The recognizers on `view` itself (not those of the widgets inside it), oldest first.
std::vector<GestureRecognizer*> recognizersOn(const QWidget* view);

// A press and a release in place.
class TapGesture : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

protected:
    void pressed(QPointF at) override;
    void moved(QPointF at) override;
    void released(QPointF at) override;

private:
    QPointF start_;
};

// A press held in place for `minimumDuration` (0.5 s); begins then, changes with moves, ends
// on release.
class LongPressGesture : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::chrono::milliseconds minimumDuration{500};

protected:
    void pressed(QPointF at) override;
    void moved(QPointF at) override;
    void released(QPointF at) override;

private:
    QPointF start_;
    QTimer timer_;
};

// A drag: begins once the press moved more than the slop, reports the translation from the
// press and the velocity (points per second on the app clock) as it changes, ends on release.
// With `wheelPans` a mouse wheel (or a touchpad's two-finger scroll) over the view is a
// horizontal drag too: it begins and ends at once with the wheel's distance as its translation.
class PanGesture : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    bool wheelPans = false;
    QPointF translation() const { return location() - start_; }
    QPointF velocity() const { return velocity_; }
    // The wheel's stand-in for a drag by `translation` from `at`.
    void wheelDrag(QPointF at, QPointF translation);

protected:
    void pressed(QPointF at) override;
    void moved(QPointF at) override;
    void released(QPointF at) override;

private:
    QPointF start_;
    QPointF last_;
    platform::Clock::time_point lastTime_{};
    QPointF velocity_;
};

// A quick stroke in one of the allowed directions: at least `minimumDistance` along it, more
// along it than across, within `maximumDuration` of the press.
class SwipeGesture : public GestureRecognizer {
public:
    enum Direction { right = 1, left = 2, up = 4, down = 8 };

    SwipeGesture(QWidget* view, int directions);
    double minimumDistance = 30.0;
    std::chrono::milliseconds maximumDuration{500};
    // The direction that was recognized.
    Direction direction() const { return recognized_; }

protected:
    void pressed(QPointF at) override;
    void moved(QPointF at) override;
    void released(QPointF at) override;

private:
    int directions_;
    QPointF start_;
    Direction recognized_ = right;
    QTimer timer_;
};

// Two fingers: begins when their distance changed by more than 5 %, reports the scale (the
// distance over the first distance), ends when the touches end. On a desktop, Ctrl + wheel and a
// touchpad's pinch over the view are pinches at the pointer: each begins, changes to its scale
// and ends at once.
class PinchGesture : public GestureRecognizer {
public:
    explicit PinchGesture(QWidget* view);
    double scale() const { return scale_; }
    // The wheel's stand-in for a pinch to `scale` around `at`.
    void wheelPinch(QPointF at, double scale);

protected:
    void pressed(QPointF) override {}
    void moved(QPointF) override {}
    void released(QPointF) override {}
    void touched(const std::vector<QPointF>& points) override;

private:
    double startDistance_ = 0;
    double scale_ = 1.0;
};

// A drag over `surface` scrolls the content: sideways `across`'s columns or along `along`'s rows,
// whichever way the drag set off, by the distance the finger moved.
std::unique_ptr<PanGesture> dragScrolls(QWidget* surface, QAbstractScrollArea* across,
                                        QAbstractScrollArea* along);

}  // namespace ui
