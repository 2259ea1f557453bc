#pragma once

// Tells the app when it goes to the background and comes back, from its window's state.

#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>

class QEvent;
class QWidget;

namespace fc {

class AppEvents;

// Watches the app's window and announces the application's lifecycle (AppEvents'
// appWillResignActive, appDidBecomeActive): minimising or hiding the window resigns active,
// showing it again (restored, not minimised) becomes active. Focus moving to another window
// changes nothing. The app starts active, so only changes are announced. Main loop only.
class AppActivityWatcher : public QObject {
public:
    // Announces on `events`.
    AppActivityWatcher(QWidget* window, AppEvents& events);
    ~AppActivityWatcher() override;

    bool isActive() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setActive(bool active);

    QPointer<QWidget> window_;
    AppEvents& events_;
    bool active_ = true;
};

}  // namespace fc
