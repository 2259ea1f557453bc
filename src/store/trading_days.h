#pragma once

// The trading days of the broker's calendar at a moment: the one under way and the last one
// settled. The calendar lists each product's days newest first; "today" is the date in the
// market's zone; a night session opens the next trading day, so once the next day's first period
// has begun its minutes belong to that day. Main loop only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "model/calendar_body.h"
#include "net/session_events.h"

namespace fc {

// The index in `days` (newest first) of the trading day at `now`:
// 1. the first entry whose `nowDate` is the latest date on or before today (the search never goes
//    past the oldest entry: nothing when every date lies after today or none is readable);
// 2. when that day is over (its end is missing, unreadable or before `now`) and the entry before
//    it, the next trading day, has a readable start that is not later than `now` (a night session
//    under way), that next day.
std::optional<std::size_t> tradingDayIndex(const std::vector<CalendarBody>& days, TimePoint now);

// The market's trading day before the current one at `now`, "yyyy-MM-dd": the last one settled.
// Each product's is the entry after its trading day at `now` (tradingDayIndex); the latest of
// them counts, since a night session opens the next trading day for its products while those
// that trade by day only stay on theirs until the morning. None when no product has one.
std::optional<std::string> previousTradingDate(const TradingCalendar& calendar, TimePoint now);

// The latest trading day whose trading is over at `now`, "yyyy-MM-dd": its statement comes with
// the day's settlement, some time after its end. Each product's trading day at `now`
// (tradingDayIndex) once its end (readable) has passed, else the entry after it; the latest of
// them counts. None when no product has one.
std::optional<std::string> lastClosedTradingDate(const TradingCalendar& calendar, TimePoint now);

// The day whose statement is the latest at `now`, "yyyy-MM-dd", before the settlement of the day
// closed last (lastClosedTradingDate) has come: the one a login asks the user to confirm, and the
// one the statement query falls back on. The trading day before the current one in
// the broker's calendar (previousTradingDate): at a night session the day just closed, on a
// Monday the Friday; the calendar day before `now` while no calendar has come (or it names none).
std::optional<std::string> lastSettledDay(const std::optional<TradingCalendar>& calendar,
                                          TimePoint now);

}  // namespace fc
