/*
 * Turns raw quote fields into display text: the deal kind into its word and the timestamp into a
 * time of day.
 */
#include "model/quote.h"

#include <array>

namespace fc {

std::string_view dealKindText(std::int64_t rt) {
    static constexpr std::array<std::string_view, 9> texts{"换手", "多开", "空开", "双开", "多换",
                                                           "空换", "空平", "多平", "双平"};
    if (rt < 1 || rt > 9) return "--";
    // Kinds count from 1, the array from 0: 1 gives "换手", 9 gives "双平".
    return texts[static_cast<std::size_t>(rt - 1)];
}

std::string_view dealKindText(const std::optional<MK>& mk) {
    return mk ? dealKindText(mk->rt) : std::string_view("--");
}

std::string RspQuote::timeOfDay() const {
    // Eight characters that begin twelve before the end: "HH:mm:ss" of "...HH:mm:ss.SSS".
    if (time.size() < 12) return time.size() <= 8 ? time : time.substr(0, 8);
    // "09:30:15.250" has 12 characters, so the cut starts at 0 and gives "09:30:15".
    return time.substr(time.size() - 12, 8);
}

}  // namespace fc
