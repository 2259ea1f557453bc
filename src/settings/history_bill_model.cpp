#include "settings/history_bill_model.h"

#include <chrono>

#include "intl/date_text.h"

namespace fc::settings {

HistoryBillModel::HistoryBillModel(std::shared_ptr<AccountRecordOperations> operations,
                                   std::function<TimePoint()> now)
    : operations_(std::move(operations)), now_(std::move(now)) {}

std::string HistoryBillModel::today() const {
    return formatDate(now_(), "yyyy-MM-dd");
}

std::string HistoryBillModel::firstDay() const {
    // The market's zone has no daylight saving: a day is 24 hours.
    return formatDate(now_() - std::chrono::hours(24 * (kRangeDays - 1)), "yyyy-MM-dd");
}

HistoryBillModel::Outcome HistoryBillModel::query() {
    older_.clear();
    return send();
}

HistoryBillModel::Outcome HistoryBillModel::queryNewest(std::vector<std::string> days) {
    if (days.empty()) return Outcome::nothing;
    day_ = days.front();
    older_.assign(days.begin() + 1, days.end());
    dayChanged.emit();
    const Outcome outcome = send();
    if (outcome != Outcome::sent) older_.clear();
    return outcome;
}

HistoryBillModel::Outcome HistoryBillModel::send() {
    if (day_.empty()) return Outcome::nothing;
    if (day_ < firstDay() || today() < day_) {
        refused.emit(std::string(kOutOfRange));
        return Outcome::outOfRange;
    }
    ask(true);
    return Outcome::sent;
}

void HistoryBillModel::ask(bool announce) {
    const int number = ++sent_;
    pending_ = number;
    if (announce) queryingChanged.emit();
    operations_->statement(day_, [this, number, alive = std::weak_ptr<bool>(alive_)](
                                     Result<std::optional<RspBalanceBill>> answer) {
        if (alive.expired() || number != pending_) return;  // gone, or not the latest
        // A day the server has no statement for gives its place to the next one asked for.
        const bool none = answer && (!*answer || !(*answer)->userFund);
        if (none && !older_.empty()) {
            day_ = older_.front();
            older_.erase(older_.begin());
            dayChanged.emit();
            ask(false);  // the overlay stays up
            return;
        }
        older_.clear();
        pending_ = 0;
        answered_ = true;
        if (answer && *answer) {
            bill_ = std::move(**answer);
        } else {
            bill_.reset();  // a failure or a day without statement
        }
        billChanged.emit();
        queryingChanged.emit();
    });
}

}  // namespace fc::settings
