#pragma once

// What a settlement statement shows, free of Qt: the header lines, the fund summary, the four
// tables with their columns, cell texts and totals, and the measures the statement is laid out
// by (table widths from the measured unit, section heights from the row counts).

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/balance_bill.h"

namespace fc::settings {

inline constexpr std::string_view kBillTitle = "结算单";
inline constexpr std::string_view kNoBill = "没有结算单";
inline constexpr std::string_view kFundTitle = "资金状况";
inline constexpr std::string_view kTotalPrefix = "共计:";
// The text of a decimal total that cannot be worked out (a cell that is no number).
inline constexpr std::string_view kNoValue = "--";
inline constexpr std::array<std::string_view, 3> kBillNotice = {
    "如果下一交易日开市前不提出书面异议，贵方视为确认。", "结算部盖章", "客户签字"};

inline constexpr double kBillRowHeight = 22;
inline constexpr double kBillFundBlockHeight = 277;
inline constexpr double kBillHeadHeight = 373;  // title, two header lines and the fund block

struct BillColumn {
    std::string_view title;
    double weight = 0;
};

// One table of the statement: its title, columns, the cell texts of each record and the total
// row (its first cell is the row count, shown after "共计:").
struct BillTable {
    std::string_view title;
    const std::vector<BillColumn>* columns = nullptr;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> total;
};

// The columns of the four tables, in the order the statement shows them.
const std::array<std::vector<BillColumn>, 4>& billColumns();

// The four tables of `bill`.
std::array<BillTable, 4> billTables(const RspBalanceBill& bill);

// The header lines ("账户:", "日期:") and the ten fund rows with their values, as received
// ("风险度:" gets "%" unless its value is empty). The currency line beside the fund title.
std::vector<std::pair<std::string, std::string>> billHeaderLines(const RspBalanceBill& bill);
std::vector<std::pair<std::string, std::string>> billFundRows(const RspAccount& fund);
std::string billCurrencyLine(const RspAccount& fund);

// The decimal sum of the texts, rounded half away from zero to 2 places, as plain text; "--"
// when any text is not a decimal number (an empty one too).
std::string decimalTotal(const std::vector<std::string>& texts);

// A deal's "createTime" split at blanks: its first and its last part.
std::pair<std::string, std::string> splitDealTime(std::string_view createTime);

// Measures, in points: a table is unit × (sum of weights) + (columns + 1) × hairline wide; a
// section of r rows is 22 × (r + 1) + 72 + dash × (r + 2) high.
double billTableWidth(const std::vector<BillColumn>& columns, double unit, double hairline);
double billSectionHeight(std::size_t rows, double dashHeight);

}  // namespace fc::settings
