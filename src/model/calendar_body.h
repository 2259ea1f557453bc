#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json_codec.h"

namespace fc {

// One trading period of a trading day. Times are "yyyy-MM-dd HH:mm:ss" in the market's zone; the
// end may fall on the next date (night trading).
struct FrameListBody {
    std::optional<std::string> startDateTime;
    std::optional<std::string> endDateTime;

    // The length of the periods in minutes (fractions kept): 0 for no list or an empty one. A
    // period without either side adds nothing; a period with only one side, or with a side that
    // is no such time, makes the whole list 0: the day's length is unknown.
    static double totalMinutes(const std::optional<std::vector<FrameListBody>>& periods);

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(optional("startDateTime", &FrameListBody::startDateTime),
                      optional("endDateTime", &FrameListBody::endDateTime));
    }
};

// One trading day of a product in the trading calendar. Decoding is strict: a value of the wrong
// kind fails the day (and the calendar that holds it); absent values are left out when encoding.
// The calendar is a map from product code to its days.
struct CalendarBody {
    std::optional<std::vector<FrameListBody>> frameList;
    std::optional<std::string> nowDate;  // "yyyy-MM-dd"
    std::optional<std::string> startDateTime;
    std::optional<std::string> endDateTime;

    double totalMinutes() const { return FrameListBody::totalMinutes(frameList); }

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(optional("frameList", &CalendarBody::frameList),
                      optional("nowDate", &CalendarBody::nowDate),
                      optional("startDateTime", &CalendarBody::startDateTime),
                      optional("endDateTime", &CalendarBody::endDateTime));
    }
};

}  // namespace fc
