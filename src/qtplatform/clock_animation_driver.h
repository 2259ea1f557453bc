#pragma once

#include <QtCore/qabstractanimation.h>
#include <QtCore/qbasictimer.h>

#include <cstdint>

namespace platform {

// Drives Qt's animations from the app's clock, about 60 times a second, so that
// `MainLoop::advance` moves a running animation as it moves a timer, without real time passing.
class ClockAnimationDriver final : public QAnimationDriver {
public:
    ClockAnimationDriver();

    qint64 elapsed() const override;

protected:
    void start() override;
    void stop() override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer tick_;
    std::int64_t startNs_ = 0;
};

}  // namespace platform
