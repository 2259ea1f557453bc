#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_codec.h"
#include "model/calendar_body.h"

namespace fc {

// One bar: a minute point of the time line or a candle of a K-line chart of any period. Every
// field may hold no value; the charts and the indicators decide what an absent value means.
struct TimeLineBody {
    std::optional<double> avgPrice{};    // average price up to this bar (the average line)
    std::optional<double> closePrice{};  // closing (last) price of the bar
    std::optional<double> highPrice{};
    std::optional<double> lowPrice{};
    std::optional<double> openPrice{};
    std::optional<std::string> date{};  // trading date, "yyyy-MM-dd"
    std::optional<std::string> time{};  // "yyyy-MM-dd HH:mm:ss" once kept by a chart screen
    std::optional<std::int64_t> volume{};
    std::optional<std::int64_t> count{};
    std::optional<double> pslp{};      // previous settlement price
    std::optional<std::int64_t> tr{};  // open interest

    friend bool operator==(const TimeLineBody&, const TimeLineBody&) = default;

    // Strict: a value of another kind fails the bar (the text "3500" in `closePrice`, 1.5 in
    // `volume`); absent values are left out when encoding.
    static constexpr auto jsonFields() {
        using namespace json;
        using B = TimeLineBody;
        return fields(optional("avgPrice", &B::avgPrice), optional("closePrice", &B::closePrice),
                      optional("highPrice", &B::highPrice), optional("lowPrice", &B::lowPrice),
                      optional("openPrice", &B::openPrice), optional("date", &B::date),
                      optional("time", &B::time), optional("volume", &B::volume),
                      optional("count", &B::count), optional("pslp", &B::pslp),
                      optional("tr", &B::tr));
    }
};

// A bar of the minute-data answer carries the day in `date` and the minute "HH:mm" in `time`;
// this makes `time` the full "yyyy-MM-dd HH:mm:00" the charts read. A bar without both is left
// as it is.
void setFullMinuteTime(TimeLineBody& bar);

// The body of a history answer. Decoding is strict as for the bars.
struct TimeLineRsp {
    std::optional<std::string> localTime;
    std::optional<std::string> tradeDate;
    std::optional<std::string> beginTime;
    std::optional<std::string> endTime;
    std::optional<std::string> contractName;  // code of the contract whose bars these are
    std::optional<std::string> timeList;
    std::optional<std::vector<TimeLineBody>> result;    // today's minute points, or the candles
    std::optional<std::vector<TimeLineBody>> dataList;  // minute points of earlier days

    static constexpr auto jsonFields() {
        using namespace json;
        using R = TimeLineRsp;
        return fields(optional("localTime", &R::localTime), optional("tradeDate", &R::tradeDate),
                      optional("beginTime", &R::beginTime), optional("endTime", &R::endTime),
                      optional("contractName", &R::contractName),
                      optional("timeList", &R::timeList), optional("result", &R::result),
                      optional("dataList", &R::dataList));
    }
};

// The time line of one contract on one trading day, as the client keeps it.
struct AllTimeLineModel {
    std::optional<std::vector<FrameListBody>> timeList;  // the day's trading periods
    std::optional<std::vector<TimeLineBody>> models;     // the day's bars in the order received
    std::optional<std::string> tradeDate;                // the calendar's `nowDate`
    std::optional<std::string> contractCode;

    // The length of the day's trading periods in minutes.
    double totalMinutes() const { return FrameListBody::totalMinutes(timeList); }

    static constexpr auto jsonFields() {
        using namespace json;
        using M = AllTimeLineModel;
        return fields(optional("timeList", &M::timeList), optional("models", &M::models),
                      optional("tradeDate", &M::tradeDate),
                      optional("contractCode", &M::contractCode));
    }
};

}  // namespace fc
