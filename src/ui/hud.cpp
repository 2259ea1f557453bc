/*
 * Puts loading overlays and toasts on one window. The show, update and hide requests copy their
 * arguments and post a closure to the main loop, where the private methods do the work on one
 * shared HUD object. Loading overlays are found again through a map by key, while toasts are found
 * by looking at the window's children. A toast that must wait goes into a queue that a timer looks
 * at again until it is empty. Setting the window and looking up an overlay by key are not posted;
 * they act at once on the calling thread.
 */
#include "ui/hud.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <chrono>

#include "platform/main_loop.h"
#include "ui/named_image.h"

namespace ui {

namespace {

using namespace std::chrono_literals;

const QColor kBezelGray(0x8E, 0x8E, 0x93);
constexpr QSize kToastImageSize(36, 36);

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont systemFont(int size) {
    QFont font;
    font.setPixelSize(size);
    font.setWeight(QFont::Normal);
    return font;
}

// The look every overlay of the app shares.
void applyCommonStyle(ProgressOverlay& overlay, ToastPosition position, const QColor& bezel) {
    overlay.setTakesTouches(false);
    overlay.setContentColor(Qt::white);
    overlay.setLabelFont(systemFont(17));
    overlay.setDetailsFont(systemFont(15));
    overlay.setMargin(10);
    overlay.setBezelColor(bezel);
    overlay.setMinShowTime(1500ms);
    overlay.setOffset(toastOffset(position));
    overlay.setRemoveFromViewOnHide(true);
}

// A duration given in seconds; anything that is not a sensible one (negative, not a number,
// longer than a day) is held within 0 s ... 1 day.
platform::Clock::duration seconds(double s) {
    // The negated comparison also catches a NaN, which `s <= 0.0` would let through. The cap below
    // keeps the cast in range: -3 gives 0 s, and 100000 gives 86400 s.
    if (!(s > 0.0)) return platform::Clock::duration::zero();
    s = std::min(s, 86400.0);
    return std::chrono::duration_cast<platform::Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

qreal toastOffset(ToastPosition position) {
    switch (position) {
        case ToastPosition::center:
            return 0.0;
        case ToastPosition::lower:
            return 120.0;
        case ToastPosition::bottom:
            return ProgressOverlay::kMaxOffset;
    }
    return 0.0;
}

HUD& HUD::shared() {
    // Built on the first call, which C++ makes safe from several threads at once, and never
    // deleted, so closures still queued at exit do not meet a destroyed object.
    static HUD* hud = new HUD();
    return *hud;
}

void HUD::setWindow(QWidget* window) {
    // Takes effect at once, so a request that was posted earlier but has not run yet uses the new
    // window. The QPointer turns null when the window is destroyed.
    shared().window_ = window;
}

QWidget* HUD::window() {
    return shared().window_;
}

void HUD::post(std::function<void()> work) {
    platform::MainLoop::shared().post(std::move(work));
}

void HUD::showLoading(std::string_view text, std::string_view key) {
    // Both views may point at characters that are gone when the closure runs, so it captures
    // copies of its own.
    shared().post([t = toQString(text), k = std::string(key)] { shared().doShowLoading(t, k); });
}

void HUD::updateLoading(std::string_view key, std::string_view text) {
    shared().post([t = toQString(text), k = std::string(key)] { shared().doUpdateLoading(k, t); });
}

void HUD::showOrUpdateLoading(std::string_view text, std::string_view key) {
    shared().post([t = toQString(text), k = std::string(key)] {
        HUD& hud = shared();
        // The lookup and the choice run in one closure, so no other posted request can show or
        // hide the key between them.
        if (hud.loadingOverlay(k) != nullptr) {
            hud.doUpdateLoading(k, t);
        } else {
            hud.doShowLoading(t, k);
        }
    });
}

void HUD::hideLoading(std::string_view key) {
    shared().post([k = std::string(key)] {
        HUD& hud = shared();
        if (ProgressOverlay* overlay = hud.loadingOverlay(k)) overlay->hideAnimated(true);
        // The key goes at once, not when the animation ends, so showing it again meanwhile does
        // not pick up the overlay that is on its way out.
        hud.progressHuds_.erase(k);
    });
}

void HUD::toast(std::string_view text, ToastPosition position, double duration) {
    shared().post([t = toQString(text), position, duration] {
        shared().doToast(t, position, duration, false);
    });
}

void HUD::toastInTurn(std::string_view text, ToastPosition position, double duration) {
    shared().post([t = toQString(text), position, duration] {
        shared().doToast(t, position, duration, true);
    });
}

void HUD::imageToast(std::string_view text, const QIcon& image) {
    shared().post([t = toQString(text), image] { shared().doImageToast(t, image); });
}

void HUD::hideAll() {
    shared().post([] { shared().doHideAll(); });
}

// The lookup also cleans up: a stale entry is erased here, so callers must not hold an iterator
// into the map across this call. The pointer is null once the overlay has been deleted.
ProgressOverlay* HUD::loadingOverlay(std::string_view key) {
    auto it = progressHuds_.find(key);
    if (it == progressHuds_.end()) return nullptr;
    ProgressOverlay* overlay = it->second;
    if (overlay == nullptr || !overlay->isInView() || overlay->isFinished()) {
        // Hidden by a toast or by hideAll: the key ended with it.
        progressHuds_.erase(it);
        return nullptr;
    }
    return overlay;
}

void HUD::doShowLoading(const QString& text, const std::string& key) {
    if (window_ == nullptr) return;
    ProgressOverlay* overlay = loadingOverlay(key);
    if (overlay == nullptr) overlay = ProgressOverlay::showOn(window_, true);
    progressHuds_[key] = overlay;
    overlay->setMode(ProgressOverlay::Mode::spinner);
    applyCommonStyle(*overlay, ToastPosition::center, kBezelGray);
    overlay->setGraceTime(200ms);
    // Replaces the 1.5 s that applyCommonStyle has just set, so it must come after that call.
    overlay->setMinShowTime(platform::Clock::duration::zero());
    if (!text.isEmpty()) {
        overlay->setLabelText(text);
    } else {
        // Must also follow applyCommonStyle, which paints the box grey; doUpdateLoading sets the
        // grey again when a text arrives.
        overlay->setBezelColor(Qt::transparent);
    }
}

void HUD::doUpdateLoading(const std::string& key, const QString& text) {
    ProgressOverlay* overlay = loadingOverlay(key);
    if (overlay == nullptr || overlay->labelText() == text) return;
    overlay->setBezelColor(kBezelGray);
    overlay->setLabelText(text);
}

void HUD::dropLoading(ProgressOverlay* overlay) {
    overlay->hideAnimated(false);
    // Searched by overlay because the caller does not know the key; every key that points at this
    // overlay goes.
    std::erase_if(progressHuds_, [overlay](const auto& entry) { return entry.second == overlay; });
}

ProgressOverlay* HUD::toastInTheWay(const QString& text, ToastPosition position) const {
    if (window_ == nullptr) return nullptr;
    for (QObject* child : window_->children()) {
        auto* overlay = dynamic_cast<ProgressOverlay*>(child);
        if (overlay == nullptr || overlay->isFinished() || !overlay->isInView()) continue;
        // A spinner does not hold up a toast, since showToastNow drops the one it finds.
        if (overlay->mode() == ProgressOverlay::Mode::spinner) continue;
        // With "Saved" standing at lower, another "Saved" at lower may go ahead and renew it,
        // while "Saved" at bottom or "Failed" at lower has to wait.
        if (overlay->offset() != toastOffset(position) || overlay->labelText() != text)
            return overlay;
    }
    return nullptr;
}

void HUD::showWaitingToasts() {
    // The check is repeated for each entry because a toast just shown can block the next. With A
    // and B waiting for the centre, A is shown, then stands in B's way, and the timer is started
    // for B.
    while (!waitingToasts_.empty() &&
           !toastInTheWay(waitingToasts_.front().text, waitingToasts_.front().position)) {
        auto next = std::move(waitingToasts_.front());
        waitingToasts_.pop_front();
        showToastNow(next.text, next.position, next.duration);
    }
    if (waitingToasts_.empty()) return;
    if (!waitingTimer_) waitingTimer_ = std::make_unique<platform::Timer>();
    waitingTimer_->start(100ms, [this] { showWaitingToasts(); });
}

void HUD::doToast(const QString& text, ToastPosition position, double duration, bool inTurn) {
    if (window_ == nullptr) return;
    // A toast also joins the queue when nothing is in its way but others wait, which keeps the
    // order of the calls.
    if (inTurn && (!waitingToasts_.empty() || toastInTheWay(text, position))) {
        // Its turn comes when the toast in its way (and those waiting before it) went.
        waitingToasts_.push_back({text, position, duration});
        // Only the first entry has to start the looking; while the queue is not empty, the timer
        // is already running for later ones.
        if (waitingToasts_.size() == 1) showWaitingToasts();
        return;
    }
    // A toast that is not in turn passes the queue and shows ahead of those waiting.
    showToastNow(text, position, duration);
}

void HUD::showToastNow(const QString& text, ToastPosition position, double duration) {
    if (window_ == nullptr) return;
    if (ProgressOverlay* top = ProgressOverlay::forView(window_)) {
        if (top->mode() == ProgressOverlay::Mode::spinner) {
            dropLoading(top);
        } else if (top->mode() == ProgressOverlay::Mode::text &&
                   top->offset() == toastOffset(position)) {
            // Reuses the standing toast and sets a new hide delay, so repeated messages at one
            // position do not stack up. A toast at another offset is left alone and a second
            // overlay is added.
            top->setLabelText(text);
            top->hideAnimated(true, seconds(duration));
            return;
        }
    }
    ProgressOverlay* overlay = ProgressOverlay::showOn(window_, true);
    overlay->setMode(ProgressOverlay::Mode::text);
    overlay->setLabelText(text);
    applyCommonStyle(*overlay, position, kBezelGray);
    overlay->hideAnimated(true, seconds(duration));
}

void HUD::doImageToast(const QString& text, const QIcon& image) {
    if (window_ == nullptr) return;
    if (ProgressOverlay* top = ProgressOverlay::forView(window_)) {
        if (top->mode() == ProgressOverlay::Mode::spinner) {
            dropLoading(top);
        } else if (top->mode() == ProgressOverlay::Mode::customView && top->labelText() == text) {
            top->hideAnimated(true, 2s);
        }
    }
    ProgressOverlay* overlay = ProgressOverlay::showOn(window_, true);
    auto* imageView = new QLabel;
    imageView->setPixmap(
        templatePixmap(image, kToastImageSize, Qt::white, window_->devicePixelRatioF()));
    overlay->setCustomView(imageView);
    overlay->setMode(ProgressOverlay::Mode::customView);
    overlay->setLabelText(text);
    applyCommonStyle(*overlay, ToastPosition::center, kBezelGray);
    overlay->hideAnimated(true, 2s);
}

// The key map is not cleared here; loadingOverlay discards each entry at its next lookup, once the
// overlay is finished or out of view.
void HUD::doHideAll() {
    // Comes before the window check, so waiting toasts are dropped even without a window and none
    // appears after everything was hidden.
    waitingToasts_.clear();
    if (waitingTimer_) waitingTimer_->cancel();
    if (window_ == nullptr) return;
    ProgressOverlay::hideOn(window_, true);
    for (QObject* child : window_->children()) {
        auto* overlay = dynamic_cast<ProgressOverlay*>(child);
        if (overlay == nullptr || overlay->isFinished()) continue;
        overlay->setRemoveFromViewOnHide(true);
        overlay->hideAnimated(true);
    }
}

}  // namespace ui
