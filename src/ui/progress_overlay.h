#pragma once

// The overlay facility behind HUD: a box (the bezel) with a spinner, an image or nothing, a main
// label and a details label, laid over a view (normally the window) above everything else. It
// fades in and out on the app clock and can hide itself after a delay.

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/clock.h"

class QLabel;

namespace platform {
class Timer;
}

namespace ui {

class Spinner;
class Bezel;

class ProgressOverlay : public QWidget {
public:
    enum class Mode { spinner, text, customView };

    // The vertical offset that pins the box to the bottom of the view.
    static constexpr qreal kMaxOffset = 1000000.0;
    // How long fading in or out takes.
    static constexpr platform::Clock::duration kAnimationDuration = std::chrono::milliseconds(300);

    // Makes an overlay over `view` and shows it.
    static ProgressOverlay* showOn(QWidget* view, bool animated);
    // The most recently added overlay on `view` that has not been told to hide; null when none.
    static ProgressOverlay* forView(QWidget* view);
    // Hides forView(view); false when there is none.
    static bool hideOn(QWidget* view, bool animated);

    explicit ProgressOverlay(QWidget* view);
    ~ProgressOverlay() override;

    void showAnimated(bool animated);
    // Hides now or, when the minimum show time has not passed yet, as soon as it has.
    void hideAnimated(bool animated);
    // Hides after `delay`; a later delayed hide replaces an earlier one.
    void hideAnimated(bool animated, platform::Clock::duration delay);

    // Told to hide (the hiding may still be under way).
    bool isFinished() const { return finished_; }
    // Still on its view (it leaves the view once hidden).
    bool isInView() const { return parentWidget() != nullptr; }

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    // The main label (any number of lines) and the details label below it.
    QLabel* label() const { return label_; }
    QLabel* detailsLabel() const { return detailsLabel_; }
    QString labelText() const;
    void setLabelText(const QString& text);
    void setLabelFont(const QFont& font);
    void setDetailsFont(const QFont& font);
    void setCustomView(QWidget* view);  // takes ownership
    QWidget* customView() const { return customView_; }

    qreal margin() const { return margin_; }
    void setMargin(qreal margin);
    qreal offset() const { return offset_; }
    void setOffset(qreal offset);

    QColor contentColor() const { return contentColor_; }
    void setContentColor(const QColor& color);
    QColor bezelColor() const;
    void setBezelColor(const QColor& color);

    platform::Clock::duration graceTime() const { return graceTime_; }
    void setGraceTime(platform::Clock::duration t) { graceTime_ = t; }
    platform::Clock::duration minShowTime() const { return minShowTime_; }
    void setMinShowTime(platform::Clock::duration t) { minShowTime_ = t; }
    void setRemoveFromViewOnHide(bool remove) { removeOnHide_ = remove; }
    void setTakesTouches(bool takes);

    // Where the box is, in the overlay's (and its view's) coordinates.
    QRect bezelGeometry() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reveal(bool animated);
    void conceal(bool animated);
    void done();
    void fade(qreal from, qreal to, std::function<void()> then);
    // The overlay's opacity; fully opaque it is drawn without an opacity effect, which would
    // render it at one pixel a point.
    void setOpacity(qreal opacity);
    void relayout();
    void applyContentColor();

    Mode mode_ = Mode::spinner;
    bool finished_ = false;
    bool removeOnHide_ = false;
    qreal margin_ = 20.0;
    qreal offset_ = 0.0;
    QColor contentColor_{Qt::white};
    platform::Clock::duration graceTime_{};
    platform::Clock::duration minShowTime_{};
    std::optional<platform::Clock::time_point> shownAt_;

    Bezel* bezel_ = nullptr;
    Spinner* spinner_ = nullptr;
    QPointer<QWidget> customView_;
    QLabel* label_ = nullptr;
    QLabel* detailsLabel_ = nullptr;
    qreal opacity_ = 0.0;

    std::unique_ptr<platform::Timer> graceTimer_;
    std::unique_ptr<platform::Timer> minShowTimer_;
    std::unique_ptr<platform::Timer> delayTimer_;
    std::unique_ptr<platform::Timer> fadeTimer_;
};

}  // namespace ui
