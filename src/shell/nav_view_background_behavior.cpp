/*
 * Colours an overlay on a bar's row to match the market socket's state. The constructor builds the
 * overlay, sets a first colour from marketConnected and then subscribes to state changes, which
 * appSocketStateDidChange turns into one of three fixed colours. With a null row there is no
 * overlay, and setMaskColor does nothing.
 */
#include "shell/nav_view_background_behavior.h"

#include "net/socket.h"
#include "shell/utils.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

// The platform's system red and yellow.
QColor systemColor(int r, int g, int b, double alpha) {
    QColor c(r, g, b);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

}  // namespace

// Returned by reference so that a caller can replace the source; that must happen before
// construction, which reads it once.
std::function<bool()>& NavViewBackgroundBehavior::marketConnected() {
    static std::function<bool()> source = [] { return Socket::market().isConnected(); };
    return source;
}

NavViewBackgroundBehavior::NavViewBackgroundBehavior(QWidget* bg)
    : networkDisconnectColor(systemColor(255, 59, 48, 0.3)),
      networkPoorColor(systemColor(255, 204, 0, 0.2)),
      networkNormalColor(Qt::transparent),
      backgroundView_(bg) {
    if (bg != nullptr) {
        maskView_ = new QWidget(bg);
        maskView_->setObjectName(QStringLiteral("navMaskView"));
        maskView_->setAttribute(Qt::WA_TransparentForMouseEvents);
        ui::followContainerSize(maskView_, bg);
        maskView_->show();
    }
    // While the user must log in again the sockets tell nothing: leave the row untinted.
    if (!Utils::needsRelogin()) {
        const auto& connected = marketConnected();
        // The source knows only connected or not, so a stream still connecting starts red until
        // its next event; an empty source counts as disconnected.
        setMaskColor(connected && connected() ? networkNormalColor : networkDisconnectColor);
    }
    // The handler holds a bare this, so the connection is kept in a member that goes with the
    // object.
    observers_.push_back(ui::connectWhileAlive(
        bg, Socket::stateChanges(),
        [this](const SocketStateNoti& state) { appSocketStateDidChange(state); }));
}

NavViewBackgroundBehavior::~NavViewBackgroundBehavior() = default;

QColor NavViewBackgroundBehavior::maskColor() const {
    if (maskView_ == nullptr) return {};
    const auto colour = ui::background(maskView_);
    return colour ? colour->resolved() : QColor();
}

void NavViewBackgroundBehavior::setMaskColor(const QColor& colour) {
    if (maskView_ == nullptr) return;
    ui::setBackground(maskView_, ui::DynamicColor(colour));
}

void NavViewBackgroundBehavior::appSocketStateDidChange(const SocketStateNoti& state) {
    if (state.socket != SocketType::market) return;
    switch (state.state) {
        case SocketState::connecting:
            setMaskColor(networkPoorColor);
            break;
        case SocketState::connected:
            setMaskColor(networkNormalColor);
            break;
        case SocketState::disconnected:
            setMaskColor(networkDisconnectColor);
            break;
    }
}

}  // namespace fc
