#pragma once

// What the K-line page's tests share: rows, bars, a trading calendar, the app's "now" and history
// answers given when the test says so.

#include <gtest/gtest.h>

#include <boost/json/value_to.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "intl/date_text.h"
#include "model/contract_cell_model.h"
#include "net/kline_history_operations.h"
#include "net/session_events.h"
#include "net/time_server.h"

namespace fc {

inline KlineCycleModel klineCycle(std::int64_t number, KlineCycleUnit unit) {
    return {number, unit, true};
}

inline std::shared_ptr<ContractCellModel> klineRow(const std::string& code, bool isMain = false,
                                                   bool series = false) {
    ContractModel c;
    c.contractCode = code;
    c.contractName = code == "rb2705" ? "螺纹钢2705" : code;
    c.productCode = code.substr(0, 2);
    c.productName = code.starts_with("rb") ? "螺纹钢" : code.substr(0, 2);
    c.isMain = isMain;
    return std::make_shared<ContractCellModel>(std::make_shared<const ContractModel>(c), series);
}

// Bars `step` apart from `first`, prices rising by one a bar.
inline std::vector<TimeLineBody> klineBars(const std::string& first, int count, int stepSeconds) {
    std::vector<TimeLineBody> bars;
    const TimePoint start = *dateFromString("yyyy-MM-dd HH:mm:ss", first);
    for (int i = 0; i < count; ++i) {
        TimeLineBody b;
        const double p = 3500 + i;
        b.openPrice = p;
        b.closePrice = p + 1;
        b.highPrice = p + 2;
        b.lowPrice = p - 1;
        b.volume = 10;
        b.time = formatDate(start + std::chrono::seconds(std::int64_t(i) * stepSeconds),
                            "yyyy-MM-dd HH:mm:ss");
        bars.push_back(b);
    }
    return bars;
}

// The trading days of "rb" around Tuesday 15 December 2026: each starts with the night session
// of the evening before, which runs past midnight.
inline TradingCalendar klineCalendar() {
    // A day: its night session from 21:00 on `eve` to 01:00 on `next`, then the day session.
    auto day = [](const char* date, const char* eve, const char* next, const char* d) {
        CalendarBody b;
        b.nowDate = date;
        b.startDateTime = std::string(eve) + " 21:00:00";
        b.endDateTime = std::string(d) + " 15:00:00";
        b.frameList = std::vector<FrameListBody>{
            {std::string(eve) + " 21:00:00", std::string(next) + " 01:00:00"},
            {std::string(d) + " 09:00:00", std::string(d) + " 11:30:00"},
            {std::string(d) + " 13:30:00", std::string(d) + " 15:00:00"}};
        return b;
    };
    return {{"rb",
             {day("2026-12-16", "2026-12-15", "2026-12-16", "2026-12-16"),
              day("2026-12-15", "2026-12-14", "2026-12-15", "2026-12-15"),
              day("2026-12-14", "2026-12-11", "2026-12-12", "2026-12-14")}}};
}

inline void setKlineNow(const std::string& time) {
    ASSERT_TRUE(TimeServer::shared().update(time + ":000"));
}

// Answers each page when the test says so. A first page that starts within its trading day asks
// at once for the bars before it (to count the day's volume); unless `holdDayCounts`, that page
// fails as soon as it is asked, so a test answers only the pages it is about and the count starts
// from the next quote; it is kept in `dayCounts`, not in `sent`.
struct FakeKLineHistory : KLineHistoryOperations {
    std::vector<KLinePageRequest> sent;
    std::vector<KLinePageRequest> dayCounts;
    std::deque<Completion<std::vector<TimeLineBody>>> pending;
    bool holdDayCounts = false;

    void page(const KLinePageRequest& request,
              Completion<std::vector<TimeLineBody>> completion) override {
        sent.push_back(request);
        pending.push_back(std::move(completion));
    }
    void answer(Result<std::vector<TimeLineBody>> result) {
        ASSERT_FALSE(pending.empty());
        auto completion = std::move(pending.front());
        pending.pop_front();
        std::optional<TimePoint> oldest;
        if (result && !result->empty() && result->front().time)
            oldest = dateFromString("yyyy-MM-dd HH:mm:ss", *result->front().time);
        const std::size_t asked = sent.size();
        completion(std::move(result));
        if (!holdDayCounts && oldest && sent.size() == asked + 1 &&
            sent.back().end == *oldest - std::chrono::seconds(1)) {
            dayCounts.push_back(sent.back());
            sent.pop_back();
            auto count = std::move(pending.back());
            pending.pop_back();
            count(Error("fc.http", 1, "no more history in this test"));
        }
    }
    std::string endDate(std::size_t i) const {
        return boost::json::value_to<std::string>(klineHistoryParameters(sent.at(i)).at("endDate"));
    }
};

}  // namespace fc
