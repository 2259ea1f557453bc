#pragma once

// One order per intent: the guard every order passes on its way to the trade socket. An intent
// is what the person asked for, told apart by keys its sender gives: the order (the contract,
// the side, open or close and the lots; the position closed; the orders cancelled), not the
// price, which a quote moves between two taps; and the tap (the same without the lots, which
// the app may set anew between two taps, as the quick-order strip does from a fill's position).
// While an order is unanswered (for at most `answerWait`), another of the same order does not
// leave; while one was sent or answered less than `interval` ago, another of the same tap does
// not leave: a quick second tap, or a second press of Enter on a question, sends nothing, also
// when a busy main loop handles it only after the first order's answer. Other orders leave at
// once; the same order placed again `interval` after its answer leaves as the first did. Main
// loop only.

#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/clock.h"

namespace fc {

class OrderGuard {
public:
    // The time a second tap counts as the same tap.
    static constexpr std::chrono::milliseconds interval{500};
    // The longest an unanswered order holds its intent; an answer lost on the way never blocks
    // the person for longer.
    static constexpr std::chrono::seconds answerWait{10};

    struct Intent {
        std::string order;
        std::string tap;
    };

    // Whether an order of `intent` may leave now.
    bool admits(const Intent& intent);
    // The order of `intent` with serial number `serial` has left: its intent is held from now.
    void sent(Intent intent, std::string serial);
    // A message answering the request `serial` came.
    void answered(std::string_view serial);
    // The trade connection ended: the orders out will not be answered on it.
    void connectionEnded();

    // The intents held now.
    std::size_t held();

private:
    struct Held {
        std::string serial;
        std::string tap;
        platform::Clock::time_point sentAt;
        platform::Clock::time_point answeredAt;  // when `answered`
        bool answered = false;
    };
    void forgetReleased();

    std::unordered_map<std::string, Held> held_;  // by order
};

}  // namespace fc
