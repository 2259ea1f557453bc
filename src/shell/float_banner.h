#pragma once

// The floating banner of an important user message: it slides down from the top of the window,
// stays five seconds (on the app clock) and slides up again. A tap opens the message centre and
// drops the message for good; a swipe up, left or right pushes it away, and a swipe or the time-out
// tells the user-message provider, which may show it again later. One banner at a time: a new
// message replaces the one shown without telling the provider. Main loop only.

#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>
#include <QtWidgets/qwidget.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "base/signal.h"
#include "model/user_message.h"
#include "ui/gesture.h"

class QLabel;

namespace fc {

class UserMessageProvider;
struct AppEvents;

// The banner view: a light, rounded card with the message title on one line (it runs on and is
// cut at the card's edge) and the content on at most two lines. Always drawn light.
class FloatBanner : public QWidget {
public:
    static constexpr double cornerRadius = 8;
    static constexpr int topMargin = 8;
    static constexpr int bottomMargin = 8;
    static constexpr int titleContentGap = 5;
    static constexpr int titleLeft = 10;
    static constexpr int contentRight = 8;

    explicit FloatBanner(QWidget* parent = nullptr);
    ~FloatBanner() override;

    // The same for every message: one title line and two content lines with their margins.
    virtual double bannerHeight();

    const std::optional<RspUserMessage>& notice() const { return notice_; }
    // Sets the texts: the title (a single space without a notice) and the content.
    void setNotice(std::optional<RspUserMessage> notice);

    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblContent() const { return lblContent_; }

    // The gesture recognizers attached to the banner; they live as long as it does.
    void addGesture(std::unique_ptr<ui::GestureRecognizer> gesture);

protected:
    virtual void setupUI();
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLabels();
    double titleHeight() const;
    double contentHeight() const;

    QPointer<QLabel> lblTitle_;
    QPointer<QLabel> lblContent_;
    std::optional<double> bannerHeight_;
    std::optional<RspUserMessage> notice_;
    std::vector<std::unique_ptr<ui::GestureRecognizer>> gestures_;
};

// Shows, replaces, dismisses and reports the banners on one view (the app's window). A logout
// takes the shown banner away.
class FloatBannerBehavior : public QObject {
public:
    static constexpr double slideSeconds = 0.2;
    static constexpr auto showTime = std::chrono::seconds(5);
    static constexpr int sideInset = 16;
    static constexpr double dismissedOpacity = 0.3;

    // `floatOn` is the view the banners float on; `provider` is told when a banner goes away;
    // a logout is heard on `events`, which outlive the behaviour.
    FloatBannerBehavior(QWidget* floatOn, UserMessageProvider& provider, AppEvents& events);
    ~FloatBannerBehavior() override;

    // A new banner for `notice` (none: a blank title, and nothing is reported for it); the one
    // shown slides up and away without a report.
    virtual void show(std::optional<RspUserMessage> notice);
    virtual void slideIn(FloatBanner* banner);
    // Pushes the banner out upwards, to the left or to the right (other directions: nothing);
    // nothing when it is already off the view. It is removed once it is out.
    void dismiss(FloatBanner* banner, ui::SwipeGesture::Direction direction);
    // After `showTime` a banner still on the view is reported closed and dismissed upwards.
    void scheduleAutoDismiss(FloatBanner* banner);

    // The banner most recently shown (it stays listed until the next one, also once gone).
    const std::vector<QPointer<FloatBanner>>& banners() const { return banners_; }
    // Slides the shown banner away without a report (a logout ends the user's messages).
    void dismissAll();
    QWidget* floatOn() const { return floatOn_; }

    // The gesture actions.
    void tapAction(ui::GestureRecognizer& recognizer);
    void swipeAction(ui::GestureRecognizer& recognizer);

private:
    // The top of a shown banner: the window's top safe-area inset plus 16.
    static int shownTop();
    void reportClosed(const FloatBanner& banner);

    std::vector<QPointer<FloatBanner>> banners_;
    QPointer<QWidget> floatOn_;
    UserMessageProvider& provider_;
    Connection loginState_;
};

}  // namespace fc
