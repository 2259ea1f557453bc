#pragma once

// App-wide events that no one object owns. Each signal notes the name the app gives the event
// in its logs and support notes. The app context keeps the app's one (a test's context its own),
// and whoever raises or follows an event is given the events by whoever makes it. Main loop only,
// as every signal.

#include "base/signal.h"

namespace fc {

struct AppEvents {
    // "noti.login.state": a login succeeded, the user logged out, or a password change went
    // through.
    Signal<> loginState;
    // "noti.network.state": the network monitor heard whether the network is reachable (also
    // when nothing changed); read NetworkMonitor for the flags.
    Signal<> networkState;
    // "noti.theme.change": the stored theme choice changed (fc::applyTheme).
    Signal<> themeChange;
    // "noti.switch.contract": the contract on show changed, while an account is chosen.
    Signal<> switchContract;
    // "noti.should.reload.watchlist": a contract was added to or removed from the watchlist.
    Signal<> reloadWatchlist;

    // "keyboard.will.show", "keyboard.will.change.frame": the on-screen keyboard is about to
    // come up or to change its frame; the keyboard's end-frame height in points.
    Signal<double> keyboardWillShow;
    Signal<double> keyboardWillChangeFrame;
    // "keyboard.will.hide": the on-screen keyboard is about to go away.
    Signal<> keyboardWillHide;
    // The seconds the keyboard takes to come up, change or go away, as the three signals above
    // announce it: set before each of them goes out (0 when it moves at once).
    double keyboardAnimationDuration = 0.0;

    // "UIApplicationWillResignActiveNotification": the app goes to the background (its window
    // minimised or hidden).
    Signal<> appWillResignActive;
    // "UIApplicationDidBecomeActiveNotification": the app is back in front.
    Signal<> appDidBecomeActive;
};

}  // namespace fc
