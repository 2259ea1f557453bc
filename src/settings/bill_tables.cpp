/*
 * Turns a settlement bill into texts ready to draw: four tables with a total row each, the header
 * lines, the fund rows and the currency line. billTables() goes through the bill's four record
 * lists, pairs each with its entry in billColumns() and adds up amounts with decimalTotal().
 * Columns and cells are linked only by position, so a change to a column list has to be repeated
 * in the matching row and total. The last two functions compute a table's width and a section's
 * height from the same data.
 */
#include "settings/bill_tables.h"

#include "base/decimal.h"
#include "intl/number_text.h"

namespace fc::settings {
namespace {

std::string count(std::size_t n) {
    return std::to_string(n);
}

// Collects one text field from every record, in order, so that decimalTotal() can add up a column
// of any record type.
template <class R, class F>
std::vector<std::string> texts(const std::vector<R>& records, F field) {
    std::vector<std::string> out;
    out.reserve(records.size());
    for (const auto& r : records) out.push_back(field(r));
    return out;
}

template <class R>
std::int64_t volumeSum(const std::vector<R>& records) {
    // The sum is kept in 64 bits whatever the width of a single volume.
    std::int64_t sum = 0;
    for (const auto& r : records) sum += r.volume;
    return sum;
}

}  // namespace

// The order is position details, position summary, deals, closes, with 9, 8, 10 and 9 columns. The
// second value is a relative width, which billTableWidth() multiplies by a unit. Being a local
// static, the array is built at the first call and stays in place, so the tables can keep pointers
// into it.
const std::array<std::vector<BillColumn>, 4>& billColumns() {
    static const std::array<std::vector<BillColumn>, 4> columns = {
        std::vector<BillColumn>{{"合约代码", 3},
                                {"交易所", 3},
                                {"开仓日期", 4},
                                {"买/卖", 2.5},
                                {"手数", 2.5},
                                {"开仓价", 3.5},
                                {"结算价", 3.5},
                                {"持仓盈亏", 3.5},
                                {"保证金", 3.5}},
        std::vector<BillColumn>{{"合约代码", 3},
                                {"持买量", 3},
                                {"持卖量", 3},
                                {"持买开仓均价", 4},
                                {"持卖开仓均价", 4},
                                {"结算价", 4},
                                {"持仓盈亏", 4},
                                {"保证金", 4}},
        std::vector<BillColumn>{{"合约代码", 3},
                                {"交易所", 3},
                                {"成交日期", 4},
                                {"成交时间", 4},
                                {"买/卖", 2.5},
                                {"成交价", 3.5},
                                {"手数", 2.5},
                                {"开平", 2.5},
                                {"手续费", 3.5},
                                {"成交编号", 6}},
        std::vector<BillColumn>{{"合约代码", 3},
                                {"成交日期", 4},
                                {"成交时间", 4},
                                {"买/卖", 2.5},
                                {"平仓价", 3.5},
                                {"手数", 2.5},
                                {"开平", 2.5},
                                {"平仓盈亏", 4},
                                {"成交编号", 6}},
    };
    return columns;
}

// Adds amounts as decimals, avoiding the drift of binary fractions. A single text that is not a
// number makes the whole total kNoValue, since a sum that silently left it out would look right
// and be wrong.
std::string decimalTotal(const std::vector<std::string>& texts) {
    Decimal sum;
    for (const auto& t : texts) {
        const Decimal value = makeDecimalNumber(t);
        if (value.isNaN()) return std::string(kNoValue);
        sum += value;
    }
    if (sum.isNaN()) return std::string(kNoValue);
    // Rounding happens once, on the finished sum, with halves going away from zero: 2.005 becomes
    // 2.01 and -2.005 becomes -2.01.
    return sum.rounded(2, RoundingMode::halfAwayFromZero).toString();
}

// Splits at the first and the last space and drops anything between them: "a b c" gives "a" and
// "c". Without a space both parts are the whole text, so the date and time cells then show the
// same.
std::pair<std::string, std::string> splitDealTime(std::string_view createTime) {
    const auto first = createTime.find(' ');
    if (first == std::string_view::npos) return {std::string(createTime), std::string(createTime)};
    const auto last = createTime.rfind(' ');
    return {std::string(createTime.substr(0, first)), std::string(createTime.substr(last + 1))};
}

std::array<BillTable, 4> billTables(const RspBalanceBill& bill) {
    const auto& columns = billColumns();
    std::array<BillTable, 4> tables;
    const std::array<std::string_view, 4> titles = {"持仓明细", "持仓汇总", "成交明细", "平仓明细"};
    for (std::size_t k = 0; k < 4; ++k) {
        tables[k].title = titles[k];
        // Points into the static array of billColumns(), so the tables may outlive this call
        // without copying the columns.
        tables[k].columns = &columns[k];
    }

    const auto& details = bill.positionRecordList;
    for (const auto& p : details) {
        // Nine cells in the order of the first column list. Prices and amounts are already texts
        // and pass through unchanged.
        tables[0].rows.push_back({p.contractCode, p.exchangeId, p.createTime, p.directionName,
                                  std::to_string(p.volume), p.tradePrice, p.settlementPrice,
                                  p.basePositionGainLoss, p.systemMargin});
    }
    // The volume adds buys and sells together. An empty list gives a count and a volume of "0"
    // here, unlike the deal tables below, which leave the volume blank.
    tables[0].total = {count(details.size()),
                       "",
                       "",
                       "",
                       std::to_string(volumeSum(details)),
                       "",
                       "",
                       decimalTotal(texts(details, [](auto& p) { return p.basePositionGainLoss; })),
                       decimalTotal(texts(details, [](auto& p) { return p.systemMargin; }))};

    const auto& summary = bill.positionCollectList;
    std::int64_t buys = 0, sells = 0;
    for (const auto& p : summary) {
        // A direction that is neither buy nor sell leaves the volume and price cells blank on both
        // sides and counts in neither sum, though its gain and margin still enter the totals.
        const bool buy = p.direction == Direction::buy, sell = p.direction == Direction::sell;
        if (buy) buys += p.volume;
        if (sell) sells += p.volume;
        const std::string volume = std::to_string(p.volume);
        tables[1].rows.push_back({p.contractCode, buy ? volume : "", sell ? volume : "",
                                  buy ? p.tradePrice : "", sell ? p.tradePrice : "",
                                  p.settlementPrice, p.basePositionGainLoss, p.systemMargin});
    }
    // Volumes are totalled per side, and a side with nothing stays blank instead of "0". Buys of 3
    // and 2 with no sells give "5" and "". The average prices have no meaningful sum, so their
    // cells are empty.
    tables[1].total = {count(summary.size()),
                       buys >= 1 ? std::to_string(buys) : "",
                       sells >= 1 ? std::to_string(sells) : "",
                       "",
                       "",
                       "",
                       decimalTotal(texts(summary, [](auto& p) { return p.basePositionGainLoss; })),
                       decimalTotal(texts(summary, [](auto& p) { return p.systemMargin; }))};

    const auto& deals = bill.dealRecordList;
    for (const auto& d : deals) {
        auto [date, time] = splitDealTime(d.createTime);
        tables[2].rows.push_back({d.contractCode, d.exchangeId, date, time, d.directionName,
                                  d.tradePrice, std::to_string(d.volume), d.openOffsetName,
                                  d.systemFee, d.tradeCode});
    }
    // Ten blanks, one for each deal column; index 6 is the volume and index 8 the fee. Without
    // deals only the count "0" is filled in.
    tables[2].total.assign(10, "");
    tables[2].total[0] = count(deals.size());
    if (!deals.empty()) {
        tables[2].total[6] = std::to_string(volumeSum(deals));
        tables[2].total[8] = decimalTotal(texts(deals, [](auto& d) { return d.systemFee; }));
    }

    const auto& closes = bill.offsetDealRecordList;
    for (const auto& d : closes) {
        auto [date, time] = splitDealTime(d.createTime);
        tables[3].rows.push_back({d.contractCode, date, time, d.directionName, d.tradePrice,
                                  std::to_string(d.volume), d.openOffsetName, d.closeProfit,
                                  d.tradeCode});
    }
    // Nine cells, because this table has no exchange column. The volume therefore sits at index 5,
    // one lower than in the deals, and index 7 is the closing profit.
    tables[3].total.assign(9, "");
    tables[3].total[0] = count(closes.size());
    if (!closes.empty()) {
        tables[3].total[5] = std::to_string(volumeSum(closes));
        tables[3].total[7] = decimalTotal(texts(closes, [](auto& d) { return d.closeProfit; }));
    }
    return tables;
}

std::vector<std::pair<std::string, std::string>> billHeaderLines(const RspBalanceBill& bill) {
    return {{"账户:", bill.userLoginName}, {"日期:", bill.settleTime}};
}

std::vector<std::pair<std::string, std::string>> billFundRows(const RspAccount& f) {
    // The percent sign is added only to a value that is there; an empty risk degree stays empty
    // instead of showing a lone "%".
    return {{"上次结算:", f.yesterdayEquity},
            {"出金:", f.todayOutMoney},
            {"入金:", f.todayInMoney},
            {"持仓盈亏:", f.basePositionGainLoss},
            {"平仓盈亏:", f.offsetGainLoss},
            {"手续费:", f.systemFee},
            {"当前权益:", f.dynamicEquity},
            {"保证金:", f.systemMargin},
            {"可用资金:", f.availableFund},
            {"风险度:", f.riskDegree.empty() ? std::string() : f.riskDegree + "%"}};
}

std::string billCurrencyLine(const RspAccount& fund) {
    return "币种: " + fund.baseCurrency;
}

// n columns need n + 1 hairlines, counting both outer edges. The first table's weights add up to
// 29, so a unit of 10 and a hairline of 1 give 29 * 10 + 10 * 1 = 300.
double billTableWidth(const std::vector<BillColumn>& columns, double unit, double hairline) {
    double weights = 0;
    for (const auto& c : columns) weights += c.weight;
    return unit * weights + double(columns.size() + 1) * hairline;
}

// Three rows give 4 row heights, 5 dash heights and the fixed 72. With no rows there is still one
// row height and two dashes, so an empty section keeps a height.
double billSectionHeight(std::size_t rows, double dashHeight) {
    const double r = double(rows);
    return kBillRowHeight * (r + 1) + 72 + dashHeight * (r + 2);
}

}  // namespace fc::settings
