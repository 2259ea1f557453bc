#pragma once

// One order per intent: the guard every order passes on its way to the trade socket. An intent
// is what the person asked for, told apart by a key its sender gives (the contract, the side,
// open or close and the lots; the position closed; the orders cancelled), not by the price,
// which a quote moves between two taps. While an order of an intent is unanswered (for at most
// `answerWait`) or was sent less than `interval` ago, another order of the same intent does not
// leave: a quick second tap, or a second press of Enter on a question, sends nothing. Orders of
// other intents leave at once; the same order placed again after its answer and the interval
// leaves as the first did. Main loop only.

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

    // Whether an order of `intent` may leave now.
    bool admits(std::string_view intent);
    // The order of `intent` with serial number `serial` has left: its intent is held from now.
    void sent(std::string intent, std::string serial);
    // A message answering the request `serial` came.
    void answered(std::string_view serial);
    // The trade connection ended: the orders out will not be answered on it.
    void connectionEnded();

    // The intents held now.
    std::size_t held();

private:
    struct Held {
        std::string serial;
        platform::Clock::time_point sentAt;
        bool answered = false;
    };
    void forgetReleased();

    std::unordered_map<std::string, Held> held_;
};

}  // namespace fc
