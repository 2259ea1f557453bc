/*
 * Formats quotes as texts and colour names for a panel of titled fields, a list of recent deals
 * and a ladder of price levels. The functions keep no state; each builds its result from its
 * arguments. Position and title tie them together: handicapFields fills by index the cells that
 * handicapFieldTitles laid out, and handicapLevel reads side and depth back out of a title such as
 * handicapLevelTitles makes. dealOf writes a volume difference into ls, the field handicapDeals
 * prints as a deal's volume.
 */
#include "quotes/handicap_content.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/decimal.h"
#include "intl/number_text.h"
#include "model/contract_cell_model.h"

namespace fc {
namespace {

// The order is binding, since handicapFields writes by these indexes: moving a title means moving
// its value too. The five empty titles at the end get no value and no placeholder.
const char* const kFieldTitles[20] = {"卖价",   "卖量", "买价",   "买量", "最新", "涨跌", "开盘",
                                      "成交量", "最高", "持仓量", "最低", "昨结", "昨收", "涨停",
                                      "跌停",   "",     "",       "",     "",     ""};

std::string against(double value, double pslp) {
    double d = value - pslp;
    return d > 0 ? "c.rise" : d < 0 ? "c.fall" : "c.flat";
}

}  // namespace

std::string handicapPriceText(double value, std::int64_t py) {
    // A negative py counts as 0 and a large one is capped. The same number serves as least and
    // most decimals, so 12.5 with py 2 keeps its trailing zero.
    auto d = static_cast<int>(std::clamp<std::int64_t>(py, 0, kMaxFractionDigits));
    return formatNumber(Decimal::fromDouble(value).rounded(d), d, d);
}

HandicapFieldCells handicapFieldTitles() {
    HandicapFieldCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i].title = kFieldTitles[i];
    return cells;
}

HandicapFieldCells handicapFieldPlaceholders() {
    auto cells = handicapFieldTitles();
    for (auto& cell : cells)
        if (!cell.title.empty()) cell.value = "--";
    return cells;
}

HandicapFieldCells handicapFields(const RspQuote& q) {
    auto cells = handicapFieldTitles();
    // The last argument tells whether the value is coloured by its distance from pslp; the two
    // reference prices, pslp and pclp, are not.
    auto price = [&](std::size_t i, double v, bool colour) {
        cells[i].value = handicapPriceText(v, q.py);
        if (colour) cells[i].color = against(v, q.pslp);
    };
    auto integer = [&](std::size_t i, std::int64_t v) { cells[i].value = std::to_string(v); };
    price(0, q.ap1, true);
    integer(1, q.as1);
    price(2, q.bp1, true);
    integer(3, q.bs1);
    price(4, q.lp, true);
    // The change follows the contract's decimals, while the percentage has two whatever py is; crt
    // is printed as it comes, without multiplying by 100.
    cells[5].value = handicapPriceText(q.cvl, q.py) + "/" + handicapPriceText(q.crt, 2) + "%";
    // Borrowed from the latest price, so cell 4 must be filled first.
    cells[5].color = cells[4].color;
    price(6, q.op, true);
    integer(7, q.ts);
    price(8, q.hp, true);
    integer(9, q.tr);
    price(10, q.lop, true);
    price(11, q.pslp, false);
    price(12, q.pclp, false);
    // A limit of exactly 0 counts as absent. Otherwise the colour is fixed by the kind of limit,
    // not compared with pslp.
    cells[13].value = q.lup == 0 ? "--" : handicapPriceText(q.lup, q.py);
    cells[13].color = q.lup == 0 ? "c.main" : "c.rise";
    cells[14].value = q.ldp == 0 ? "--" : handicapPriceText(q.ldp, q.py);
    cells[14].color = q.ldp == 0 ? "c.main" : "c.fall";
    return cells;
}

std::optional<RspQuote> dealOf(const RspQuote& quote, std::optional<std::int64_t> volumeBefore) {
    // Without an earlier volume there is no telling what, if anything, was dealt just now; a
    // volume lower than before is the start of a new trading day.
    if (!volumeBefore || quote.ts <= *volumeBefore) return std::nullopt;
    RspQuote deal = quote;
    // ts is a running total, so the deal is the difference: 1000 before and 1012 now give ls 12.
    // The other fields stay those of the quote.
    deal.ls = quote.ts - *volumeBefore;
    return deal;
}

std::vector<HandicapDealRow> handicapDeals(const Queue<RspQuote>* queue, std::size_t count) {
    std::vector<HandicapDealRow> rows;
    if (!queue) return rows;
    // Slots before head no longer count. With 12 slots and head 4, 8 are live: a count of 5 starts
    // at slot 7, a count of 20 at slot 4.
    const std::size_t live = queue->array.size() - queue->head;
    const std::size_t from = queue->array.size() - std::min(count, live);
    for (std::size_t i = from; i < queue->array.size(); ++i) {
        // An empty slot is skipped but still uses up one of the count, so fewer rows may come
        // back.
        if (!queue->array[i]) continue;
        const RspQuote& q = *queue->array[i];
        HandicapDealRow row;
        std::string_view time = q.time;
        // Keeps the last 12 characters, then the first 8 of those: "09:30:15.500" becomes
        // "09:30:15", whatever stands before it.
        if (time.size() > 12) time = time.substr(time.size() - 12);
        row.time = std::string(time.substr(0, 8));
        row.price = latestPriceText(q);
        double d = q.lp - q.pslp;
        // An unchanged price is "c.main" here, not the "c.flat" of the field panel.
        row.priceColor = d > 0 ? "c.rise" : d < 0 ? "c.fall" : "c.main";
        row.volume = std::to_string(q.ls);
        std::int64_t rf = q.mk ? q.mk->rf : 0;
        row.volumeColor = rf == 2 ? "c.rise" : rf == 1 ? "c.fall" : "c.main";
        row.type = std::string(dealKindText(q.mk));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::size_t handicapDealRowCount(double height, double lineHeight) {
    if (lineHeight + 10 <= 0 || height <= 0) return 0;
    // Rounds to the nearest row, not down: with a line height of 14, a height of 100 gives 4 rows
    // and 110 gives 5. The check above keeps zero and negative values out of the division and the
    // unsigned cast.
    auto n = static_cast<std::size_t>(std::lround(height / (lineHeight + 10)));
    return std::min<std::size_t>(n, 100);
}

std::vector<std::string> handicapLevelTitles(int levels) {
    // Any number but 10 means 5 levels. Sells run down to 1 and buys up from 1, so the two first
    // levels meet in the middle.
    const int n = levels == 10 ? 10 : 5;
    std::vector<std::string> titles;
    for (int k = n; k >= 1; --k) titles.push_back("卖" + std::to_string(k));
    for (int k = 1; k <= n; ++k) titles.push_back("买" + std::to_string(k));
    return titles;
}

HandicapLevelRow handicapLevel(const std::string& title, const RspQuote* q) {
    HandicapLevelRow row;
    row.title = title;
    const std::string bid = "买";
    const bool isBid = title.starts_with(bid);
    row.sideColor = isBid ? "c.rise" : "c.fall";
    // Without a quote the row still has its title and side colour, so the ladder can be shown
    // before data arrives.
    if (!q) return row;
    // Both side marks are three bytes in UTF-8; the rest is the level.
    std::string_view level = std::string_view(title).substr(std::min(title.size(), bid.size()));
    int k = 0;
    auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), k);
    // The whole rest must be a number: "买10" gives 10, while trailing characters give 0, which
    // leaves price and volume unset and the sum at 0.
    if (ec != std::errc() || end != level.data() + level.size()) k = 0;
    const double prices[2][10] = {
        {q->ap1, q->ap2, q->ap3, q->ap4, q->ap5, q->ap6, q->ap7, q->ap8, q->ap9, q->ap10},
        {q->bp1, q->bp2, q->bp3, q->bp4, q->bp5, q->bp6, q->bp7, q->bp8, q->bp9, q->bp10}};
    const std::int64_t volumes[2][10] = {
        {q->as1, q->as2, q->as3, q->as4, q->as5, q->as6, q->as7, q->as8, q->as9, q->as10},
        {q->bs1, q->bs2, q->bs3, q->bs4, q->bs5, q->bs6, q->bs7, q->bs8, q->bs9, q->bs10}};
    const std::size_t side = isBid ? 1 : 0;
    std::int64_t sum = 0;
    // Adds up from level 1 to this one: buy volumes 4, 6 and 5 give "买3" a cumulative 15 beside
    // its own volume of 5.
    for (int i = 0; i < std::clamp(k, 0, 10); ++i)
        sum += volumes[side][static_cast<std::size_t>(i)];
    row.cumulative = std::to_string(sum);
    if (k >= 1 && k <= 10) {
        double price = prices[side][static_cast<std::size_t>(k - 1)];
        // A price of 0 shows as "-", but the volume is still written.
        row.price = price == 0 ? "-" : handicapPriceText(price, q->py);
        row.volume = std::to_string(volumes[side][static_cast<std::size_t>(k - 1)]);
    }
    return row;
}

}  // namespace fc
