// The state of a trade list without a screen: what it shows of the provider's lists, how the
// floating profit follows the prices, the totals, the menu row and the quote codes it wants.

#include "trade/trade_list_model.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/reference_tables.h"
#include "net/rsp_trade.h"
#include "store/position_details_provider.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using Obj = boost::json::object;

Obj positionRecord(const char* id, const char* code, const char* dir, std::int64_t volume,
                   const char* price, const char* time) {
    return Obj{{"positionId", id},       {"contractCode", code},     {"contractName", code},
               {"direction", dir},       {"volume", volume},         {"tradePrice", price},
               {"createTime", time},     {"contractMultiple", "10"}, {"tradeExchangeRate", "7"},
               {"systemMargin", "100"},  {"contractMargin", "100"},  {"basePositionGainLoss", "1"},
               {"positionGainLoss", "1"}};
}

class TradeListModelTest : public ::testing::Test {
protected:
    TradeListModelTest() {
        db.createTables(referenceTables());
        // "gone" is held but no longer in the code table.
        std::vector<ContractModel> contracts;
        for (const char* code : {"rb2701", "m2701"}) {
            ContractModel c;
            c.contractId = std::string("id-") + code;
            c.contractCode = code;
            contracts.push_back(c);
        }
        EXPECT_TRUE(db.transaction(
            [&](db::Connection& c) { return ContractModel::replaceRows(c, contracts); }));
    }

    void positions(const std::vector<Obj>& records) {
        RspTradeList parts;
        for (const auto& r : records) {
            parts.push_back(std::make_shared<const RspTrade>(
                boost::json::serialize(Obj{{"code", "3001"}, {"data", r}})));
        }
        provider->handleFullList(TradeCode::positions, "", parts);
    }

    TradeListModel list(RecordShowStyle style) {
        return TradeListModel(TradeListType::position, style, {*provider, cache, db});
    }

    fc::testing::TempDir dir;
    DB db{dir.path() / "db.sqlite3"};
    DataCache cache;
    std::shared_ptr<PositionDetailsProvider> provider = PositionDetailsProvider::create({});
};

TEST_F(TradeListModelTest, SummaryRowsTakeTheProfitsOfTheirRecordsAtTheNewPrice) {
    positions({positionRecord("p1", "rb2701", "B", 1, "100", "2026-12-15 09:00:00"),
               positionRecord("p2", "rb2701", "B", 1, "102", "2026-12-15 09:01:00"),
               positionRecord("p3", "m2701", "S", 2, "100", "2026-12-15 09:02:00"),
               positionRecord("p4", "gone", "B", 1, "100", "2026-12-15 09:03:00")});
    auto merged = list(RecordShowStyle::merge);
    merged.load();
    ASSERT_EQ(merged.rowCount(), 4u);  // three summaries and the totals row
    EXPECT_EQ(merged.cells(3)[0].text, "合计(3)");
    EXPECT_EQ(merged.cells(3)[kProfitColumn].text, "4");  // the stored sums until a refresh

    EXPECT_TRUE(merged.takePrice("rb2701", 103));
    EXPECT_FALSE(merged.takePrice("rb2701", 103));  // an unchanged price is taken once
    EXPECT_TRUE(merged.takePrice("m2701", 103));
    EXPECT_FALSE(merged.takePrice("cu2701", 1));  // a code no row holds
    EXPECT_TRUE(merged.takePrice("gone", 200));
    merged.refreshFloatingProfit();

    const auto rb = merged.positionAt(2);  // newest first: gone, m, rb
    ASSERT_EQ(rb->contractCode, "rb2701");
    EXPECT_EQ(rb->positionGainLoss, "40");
    EXPECT_EQ(rb->basePositionGainLoss, "280");
    EXPECT_EQ(merged.cells(2)[kProfitColumn], (TradeCell{"40", "c.rise"}));
    EXPECT_EQ(merged.cells(2)[kPriceColumn].text, "103");
    // The provider's single records carry their own profits.
    for (const auto& p : provider->originalPositions()) {
        if (p->positionId == "p1") {
            EXPECT_EQ(p->positionGainLoss, "30");
        } else if (p->positionId == "p2") {
            EXPECT_EQ(p->positionGainLoss, "10");
        }
    }
    // A short position gains when the price falls; an unknown contract shows neither price nor
    // profit and stays out of the total (280 - 420 + nothing).
    EXPECT_EQ(merged.positionAt(1)->positionGainLoss, "-60");
    EXPECT_EQ(merged.cells(0)[kPriceColumn].text, "-");
    EXPECT_EQ(merged.cells(0)[kProfitColumn], (TradeCell{"-", "c.flat"}));
    EXPECT_EQ(merged.cells(3)[kProfitColumn], (TradeCell{"-140", "c.fall"}));
}

TEST_F(TradeListModelTest, AReloadWantsOnlyTheCodesStillHeldAndReappliesTheirPrices) {
    positions({positionRecord("p1", "rb2701", "B", 1, "100", "2026-12-15 09:00:00"),
               positionRecord("p2", "m2701", "S", 1, "100", "2026-12-15 09:01:00")});
    auto detail = list(RecordShowStyle::detail);
    detail.load();
    EXPECT_EQ(detail.subscription().added, (std::vector<std::string>{"m2701", "rb2701"}));
    EXPECT_TRUE(detail.subscription().removed.empty());
    detail.takePrice("rb2701", 105);
    detail.refreshFloatingProfit();

    positions({positionRecord("p1", "rb2701", "B", 1, "100", "2026-12-15 09:00:00")});
    detail.load();
    EXPECT_TRUE(detail.subscription().added.empty());
    EXPECT_EQ(detail.subscription().removed, (std::vector<std::string>{"m2701"}));
    // The fresh record takes the newest known price at the next refresh.
    EXPECT_TRUE(detail.hasPendingPrices());
    detail.refreshFloatingProfit();
    EXPECT_EQ(detail.cells(0)[kProfitColumn].text, "50");
}

TEST_F(TradeListModelTest, TheMenuRowOpensMovesAndClosesUnderTappedRecords) {
    positions({positionRecord("p1", "rb2701", "B", 1, "100", "2026-12-15 09:00:00"),
               positionRecord("p2", "m2701", "S", 1, "100", "2026-12-15 09:01:00"),
               positionRecord("p3", "gone", "B", 1, "100", "2026-12-15 09:02:00")});
    auto rows = list(RecordShowStyle::detail);
    rows.load();
    using Change = TradeListModel::MenuChange;
    // Rows: gone, m, rb, totals. An unknown contract and the totals row open nothing.
    EXPECT_EQ(rows.tap(0), Change::none);
    EXPECT_EQ(rows.tap(3), Change::none);
    struct Step {
        std::size_t tapped;
        Change change;
        std::optional<std::size_t> menuAfter;
    };
    const Step steps[] = {{1, Change::open, 2},
                          {2, Change::none, 2},  // the menu row itself
                          {3, Change::move, 3},  // the rb row, below the menu: it moves up
                          {1, Change::move, 2},
                          {1, Change::close, std::nullopt}};
    for (const auto& s : steps) {
        const auto change = rows.tap(s.tapped);
        EXPECT_EQ(change, s.change) << s.tapped;
        auto row = s.tapped;
        if (change == Change::close || change == Change::move) {
            const auto selected = *rows.selectedRow();
            rows.closeMenu();
            if (change == Change::move && selected < row) --row;
        }
        if (change == Change::open || change == Change::move) rows.openMenuBelow(row);
        EXPECT_EQ(rows.menuRow(), s.menuAfter) << s.tapped;
        if (rows.menuRow()) {
            EXPECT_EQ(rows.rowKind(*rows.menuRow()), ListRowKind::menu);
            // The menu's record is the one above it.
            EXPECT_EQ(rows.positionAt(*rows.menuRow()), rows.positionAt(*rows.menuRow() - 1));
        }
    }
    EXPECT_EQ(rows.rowCount(), 4u);
}

// A reload (each push of the provider) leaves an open menu under its position wherever that row
// goes, and closes it only when the position is gone.
TEST_F(TradeListModelTest, AReloadKeepsTheMenuUnderItsPositionWhileItShows) {
    const Obj rb = positionRecord("p1", "rb2701", "B", 1, "100", "2026-12-15 09:00:00");
    const Obj m = positionRecord("p2", "m2701", "S", 1, "100", "2026-12-15 09:01:00");
    struct Case {
        const char* what;
        std::vector<Obj> pushed;
        std::optional<std::size_t> menuAfter;
    };
    Obj moreLots = rb;
    moreLots["volume"] = 2;
    const Case cases[] = {
        {"the same again", {rb, m}, 2},
        {"its lots change", {moreLots, m}, 2},
        {"a newer position comes first",
         {rb, m, positionRecord("p3", "m2701", "B", 1, "100", "2026-12-15 09:05:00")},
         3},
        {"another goes", {rb}, 1},
        {"it goes", {m}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        positions({rb, m});
        auto rows = list(RecordShowStyle::detail);
        rows.load();
        ASSERT_EQ(rows.positionAt(1)->positionId, "p1");  // newest first: m, rb, totals
        ASSERT_EQ(rows.tap(1), TradeListModel::MenuChange::open);
        rows.openMenuBelow(1);
        positions(c.pushed);
        rows.load();
        EXPECT_EQ(rows.menuRow(), c.menuAfter);
        if (rows.menuRow()) {
            EXPECT_EQ(rows.rowKind(*rows.menuRow()), ListRowKind::menu);
            EXPECT_EQ(rows.positionAt(*rows.menuRow())->positionId, "p1");
        }
    }
}

// What a view shows of a list's rows as a push tells them: a row inserted or told changed is
// read again at the next paint, every other row keeps the texts it showed, so a row a push
// forgets to tell shows its old texts. Each notice is kept too.
class ShownRows : public TradeRowSteps {
public:
    explicit ShownRows(TradeListModel& list) : list_(list) {
        for (std::size_t r = 0; r < list.rowCount(); ++r) rows_.push_back(read(list, r));
    }

    struct Told {
        std::string what;  // "change", "insert" or "remove"
        std::size_t first = 0, last = 0;
        friend bool operator==(const Told&, const Told&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Told& t) {
            return out << t.what << " " << t.first << "-" << t.last;
        }
    };
    std::vector<Told> told;

    void insertRows(std::size_t row, std::size_t count,
                    const std::function<void()>& change) override {
        told.push_back({"insert", row, row + count - 1});
        change();
        if (row > rows_.size()) {
            ADD_FAILURE() << "rows inserted at " << row << " of " << rows_.size();
            return;
        }
        rows_.insert(rows_.begin() + std::ptrdiff_t(row), count, std::nullopt);
    }
    void removeRows(std::size_t row, std::size_t count,
                    const std::function<void()>& change) override {
        told.push_back({"remove", row, row + count - 1});
        change();
        if (row + count > rows_.size()) {
            ADD_FAILURE() << "rows " << row << "-" << row + count - 1 << " removed of "
                          << rows_.size();
            return;
        }
        rows_.erase(rows_.begin() + std::ptrdiff_t(row),
                    rows_.begin() + std::ptrdiff_t(row + count));
    }
    void rowsChanged(std::size_t first, std::size_t last) override {
        told.push_back({"change", first, last});
        if (last >= rows_.size()) {
            ADD_FAILURE() << "rows " << first << "-" << last << " changed of " << rows_.size();
            return;
        }
        for (std::size_t r = first; r <= last; ++r) rows_[r].reset();
    }

    // Paints the rows told since the last paint: whether every row shown then reads as the same
    // row of `list` (the list told, or another one to compare with).
    ::testing::AssertionResult showsAsIn(TradeListModel& list) {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (!rows_[r]) rows_[r] = read(list_, r);
        }
        if (rows_.size() != list.rowCount()) {
            return ::testing::AssertionFailure()
                   << rows_.size() << " rows shown, " << list.rowCount() << " expected";
        }
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (const TradeCells expected = read(list, r); *rows_[r] != expected) {
                return ::testing::AssertionFailure()
                       << "row " << r << " shows " << text(*rows_[r]) << ", not " << text(expected)
                       << "; told: " << toldText();
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    static TradeCells read(TradeListModel& list, std::size_t row) {
        return list.rowKind(row) == ListRowKind::menu ? TradeCells{} : list.cells(row);
    }
    static std::string text(const TradeCells& cells) {
        std::string s;
        for (const auto& c : cells) s += (s.empty() ? "" : "|") + c.text;
        return s.empty() ? "(menu)" : s;
    }
    std::string toldText() const {
        std::ostringstream out;
        for (const auto& t : told) out << t << "; ";
        return out.str();
    }

    TradeListModel& list_;
    std::vector<std::optional<TradeCells>> rows_;
};

Obj orderRecord(const char* id, std::int64_t filled, int state, const char* time) {
    return Obj{{"delegateId", id},       {"contractCode", "rb2701"}, {"contractName", "rb2701"},
               {"direction", "B"},       {"openOffset", 1},          {"volume", 5},
               {"effectVolume", filled}, {"state", state},           {"price", "100.5"},
               {"createTime", time}};
}

Obj dealRecord(const char* id, std::int64_t volume, const char* time) {
    return Obj{{"tradeId", id},      {"contractCode", "rb2701"}, {"direction", "B"},
               {"openOffset", 1},    {"volume", volume},         {"tradePrice", "100"},
               {"closeProfit", "3"}, {"systemFee", "2"},         {"createTime", time}};
}

// A push tells the view the row of the record it changed, wherever that row is (below an open
// menu too), and the totals row: the row told holds the record pushed, and no row shows old
// texts.
TEST_F(TradeListModelTest, APushRepaintsTheRowOfTheRecordItChangedAndTheTotalsRow) {
    using Told = ShownRows::Told;
    struct Case {
        const char* what;
        TradeListType type;
        std::vector<Obj> held;  // shown newest first
        std::optional<std::size_t> menuUnder;
        Obj pushed;
        std::vector<Told> told;
        const char* toldRecord;  // the record of the first row told; none: that row went
    };
    const std::vector<Obj> positionsHeld = {
        positionRecord("p1", "rb2701", "B", 1, "100", "2026-12-15 09:00:00"),
        positionRecord("p2", "m2701", "S", 1, "100", "2026-12-15 09:01:00"),
        positionRecord("p3", "rb2701", "B", 1, "100", "2026-12-15 09:02:00")};
    const auto withLots = [](Obj record, std::int64_t lots) {
        record["volume"] = lots;
        return record;
    };
    const std::vector<Obj> ordersHeld = {orderRecord("o1", 0, 2, "2026-12-15 09:00:00"),
                                         orderRecord("o2", 0, 2, "2026-12-15 09:01:00"),
                                         orderRecord("o3", 0, 2, "2026-12-15 09:02:00")};
    const std::vector<Obj> dealsHeld = {dealRecord("d1", 1, "2026-12-15 09:00:00"),
                                        dealRecord("d2", 1, "2026-12-15 09:01:00")};
    const auto position = TradeListType::position;
    const auto pending = TradeListType::pending;
    const auto entrust = TradeListType::entrust;
    const auto deal = TradeListType::deal;
    const std::vector<Case> cases = {
        {"a position rewritten in place",
         position,
         positionsHeld,
         std::nullopt,
         withLots(positionsHeld[1], 5),
         {{"change", 1, 1}, {"change", 3, 3}},
         "p2"},
        {"the position above the totals row rewritten in place",
         position,
         positionsHeld,
         std::nullopt,
         withLots(positionsHeld[0], 5),
         {{"change", 2, 2}, {"change", 3, 3}},
         "p1"},
        {"a position comes",
         position,
         positionsHeld,
         std::nullopt,
         positionRecord("p4", "m2701", "B", 2, "100", "2026-12-15 09:03:00"),
         {{"insert", 0, 0}, {"change", 4, 4}},
         "p4"},
        {"a position goes",
         position,
         positionsHeld,
         std::nullopt,
         withLots(positionsHeld[1], 0),
         {{"remove", 1, 1}, {"change", 2, 2}},
         nullptr},
        {"a pending order below an open menu rewritten in place",
         pending,
         ordersHeld,
         0,
         orderRecord("o2", 3, 2, "2026-12-15 09:01:00"),
         {{"change", 2, 2}},
         "o2"},
        {"a pending order below an open menu fills",
         pending,
         ordersHeld,
         0,
         orderRecord("o1", 5, 3, "2026-12-15 09:00:00"),
         {{"remove", 3, 3}},
         nullptr},
        {"a pending order comes above an open menu",
         pending,
         ordersHeld,
         1,
         orderRecord("o4", 0, 2, "2026-12-15 09:03:00"),
         {{"insert", 0, 0}},
         "o4"},
        {"the order under an open menu fills, and its menu closes",
         entrust,
         ordersHeld,
         0,
         orderRecord("o3", 5, 3, "2026-12-15 09:02:00"),
         {{"change", 0, 0}, {"remove", 1, 1}},
         "o3"},
        {"a deal rewritten in place",
         deal,
         dealsHeld,
         std::nullopt,
         dealRecord("d1", 4, "2026-12-15 09:00:00"),
         {{"change", 1, 1}, {"change", 2, 2}},
         "d1"},
        {"a deal comes",
         deal,
         dealsHeld,
         std::nullopt,
         dealRecord("d3", 2, "2026-12-15 09:02:00"),
         {{"insert", 0, 0}, {"change", 3, 3}},
         "d3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TradeCode code = c.type == position ? TradeCode::positions
                               : c.type == deal   ? TradeCode::dealsInfo
                                                  : TradeCode::intradayOrders;
        const char* wire = c.type == position ? "3001" : c.type == deal ? "3002" : "3000";
        RspTradeList parts;
        for (const auto& r : c.held) {
            parts.push_back(std::make_shared<const RspTrade>(
                boost::json::serialize(Obj{{"code", wire}, {"data", r}})));
        }
        provider->handleFullList(code, "", parts);
        TradeListModel rows(c.type, RecordShowStyle::detail, {*provider, cache, db});
        rows.load();
        if (c.menuUnder) {
            ASSERT_EQ(rows.tap(*c.menuUnder), TradeListModel::MenuChange::open);
            rows.openMenuBelow(*c.menuUnder);
        }
        ShownRows shown(rows);
        provider->handlePush(
            code, RspTrade(boost::json::serialize(Obj{{"code", wire}, {"data", c.pushed}})));
        rows.update(shown);
        EXPECT_EQ(shown.told, c.told);
        EXPECT_TRUE(shown.showsAsIn(rows));
        if (!c.toldRecord || shown.told.empty()) continue;
        const std::size_t row = shown.told.front().first;
        ASSERT_LT(row, rows.rowCount());
        if (c.type == position) {
            ASSERT_TRUE(rows.positionAt(row));
            EXPECT_EQ(rows.positionAt(row)->positionId, c.toldRecord);
        } else if (c.type == deal) {
            ASSERT_TRUE(rows.dealAt(row));
            EXPECT_EQ(rows.dealAt(row)->tradeId, c.toldRecord);
        } else {
            ASSERT_TRUE(rows.orderAt(row));
            EXPECT_EQ(rows.orderAt(row)->delegateId, c.toldRecord);
        }
    }
}

// The totals row of a list follows each push by the records that changed, not by a pass over
// all of them: after every push of a sequence it reads as the same list loaded afresh. The sums
// meet fractions finer than the row shows, texts that are no numbers, sums that cancel out,
// figures too long to add exactly and volumes at the limits of their type.
TEST_F(TradeListModelTest, TotalsFollowingPushesReadAsTheListLoadedAfresh) {
    struct Push {
        const char* id;
        std::int64_t volume;  // a position of none is closed
        const char* figure;   // the margin of a position; the close profit of a deal
        const char* extra;    // the floating profit of a position; the fee of a deal
    };
    struct Sequence {
        const char* what;
        std::vector<Push> pushes;
    };
    const Sequence sequences[] = {
        {"fractions finer than the row",
         {{"a", 1, "0.1", "0.000000004"},
          {"b", 2, "0.2", "0.000000004"},
          {"c", 1, "0.30000000049", "-0.000000008"},
          {"b", 3, "0.25", "1.23456789012"},
          {"a", 1, "0.1", "-1.23456789012"}}},
        {"texts that are no numbers",
         {{"a", 1, "abc", "NaN"}, {"b", 1, "", "1.5"}, {"a", 2, "7", "x"}, {"b", 1, "NaN", ""}}},
        {"sums that cancel out",
         {{"a", 1, "5", "-3"}, {"b", 1, "-5", "3"}, {"a", 1, "0", "0"}, {"c", 1, "1e2", "-1E-3"}}},
        {"figures too long to add exactly",
         {{"a", 1, "12345678901234567890123456789012345678", "0.5"},
          {"b", 1, "0.00000000000000000000000000000000000001", "9999999999999999999.99999999"},
          {"c", 1, "1", "0.000000000000000000001"},
          {"a", 1, "2", "0.5"},
          {"b", 1, "3", "1"}}},
        {"volumes at the limits of their type",
         {{"a", 9223372036854775807, "1", "1"},
          {"b", 5, "1", "1"},
          {"c", -9223372036854775807, "1", "1"},
          {"b", 2, "1", "1"},
          {"a", 1, "1", "1"}}},
        {"records that come, go and come again",
         {{"a", 1, "10.5", "1"},
          {"b", 2, "20.25", "2"},
          {"a", 0, "10.5", "1"},
          {"c", 3, "30.125", "3"},
          {"a", 4, "40.0625", "4"},
          {"c", 0, "30.125", "3"}}},
    };
    const std::pair<TradeListType, RecordShowStyle> lists[] = {
        {TradeListType::position, RecordShowStyle::detail},
        {TradeListType::position, RecordShowStyle::merge},
        {TradeListType::deal, RecordShowStyle::detail},
        {TradeListType::deal, RecordShowStyle::merge},
    };
    for (const auto& [type, style] : lists) {
        const bool deals = type == TradeListType::deal;
        for (const auto& sequence : sequences) {
            SCOPED_TRACE(std::string(deals ? "deals, " : "positions, ") +
                         (style == RecordShowStyle::merge ? "merged: " : "one per row: ") +
                         sequence.what);
            const TradeCode code = deals ? TradeCode::dealsInfo : TradeCode::positions;
            provider->handleFullList(code, "", {});
            TradeListModel pushed(type, style, {*provider, cache, db});
            pushed.load();
            ShownRows steps(pushed);
            int n = 0;
            for (const auto& p : sequence.pushes) {
                ++n;
                steps.told.clear();
                char time[32];
                std::snprintf(time, sizeof time, "2026-12-15 09:00:%02d", n % 3);
                Obj record;
                if (deals) {
                    record = {
                        {"tradeId", p.id},         {"contractCode", n % 2 ? "rb2701" : "m2701"},
                        {"direction", "B"},        {"openOffset", 1},
                        {"volume", p.volume},      {"tradePrice", "100"},
                        {"closeProfit", p.figure}, {"systemFee", p.extra},
                        {"createTime", time}};
                } else {
                    record = positionRecord(p.id, n % 2 ? "rb2701" : "m2701", "B", p.volume, "100",
                                            time);
                    record["systemMargin"] = p.figure;
                    record["basePositionGainLoss"] = p.extra;
                }
                provider->handlePush(
                    code, RspTrade(boost::json::serialize(
                              Obj{{"code", deals ? "3002" : "3001"}, {"data", record}})));
                pushed.update(steps);
                TradeListModel fresh(type, style, {*provider, cache, db});
                fresh.load();
                ASSERT_EQ(pushed.rowCount(), fresh.rowCount()) << "push " << n;
                const auto last = fresh.rowCount() - 1;
                EXPECT_EQ(pushed.cells(last), fresh.cells(last)) << "push " << n;
                // Every row shown, told or not, as the list reads afresh.
                EXPECT_TRUE(steps.showsAsIn(fresh)) << "push " << n;
            }
        }
    }
}

// A price refresh rewrites the floating profit of the positions in place; the totals row then
// still reads as the list loaded afresh after the next push.
TEST_F(TradeListModelTest, TotalsAfterAPriceRefreshReadAsTheListLoadedAfresh) {
    positions({positionRecord("p1", "rb2701", "B", 1, "100", "2026-12-15 09:00:00"),
               positionRecord("p2", "m2701", "S", 3, "100.3", "2026-12-15 09:01:00")});
    for (const auto style : {RecordShowStyle::detail, RecordShowStyle::merge}) {
        auto rows = list(style);
        rows.load();
        rows.takePrice("rb2701", 101.7);
        rows.takePrice("m2701", 99.9);
        rows.refreshFloatingProfit();
        ShownRows steps(rows);
        provider->handlePush(
            TradeCode::positions,
            RspTrade(boost::json::serialize(Obj{
                {"code", "3001"},
                {"data", positionRecord("p3", "rb2701", "B", 2, "100", "2026-12-15 09:02:00")}})));
        rows.update(steps);
        auto fresh = list(style);
        fresh.load();
        const auto last = fresh.rowCount() - 1;
        ASSERT_EQ(rows.rowCount(), fresh.rowCount());
        EXPECT_EQ(rows.cells(last), fresh.cells(last));
        EXPECT_TRUE(steps.showsAsIn(fresh));
    }
}

}  // namespace
}  // namespace fc
