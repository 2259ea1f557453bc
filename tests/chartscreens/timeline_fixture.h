#pragma once

// What the time-line tests share: a trading calendar built from dates, history answers the test
// gives, contracts and quotes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "intl/date_text.h"
#include "model/calendar_body.h"
#include "model/contract_cell_model.h"
#include "model/quote.h"
#include "net/history_operations.h"
#include "net/net_errors.h"
#include "net/session_events.h"
#include "net/time_server.h"

namespace fc::testing {

// One trading day of a product: an optional night period on the evening of `nightOn` (the
// trading date before, 21:00 to 23:00), then 09:00–10:15, 10:30–11:30 and 13:30–15:00.
inline CalendarBody tradingDay(const std::string& date, const std::string& nightOn = {}) {
    CalendarBody day;
    day.nowDate = date;
    std::vector<FrameListBody> periods;
    if (!nightOn.empty()) periods.push_back({nightOn + " 21:00:00", nightOn + " 23:00:00"});
    periods.push_back({date + " 09:00:00", date + " 10:15:00"});
    periods.push_back({date + " 10:30:00", date + " 11:30:00"});
    periods.push_back({date + " 13:30:00", date + " 15:00:00"});
    day.startDateTime = periods.front().startDateTime;
    day.endDateTime = periods.back().endDateTime;
    day.frameList = periods;
    return day;
}

// The days of "rb" in December 2026, newest first as the server lists them: every weekday from
// Monday 7 to Monday 21, each with the night period of the trading day before.
inline std::vector<CalendarBody> decemberDays() {
    const char* dates[] = {"2026-12-07", "2026-12-08", "2026-12-09", "2026-12-10",
                           "2026-12-11", "2026-12-14", "2026-12-15", "2026-12-16",
                           "2026-12-17", "2026-12-18", "2026-12-21"};
    std::vector<CalendarBody> days;
    for (std::size_t i = 1; i < std::size(dates); ++i) {
        days.insert(days.begin(), tradingDay(dates[i], dates[i - 1]));
    }
    days.push_back(tradingDay(dates[0]));
    return days;
}

// A time in the market's zone, "yyyy-MM-dd HH:mm:ss".
inline TimePoint marketTime(std::string_view text) {
    return *dateFromString("yyyy-MM-dd HH:mm:ss", text);
}

// The server's time: the app's "now".
inline void setServerTime(const std::string& text) {
    TimeServer::shared().update(text + ":000");
}

inline std::shared_ptr<ContractCellModel> contractCell(const std::string& code,
                                                       bool isMainSeriel = false,
                                                       bool isMain = false) {
    auto c = std::make_shared<ContractModel>();
    c->contractId = c->contractCode = code;
    c->contractName = "螺纹钢" + code.substr(2);
    c->productId = c->productCode = "rb";
    c->productName = "螺纹钢";
    c->exchangeId = "SHFE";
    c->isMain = isMain;
    c->precisions = 0;
    return std::make_shared<ContractCellModel>(std::move(c), isMainSeriel);
}

inline RspQuote quote(const std::string& code, std::int64_t ts, double lp) {
    RspQuote q;
    q.cd = code;
    q.ts = ts;
    q.lp = lp;
    q.pslp = 3500;
    q.py = 0;
    return q;
}

// A minute bar with all four prices.
inline TimeLineBody bar(const std::string& date, const std::string& time, double price, double avg,
                        std::int64_t volume = 10) {
    TimeLineBody b;
    b.date = date;
    b.time = time;
    b.openPrice = b.highPrice = b.lowPrice = b.closePrice = price;
    b.avgPrice = avg;
    b.volume = volume;
    return b;
}

// History requests held until the test answers them.
class FakeHistory : public HistoryOperations {
public:
    struct Call {
        std::string code;
        std::optional<std::string> endDate;  // none: the current day
        std::int64_t pageSize = 0;
        Completion<TimeLineRsp> done;
    };

    void timeLineToday(const std::string& code, Completion<TimeLineRsp> done) override {
        calls.push_back({code, std::nullopt, 0, std::move(done)});
    }
    void timeLineEarlierDay(const std::string& code, const std::string& endDate,
                            std::int64_t pageSize, Completion<TimeLineRsp> done) override {
        calls.push_back({code, endDate, pageSize, std::move(done)});
    }

    // The oldest pending call for the current day (endDate none) or the earlier day ending
    // `endDate`, of `code` when one is given.
    Call* find(const std::optional<std::string>& endDate, const std::string& code = {}) {
        for (auto& c : calls) {
            if (c.endDate == endDate && c.done && (code.empty() || c.code == code)) return &c;
        }
        return nullptr;
    }
    // Answers that call.
    bool answer(const std::optional<std::string>& endDate, Result<TimeLineRsp> answer,
                const std::string& code = {}) {
        Call* c = find(endDate, code);
        if (!c) return false;
        auto done = std::move(c->done);
        c->done = nullptr;
        done(std::move(answer));
        return true;
    }
    // Answers every pending call with no bars.
    void answerAllEmpty() {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (!calls[i].done) continue;
            auto done = std::move(calls[i].done);
            calls[i].done = nullptr;
            done(TimeLineRsp{});
        }
    }
    std::size_t pending() const {
        std::size_t n = 0;
        for (const auto& c : calls) n += c.done ? 1u : 0u;
        return n;
    }

    std::vector<Call> calls;
};

inline TimeLineRsp todayAnswer(std::vector<TimeLineBody> bars, const std::string& code) {
    TimeLineRsp r;
    r.result = std::move(bars);
    r.contractName = code;
    return r;
}

inline TimeLineRsp earlierAnswer(std::vector<TimeLineBody> bars) {
    TimeLineRsp r;
    r.dataList = std::move(bars);
    return r;
}

}  // namespace fc::testing
