#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <optional>

#include "charts/kline_cycle_view.h"
#include "model/kline_cycle_model.h"

class QPropertyAnimation;
class QWidget;

namespace ui {
class Screen;
}

namespace fc {

// The cycle panel of the K-line page: the strip of enabled cycles (KLineCycleView) lying just
// below the bottom edge of the host's tab controller (or of the host itself outside one), slid
// up into sight and down again in 0.2 s. The host, when it is a KLineCycleDelegate, is told the
// cycle picked.
class KLineCycleBehavior : public QObject {
public:
    static constexpr int kSlideMilliseconds = 200;

    // The enabled cycles are those in `prefs`.
    KLineCycleBehavior(const std::shared_ptr<ui::Screen>& host, Preferences prefs,
                       std::optional<KlineCycleModel> cycle);
    ~KLineCycleBehavior() override;

    // Shows the panel with `cycle` as the current one; its strip is built afresh from the cycles
    // enabled now. Nothing while shown.
    void activate(const std::optional<KlineCycleModel>& cycle);
    // Hides the panel; it keeps its content. Nothing while hidden.
    void deactivate();
    // What Esc does while the panel shows (the host closes its panels); without it the panel
    // hides. Enter chooses nothing.
    std::function<void()> closeByKey;
    bool isActive() const { return isActive_; }

    KLineCycleView* cycleView() const { return cycleView_; }
    QWidget* tabView() const { return tabView_; }
    // The panel's frame once its slide has ended.
    QRect targetFrame() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slide(bool animated);

    QPointer<QWidget> tabView_;
    QPointer<KLineCycleView> cycleView_;
    QPointer<QPropertyAnimation> animation_;
    bool isActive_ = false;
};

}  // namespace fc
