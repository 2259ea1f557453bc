#pragma once

// The statement query screen's model, free of Qt: the day asked for, the accepted range (the 30
// days from today − 29 through today by the server-corrected clock), the statement shown and the
// query under way. Only the latest query's answer is shown; an earlier one that arrives later is
// dropped, and the loading overlay stays until the latest answer came.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_clock.h"
#include "base/signal.h"
#include "model/balance_bill.h"
#include "net/account_record_operations.h"

namespace fc::settings {

class HistoryBillModel {
public:
    static constexpr std::string_view kTitle = "历史账单查询";
    static constexpr std::string_view kQuery = "查 询";
    static constexpr std::string_view kOutOfRange = "不在查询范围";
    static constexpr std::string_view kQuerying = "正在查询";
    static constexpr int kRangeDays = 30;

    HistoryBillModel(std::shared_ptr<AccountRecordOperations> operations,
                     std::function<TimePoint()> now);

    const std::string& day() const { return day_; }
    void setDay(std::string day) { day_ = std::move(day); }
    // Today and the first day the query accepts, "yyyy-MM-dd".
    std::string today() const;
    std::string firstDay() const;

    enum class Outcome { nothing, outOfRange, sent };
    // Checks the day and asks for its statement: nothing for an empty day, outOfRange (and
    // `refused`) outside the range, else the query is sent.
    Outcome query();
    // Asks for the statement of the newest of `days` (newest first) that has one: the first day
    // is checked and asked for as by query(), and while the server answers that the day asked
    // has no statement, the next one is asked for in its place (dayChanged). The overlay stays
    // until the last answer; a later query() leaves the older days unasked.
    Outcome queryNewest(std::vector<std::string> days);

    bool isQuerying() const { return pending_ != 0; }
    // Whether an answer was shown yet, and the statement it gave (none: "没有结算单").
    bool hasAnswer() const { return answered_; }
    const std::optional<RspBalanceBill>& bill() const { return bill_; }

    Signal<> billChanged;
    // The day was changed by the model (queryNewest).
    Signal<> dayChanged;
    Signal<> queryingChanged;
    Signal<std::string> refused;

private:
    // Checks day_ and asks for its statement.
    Outcome send();
    // Asks for the statement of day_; `announce` tells that a query is under way.
    void ask(bool announce);

    std::shared_ptr<AccountRecordOperations> operations_;
    std::function<TimePoint()> now_;
    std::string day_;
    std::vector<std::string> older_;  // the days queryNewest asks for next, newest first
    std::optional<RspBalanceBill> bill_;
    bool answered_ = false;
    int pending_ = 0;  // the number of the query whose answer is awaited, 0 for none
    int sent_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fc::settings
