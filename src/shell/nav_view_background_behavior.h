#pragma once

#include <QtCore/qpointer.h>
#include <QtGui/qcolor.h>
#include <QtWidgets/qwidget.h>

#include <functional>
#include <vector>

#include "base/signal.h"

namespace fc {

struct SocketStateNoti;

// Tints a bar's content row by the state of the market stream: clear while it is connected,
// translucent yellow while it connects, translucent red while it is down. The tint is an overlay
// that takes no touches, pinned to the row's edges.
class NavViewBackgroundBehavior {
public:
    // Whether the market stream is connected now; the shared market socket unless a test sets
    // its own.
    static std::function<bool()>& marketConnected();

    explicit NavViewBackgroundBehavior(QWidget* bg);
    ~NavViewBackgroundBehavior();
    NavViewBackgroundBehavior(const NavViewBackgroundBehavior&) = delete;
    NavViewBackgroundBehavior& operator=(const NavViewBackgroundBehavior&) = delete;

    const QColor networkDisconnectColor;
    const QColor networkPoorColor;
    const QColor networkNormalColor;

    QWidget* backgroundView() const { return backgroundView_; }
    QWidget* maskView() const { return maskView_; }
    // The overlay's colour now; invalid while it has none.
    QColor maskColor() const;

private:
    void appSocketStateDidChange(const SocketStateNoti& state);
    void setMaskColor(const QColor& colour);

    QPointer<QWidget> backgroundView_;
    QPointer<QWidget> maskView_;
    std::vector<Connection> observers_;
};

}  // namespace fc
