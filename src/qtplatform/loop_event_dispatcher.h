#pragma once

#include <QtCore/qabstracteventdispatcher.h>

#include <memory>

namespace platform {

class MainLoop;

// Qt's event dispatcher on the main loop: Qt's posted events, timers (on the app's clock) and
// socket notifiers all run as handlers of the loop's io_context, beside the sockets, coroutines
// and timers of the app. Install it before the QApplication is made (`install`); the
// application then owns it. The window system's own events (X11, offscreen) are pumped from the
// platform plugin's dispatcher after every wake-up. The loop must outlive the application.
class LoopEventDispatcher final : public QAbstractEventDispatcher {
public:
    explicit LoopEventDispatcher(MainLoop& loop);
    ~LoopEventDispatcher() override;

    // Makes a dispatcher on `loop` the one of the current (main) thread, for the application
    // that is made next. Returns it; Qt owns it.
    static LoopEventDispatcher* install(MainLoop& loop);

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;

    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                       QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;

    void wakeUp() override;
    void interrupt() override;
    void closingDown() override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
