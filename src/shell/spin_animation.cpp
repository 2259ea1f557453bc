/*
 * Starts a rotation on a view and returns a callback that stops it, delaying the stop when the
 * spin has been too short to see properly.
 */
#include "shell/spin_animation.h"

#include <QtCore/qpointer.h>
#include <QtCore/qtimer.h>
#include <QtWidgets/qwidget.h>

#include <chrono>
#include <numbers>

#include "platform/clock.h"
#include "shell/layer_rotation.h"

namespace fc {

namespace {
constexpr auto kShortestSpin = std::chrono::milliseconds(500);
const QString kKey = QStringLiteral("rotation");
}  // namespace

std::function<void()> spinAnimation(QWidget* view, double duration) {
    LayerRotation::add(view, kKey, 0.0, 2 * std::numbers::pi, duration, duration * 10);
    const auto start = platform::Clock::now();
    return [weak = QPointer<QWidget>(view), start] {
        if (weak == nullptr) return;
        const auto spun = platform::Clock::now() - start;
        if (spun < kShortestSpin) {
            // Rounded up so the timer is not set short of the minimum: stopped after 120.4 ms,
            // 379.6 ms remain and the timer gets 380.
            const auto rest =
                std::chrono::ceil<std::chrono::milliseconds>(kShortestSpin - spun).count();
            // With the view as context, Qt drops the timer call if the view is destroyed first.
            QTimer::singleShot(static_cast<int>(rest), weak.data(),
                               [weak] { LayerRotation::remove(weak.data(), kKey); });
        } else {
            LayerRotation::remove(weak.data(), kKey);
        }
    };
}

}  // namespace fc
