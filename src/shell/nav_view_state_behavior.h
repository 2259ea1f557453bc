#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "shell/badge_view.h"

namespace fc {

struct SocketStateNoti;

enum class NavBadgeState { normal, disconnect, connecting, connected, redDot, number };

// An image view showing one named image scaled to its size.
class NavStateImageView : public QLabel {
public:
    explicit NavStateImageView(QWidget* parent = nullptr);

    const std::optional<std::string>& imageName() const { return imageName_; }
    // No name removes the image.
    void setImageName(std::optional<std::string> name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> imageName_;
};

// The counts behind the badge of the settings button (the same that badge the main menu's rows).
struct NavBadgeCounts {
    std::function<std::int64_t()> unread;
    std::function<std::int64_t()> stopLossInStateZero;
    std::function<std::int64_t()> conditionOrdersInStateZero;
    // The changes after which the counts are read again; each outlives the behaviour.
    std::vector<Signal<>*> changes;

    // The installed message, stop-loss and condition-order providers (store/provider_links.h);
    // one not installed counts nothing.
    static NavBadgeCounts fromProviders();
};

// Decorates the settings button of a button bar: at its top-right corner an icon shows a broken
// market stream, turns while it reconnects and confirms a new connection for one second; while
// the stream is normal the corner shows a red dot (unread messages or waiting stop-loss orders)
// or the number of waiting condition orders. Only the market stream counts.
class NavViewStateBehavior : public std::enable_shared_from_this<NavViewStateBehavior> {
public:
    static constexpr int iconSize = 18;
    static constexpr int dotSize = 8;
    static constexpr int badgeSize = 20;
    static constexpr int cornerOffset = 4;
    static constexpr double spinSeconds = 0.8;
    static constexpr std::chrono::milliseconds connectedShown{1000};

    static std::shared_ptr<NavViewStateBehavior> make(
        QAbstractButton* rightSettingButton,
        NavBadgeCounts counts = NavBadgeCounts::fromProviders());
    ~NavViewStateBehavior();
    NavViewStateBehavior(const NavViewStateBehavior&) = delete;
    NavViewStateBehavior& operator=(const NavViewStateBehavior&) = delete;

    NavBadgeState socketState() const { return socketState_; }
    // The icon at the button's corner, made on first use; none when the button was not on show
    // then, and from then on for this behaviour's life.
    NavStateImageView* stateImageView();
    QAbstractButton* rightSettingButton() const { return rightSettingButton_; }
    BadgeView* badge();

    // What the corner shows now.
    void refresh();
    void render(NavBadgeState state);
    void setBadgeNumber(std::int64_t n);

    // The bar dropped this behaviour: its views go and it ignores everything from now on.
    void detach();

private:
    NavViewStateBehavior(QAbstractButton* button, NavBadgeCounts counts);
    void addObservers();
    void appSocketStateDidChange(const SocketStateNoti& state);
    void placeCornerViews();

    NavBadgeState socketState_ = NavBadgeState::normal;
    std::optional<QPointer<NavStateImageView>> stateImageView_;
    QPointer<QAbstractButton> rightSettingButton_;
    QPointer<BadgeView> badge_;
    NavBadgeCounts counts_;
    std::vector<Connection> observers_;
    std::unique_ptr<QObject> buttonWatcher_;
    bool detached_ = false;
};

}  // namespace fc
