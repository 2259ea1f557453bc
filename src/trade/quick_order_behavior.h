#pragma once

// Parks the quick-order strip of a chart page just below the bottom edge of the page's tab
// controller (or of the page itself outside one) and slides it in and out on the app clock.
// Main loop only.

#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "model/contract_model.h"
#include "trade/quick_place_order_view.h"
#include "ui/screen.h"

class QAbstractAnimation;
class QObject;
class QWidget;

namespace fc {

// What the strip needs of a keyboard that shows, moves or hides: its height and how long its
// move takes (seconds); a change that lacks either is ignored.
struct KeyboardFrameChange {
    std::optional<double> height;
    std::optional<double> duration;
};

class QuickOrderBehavior {
public:
    static constexpr double slideSeconds = 0.3;

    // Builds the strip for `contract` on `host`'s tab controller view (the host's own view when
    // it is in none), parked and hidden, working with `services`; the host becomes the strip's
    // delegate when it is a QuickPlaceOrderViewDelegate.
    template <class Host>
    requires std::is_base_of_v<ui::Screen, Host> QuickOrderBehavior(
        Host& host, std::shared_ptr<const ContractModel> contract,
        const QuickOrderServices& services = {})
        : QuickOrderBehavior(StripHost{host, delegateOf(host)}, std::move(contract), services) {}
    ~QuickOrderBehavior();
    QuickOrderBehavior(const QuickOrderBehavior&) = delete;
    QuickOrderBehavior& operator=(const QuickOrderBehavior&) = delete;

    bool isActive() const { return active_; }
    // Slides the strip up to the bottom edge, above the window's bottom safe area; nothing when
    // it is shown.
    void activate();
    // Slides it back below the edge, ending any typing in it; nothing when it is hidden.
    void deactivate();
    // What Esc does while the strip shows (the host closes it as its bar button does); without it
    // the strip slides back. Enter places nothing.
    std::function<void()> closeByKey;
    // Keeps a shown strip just above the keyboard, or back above the safe area when the keyboard
    // hides.
    void animateFollowKeyboard(const KeyboardFrameChange& change, bool willHide);

    QuickPlaceOrderView* quickOrderView() const { return panel_; }
    QWidget* tabView() const { return tabView_; }

private:
    // The host screen and, when it is one, the strip's delegate.
    struct StripHost {
        ui::Screen& screen;
        QuickPlaceOrderViewDelegate* delegate;
    };
    QuickOrderBehavior(StripHost host, std::shared_ptr<const ContractModel> contract,
                       const QuickOrderServices& services);
    template <class Host>
    static QuickPlaceOrderViewDelegate* delegateOf(Host& host) {
        if constexpr (std::is_base_of_v<QuickPlaceOrderViewDelegate, Host>) {
            return &host;
        } else {
            return nullptr;
        }
    }

    // The strip's top edge for a bottom raised by `lift` points (none: parked).
    int topFor(std::optional<double> lift) const;
    void moveTo(std::optional<double> lift, double seconds);

    bool active_ = false;
    std::optional<double> lift_;  // how far the shown strip's bottom is raised
    QPointer<QWidget> tabView_;
    QPointer<QuickPlaceOrderView> panel_;
    QPointer<QAbstractAnimation> animation_;
    QPointer<QObject> resizeWatcher_;
};

}  // namespace fc
