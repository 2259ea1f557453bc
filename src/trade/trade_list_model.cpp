/*
 * Keeps the records of one trade list in step with the provider and lays them out as rows: the
 * records, an open menu and, for positions and deals, a totals row at the end. load() takes
 * everything afresh, while update() finds what a push changed and reports it as row steps. Cells,
 * counted gains and position groups lie parallel to the records and must change with them.
 * takePrice() only notes quotes; refreshFloatingProfit() later writes them into positions, cells
 * and totals. tap() answers what the menu should do, and the caller carries it out.
 */
#include "trade/trade_list_model.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "intl/number_text.h"
#include "model/commodity_model.h"
#include "model/data_cache.h"
#include "model/decimal_text.h"
#include "net/live_figure.h"
#include "store/position_details_provider.h"
#include "store/position_merge.h"

namespace fc {

namespace {

// A text read as a floating-point number; 0 when it is none (NaN included).
double numberOrZero(std::string_view text) {
    const double v = floatParse(text);
    return std::isnan(v) ? 0 : v;
}

bool sameSide(const RspPosition& a, const RspPosition& b) {
    return a.contractCode == b.contractCode && a.direction == b.direction;
}

}  // namespace

TradeListModel::TradeListModel(TradeListType type, RecordShowStyle style, TradeListSources sources)
    : type_(type), style_(style), sources_(sources) {}

// Leaves both profits as they are while no price is known. Bought at 100, now 103, 2 lots with a
// multiple of 10 gives (103 - 100) * 2 * 10 = 60, and any other direction gives -60; at an
// exchange rate of 7 the base figure is 420.
void TradeListModel::calculateFloatingProfit(RspPosition& p) {
    if (!p.lastPrice) return;
    const double multiple = numberOrZero(p.contractMultiple);
    const double open = numberOrZero(p.tradePrice);
    const double lots = double(p.volume);
    const double f = p.direction == Direction::buy ? (*p.lastPrice - open) * lots * multiple
                                                   : (open - *p.lastPrice) * lots * multiple;
    p.positionGainLoss = plain8(f);
    p.basePositionGainLoss = plain8(f * numberOrZero(p.tradeExchangeRate));
}

// Loading.

void TradeListModel::load() {
    cellCache_.clear();
    totalCache_.reset();
    missing_.clear();
    precisions_.clear();
    const auto& provider = sources_.provider;
    switch (type_) {
        case TradeListType::position:
            loadPositions();
            break;
        case TradeListType::pending:
            orders_ = provider.pendingOrders();
            break;
        case TradeListType::entrust:
            orders_ = provider.entrustOrders();
            break;
        case TradeListType::deal:
            if (style_ == RecordShowStyle::detail) {
                deals_ = provider.originalDeals();
            } else {
                deals_.assign(provider.deals().begin(), provider.deals().end());
            }
            break;
    }
    // Marks how far into the provider's edits this copy reaches, so the next update() asks only
    // for later ones. Merged positions and deals have no edits and leave null here.
    takenEdits_ = providerEdits();
    if (takenEdits_) takenRevision_ = takenEdits_->revision();
    positionTotal_ = {};
    dealTotal_ = {};
    recountTotals();
    writeTotals();
    cellCache_.resize(recordCount());
    // An open menu stays under its record while that shows and still offers a menu.
    menu_.relocate(
        recordCount(), [this](std::size_t r) { return recordKey(r); },
        [this](std::size_t r) { return opensMenu(r); });
}

std::optional<std::string> TradeListModel::recordKey(std::size_t record) const {
    switch (type_) {
        case TradeListType::position:
            if (record < positions_.size()) return keyOf(positions_[record]);
            break;
        case TradeListType::pending:
        case TradeListType::entrust:
            if (record < orders_.size()) return keyOf(orders_[record]);
            break;
        case TradeListType::deal:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> TradeListModel::keyOf(const std::shared_ptr<RspPosition>& p) const {
    if (!p) return std::nullopt;
    // A merged row stands for its contract and side; a single one is its own position.
    std::string key = positionGroupKey(*p);
    // In the detail style several records can share contract and side; without the ids the menu
    // could land under a sibling.
    if (style_ == RecordShowStyle::detail) key += "/" + p->positionId + "/" + p->tradeId;
    return key;
}

std::optional<std::string> TradeListModel::keyOf(const std::shared_ptr<RspOrder>& o) const {
    if (!o) return std::nullopt;
    return o->delegateId;
}

// The index must be that of a held record, as it is not checked here. An order in the entrust list
// offers a menu only while its state counts as pending, so a push can take the menu from a record
// that stays listed.
bool TradeListModel::opensMenu(std::size_t record) {
    switch (type_) {
        case TradeListType::position: {
            const auto& p = positions_[record];
            return p && !contractMissing(p->contractCode);
        }
        case TradeListType::pending:
            return orders_[record] != nullptr;
        case TradeListType::entrust:
            return orders_[record] &&
                   PositionDetailsProvider::isPendingState(orders_[record]->state);
        case TradeListType::deal:
            return false;
    }
    return false;
}

// Also works out how the held codes changed: {A, B} before and {B, C} now gives added C and
// removed A. B keeps its known price, A's is forgotten.
void TradeListModel::loadPositions() {
    const auto& provider = sources_.provider;
    if (style_ == RecordShowStyle::detail) {
        positions_ = provider.originalPositions();
    } else {
        positions_.assign(provider.positions().begin(), provider.positions().end());
    }
    buildGroups();

    // The codes held now; those of earlier loads that are no longer held are let go.
    heldCounts_.clear();
    // Rows are counted per code so that positionsPushed() can tell when the last one of a contract
    // goes.
    for (const auto& p : positions_) {
        if (p) ++heldCounts_[p->contractCode];
    }
    std::set<std::string> held;
    for (const auto& entry : heldCounts_) held.insert(entry.first);
    codeChange_ = {};
    for (const auto& code : held) {
        if (!heldCodes_.contains(code)) codeChange_.added.push_back(code);
    }
    for (const auto& code : heldCodes_) {
        if (!held.contains(code)) codeChange_.removed.push_back(code);
    }
    heldCodes_ = std::move(held);
    std::erase_if(knownPrices_, [&](const auto& e) { return !heldCodes_.contains(e.first); });
    // The fresh rows take the newest prices at the next refresh.
    pendingPrices_ = knownPrices_;
}

// Attaches the single positions to the merged rows in one pass over each list, through a map from
// group key to row. groups_ stays empty in the detail style. If two rows shared a key, the first
// would take the singles; a single without a row is left out.
void TradeListModel::buildGroups() {
    groups_.clear();
    if (style_ != RecordShowStyle::merge) return;
    const auto& singles = sources_.provider.originalPositions();
    groups_.resize(positions_.size());
    std::unordered_map<std::string, std::size_t> byKey;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        if (positions_[i]) byKey.emplace(positionGroupKey(*positions_[i]), i);
    }
    for (const auto& s : singles) {
        if (!s) continue;
        if (auto it = byKey.find(positionGroupKey(*s)); it != byKey.end()) {
            if (sameSide(*s, *positions_[it->second])) groups_[it->second].push_back(s);
        }
    }
}

// Applies the rule of buildGroups() to one row. The singles are shared with the provider, so a
// profit written into one shows there too.
std::vector<std::shared_ptr<RspPosition>> TradeListModel::groupOf(
    const RspPosition& summary) const {
    std::vector<std::shared_ptr<RspPosition>> group;
    const std::string key = positionGroupKey(summary);
    for (const auto& s : sources_.provider.originalPositions()) {
        if (s && sameSide(*s, summary) && positionGroupKey(*s) == key) group.push_back(s);
    }
    return group;
}

// Pushes.

namespace {

// The provider replaces a position or an order that changes and keeps the others; deals are
// values.
bool sameRecord(const std::shared_ptr<RspPosition>& a, const std::shared_ptr<RspPosition>& b) {
    return a == b;
}
bool sameRecord(const std::shared_ptr<RspOrder>& a, const std::shared_ptr<RspOrder>& b) {
    return a == b;
}
bool sameRecord(const RspDeal& a, const RspDeal& b) {
    return a == b;
}

}  // namespace

// Null for merged positions and deals; updateRecords() then compares the whole lists from both
// ends.
const ListEdits* TradeListModel::providerEdits() const {
    const auto& provider = sources_.provider;
    const bool detail = style_ == RecordShowStyle::detail;
    switch (type_) {
        case TradeListType::position:
            return detail ? &provider.originalPositionEdits() : nullptr;
        case TradeListType::pending:
            return &provider.pendingOrderEdits();
        case TradeListType::entrust:
            return &provider.entrustOrderEdits();
        case TradeListType::deal:
            return detail ? &provider.originalDealEdits() : nullptr;
    }
    return nullptr;
}

// Returns whether an open menu was closed and opened again under its record's new row. It is false
// when nothing changed and also when the menu merely closed.
bool TradeListModel::update(TradeRowSteps& steps) {
    const auto& provider = sources_.provider;
    const auto* edits = providerEdits();
    switch (type_) {
        case TradeListType::position:
            codeChange_ = {};
            return style_ == RecordShowStyle::detail
                       ? updateRecords(positions_, provider.originalPositions(), edits, steps)
                       : updateRecords(positions_, provider.positions(), edits, steps);
        case TradeListType::pending:
            return updateRecords(orders_, provider.pendingOrders(), edits, steps);
        case TradeListType::entrust:
            return updateRecords(orders_, provider.entrustOrders(), edits, steps);
        case TradeListType::deal:
            return style_ == RecordShowStyle::detail
                       ? updateRecords(deals_, provider.originalDeals(), edits, steps)
                       : updateRecords(deals_, provider.deals(), edits, steps);
    }
    return false;
}

// Narrows both lists to the window where they differ and turns it into rewritten, removed and
// inserted rows. Each removal or insertion hands its change of the data to `steps` as a callback,
// and the code after it works from the state that callback left, so the callback has to run before
// the call returns. At the end `held` matches `now` record for record.
template <class Record, class Rows>
bool TradeListModel::updateRecords(BlockList<Record>& held, const Rows& now, const ListEdits* edits,
                                   TradeRowSteps& steps) {
    constexpr bool positions = std::is_same_v<Record, std::shared_ptr<RspPosition>>;
    constexpr bool totals = positions || std::is_same_v<Record, RspDeal>;
    // The records that changed lie between those still held, from the front and from the back:
    // within the span the provider names since the list last took it, or anywhere.
    std::size_t first = 0;
    std::size_t heldEnd = held.size();
    std::size_t nowEnd = now.size();
    // (Edits of another list than the one last taken whole, as after a change of style, name no
    // span of this one.)
    if (const auto span =
            edits && edits == takenEdits_ ? edits->since(takenRevision_) : std::nullopt;
        span && span->from + span->removed <= held.size() &&
        span->from + span->inserted <= now.size() &&
        held.size() - span->removed == now.size() - span->inserted) {
        // Accepted only when the span fits both lists and leaves equally many records outside it.
        // With 5 held and 6 now, a span at 2 that removed 1 and inserted 2 leaves 4 on both sides,
        // so just held[2] and now[2..3] are compared.
        first = span->from;
        heldEnd = first + span->removed;
        nowEnd = first + span->inserted;
    }
    // Noted before the early return too, since the lists are equal there and the edits count as
    // taken.
    takenEdits_ = edits;
    if (edits) takenRevision_ = edits->revision();
    while (first < heldEnd && first < nowEnd && sameRecord(held[first], now[first])) ++first;
    // Stopping at `first` keeps the two scans from claiming one record twice. For equal deals,
    // held A A against now A, the front scan pairs the first A, nothing is left in `now` here, and
    // the second A is removed.
    while (heldEnd > first && nowEnd > first && sameRecord(held[heldEnd - 1], now[nowEnd - 1])) {
        --heldEnd;
        --nowEnd;
    }
    if (first == heldEnd && first == nowEnd) return false;
    const auto at = [](auto& v, std::size_t i) { return v.begin() + std::ptrdiff_t(i); };

    // The records that came are looked up afresh.
    for (std::size_t i = first; i < nowEnd; ++i) {
        if constexpr (positions) {
            if (now[i]) missing_.erase(now[i]->contractCode);
        } else if constexpr (std::is_same_v<Record, RspDeal>) {
            // The key must be built just as commodityPrecisions() builds it, or the old entry
            // would survive.
            precisions_.erase(now[i].productId + '\x1f' + now[i].exchangeId);
        } else {
            if (now[i]) precisions_.erase(now[i]->productId + '\x1f' + now[i]->exchangeId);
        }
    }

    const std::size_t heldCount = heldEnd - first;
    const std::size_t nowCount = nowEnd - first;
    const auto same = [](const Record& x, const Record& y) { return sameRecord(x, y); };
    // One record that changed and moved (a merged row follows its newest record): the others
    // between keep their rows, which move by one.
    const bool movedUp = heldCount == nowCount && heldCount > 1 &&
                         std::equal(at(held, first), at(held, heldEnd - 1),
                                    now.begin() + std::ptrdiff_t(first + 1), same);
    // Held A B C against now C' A B is a move up: C leaves index 2 and C' comes in at 0. Against
    // now B C A' it is a move down. A swap of two fits both patterns and is taken as a move up.
    const bool movedDown = !movedUp && heldCount == nowCount && heldCount > 1 &&
                           std::equal(at(held, first + 1), at(held, heldEnd),
                                      now.begin() + std::ptrdiff_t(first), same);
    // The records whose rows are rewritten in place, removed and inserted.
    std::size_t kept = std::min(heldCount, nowCount);
    // Without a move the rows are paired from the front: 3 held against 5 now rewrites 3 and
    // inserts 2 behind them; 5 against 3 rewrites 3 and removes 2.
    std::size_t removeFrom = first + kept;
    std::size_t removeCount = heldCount - kept;
    std::size_t insertFrom = first + kept;
    std::size_t insertCount = nowCount - kept;
    if (movedUp || movedDown) {
        kept = 0;
        removeFrom = movedUp ? heldEnd - 1 : first;
        // An index in the list after the removal: in the move from A B C to B C A' it is 2, the
        // end of the remaining B C.
        insertFrom = movedUp ? first : nowEnd - 1;
        removeCount = insertCount = 1;
    }

    // A menu under a record that changed stays while its record keeps its row; otherwise it
    // closes, to open again under its record's new row.
    std::optional<std::size_t> reopen;
    // Copied, because the reopening at the end needs the key after the menu has closed.
    std::string menuKey = menu_.key();
    if (const auto menu = menu_.record(); menu && *menu >= first && *menu < heldEnd) {
        // In a move the records in between are shifted, not replaced, so a menu under one of them
        // stays open.
        const bool replaced = (*menu >= removeFrom && *menu < removeFrom + removeCount) ||
                              (*menu >= first && *menu < first + kept);
        std::optional<std::size_t> moved;
        for (std::size_t i = first; i < nowEnd && !moved && replaced; ++i) {
            if (keyOf(now[i]) == menuKey) moved = i;
        }
        // Both are equal when the record was rewritten at its own index, and the menu stays.
        // `moved` is empty when no record in the window has the key; then the menu closes for
        // good.
        if (replaced && moved != menu) {
            reopen = moved;
            steps.removeRows(*menu_.row(), 1, [this] { menu_.close(); });
        }
    }

    // Collected now, since the steps below overwrite and erase the old records that
    // positionsPushed() needs.
    std::vector<std::shared_ptr<RspPosition>> gone;
    std::vector<std::shared_ptr<RspPosition>> came;
    if constexpr (positions) {
        gone.assign(at(held, first), at(held, first + kept));
        gone.insert(gone.end(), at(held, removeFrom), at(held, removeFrom + removeCount));
        came.assign(now.begin() + std::ptrdiff_t(first),
                    now.begin() + std::ptrdiff_t(first + kept));
        came.insert(came.end(), now.begin() + std::ptrdiff_t(insertFrom),
                    now.begin() + std::ptrdiff_t(insertFrom + insertCount));
    }
    const bool grouped = positions && style_ == RecordShowStyle::merge;
    // Reads held[i], so it gives the right group only once the new record is in place.
    const auto groupAt = [&](std::size_t i) {
        if constexpr (positions) {
            return held[i] ? groupOf(*held[i]) : std::vector<std::shared_ptr<RspPosition>>{};
        } else {
            return std::vector<std::shared_ptr<RspPosition>>{};
        }
    };

    // Rewritten in place ...
    for (std::size_t r = first; r < first + kept; ++r) {
        // The old record must leave the sums before it is overwritten, and the new one is counted
        // after.
        if constexpr (totals) countOut(r);
        held[r] = now[r];
        if constexpr (totals) countIn(r);
        cellCache_[r].reset();
        if (grouped) groups_[r] = groupAt(r);
        const std::size_t row = menu_.rowOf(r);
        steps.rowsChanged(row, row);
    }
    // ... removed ...
    if (removeCount > 0) {
        steps.removeRows(menu_.rowOf(removeFrom), removeCount, [&] {
            if constexpr (totals) {
                // This comes first, as countOut() reads the records and their counted gains, which
                // are erased next.
                for (std::size_t r = removeFrom; r < removeFrom + removeCount; ++r) countOut(r);
                if constexpr (positions)
                    countedGain_.erase(at(countedGain_, removeFrom),
                                       at(countedGain_, removeFrom + removeCount));
            }
            held.erase(at(held, removeFrom), at(held, removeFrom + removeCount));
            cellCache_.erase(at(cellCache_, removeFrom), at(cellCache_, removeFrom + removeCount));
            if (grouped)
                groups_.erase(at(groups_, removeFrom), at(groups_, removeFrom + removeCount));
            // The index stays the same each time, because the records behind close up after each
            // removal.
            for (std::size_t k = 0; k < removeCount; ++k) menu_.removed(removeFrom);
        });
    }
    // ... or inserted.
    if (insertCount > 0) {
        steps.insertRows(menu_.rowOf(insertFrom), insertCount, [&] {
            held.insert(at(held, insertFrom), now.begin() + std::ptrdiff_t(insertFrom),
                        now.begin() + std::ptrdiff_t(insertFrom + insertCount));
            if constexpr (totals) {
                // The new slots have to exist before countIn() writes gains into them.
                if constexpr (positions)
                    countedGain_.insert(at(countedGain_, insertFrom), insertCount, Decimal{});
                for (std::size_t r = insertFrom; r < insertFrom + insertCount; ++r) countIn(r);
            }
            cellCache_.insert(at(cellCache_, insertFrom), insertCount, std::nullopt);
            if (grouped) {
                groups_.insert(at(groups_, insertFrom), insertCount, {});
                for (std::size_t r = insertFrom; r < insertFrom + insertCount; ++r)
                    groups_[r] = groupAt(r);
            }
            for (std::size_t k = 0; k < insertCount; ++k) menu_.inserted(insertFrom);
        });
    }

    // The menu under its record again, where that still offers one; a record that no longer
    // does closes it.
    bool menuMoved = false;
    if (reopen && opensMenu(*reopen)) {
        const std::size_t record = *reopen;
        // The menu was closed above, so the record's row equals its index and the menu takes the
        // row after it.
        steps.insertRows(record + 1, 1, [&] { menu_.open(record, menuKey); });
        menuMoved = true;
    } else if (const auto menu = menu_.record();
               menu && *menu >= first && *menu < first + kept && !opensMenu(*menu)) {
        steps.removeRows(*menu + 1, 1, [this] { menu_.close(); });
    }

    if constexpr (positions) positionsPushed(gone, came);
    if constexpr (totals) writeTotals();
    if (type_ == TradeListType::position || type_ == TradeListType::deal) {
        totalCache_.reset();
        // Worked out after all the steps, when the count covers the records and the menu as they
        // now stand.
        const std::size_t row = rowCount() - 1;
        steps.rowsChanged(row, row);
    }
    return menuMoved;
}

// The totals row.

void TradeListModel::recountTotals() {
    volumeSum_.reset();
    marginSum_.reset();
    gainSum_.reset();
    profitSum_.reset();
    feeSum_.reset();
    countedGain_.assign(type_ == TradeListType::position ? positions_.size() : 0, Decimal{});
    for (std::size_t r = 0; r < recordCount(); ++r) countIn(r);
}

// Adds one record to the sums. A position's gain is also noted in countedGain_, because
// refreshFloatingProfit() rewrites the profit text inside the record: what is taken out later must
// be the amount that was put in.
void TradeListModel::countIn(std::size_t record) {
    if (type_ == TradeListType::position) {
        const auto& p = positions_[record];
        if (!p) return;
        volumeSum_.add(p->volume);
        marginSum_.add(decimalOrZero(p->systemMargin));
        countedGain_[record] = decimalOrZero(p->basePositionGainLoss);
        gainSum_.add(countedGain_[record]);
    } else if (type_ == TradeListType::deal) {
        const RspDeal& d = deals_[record];
        volumeSum_.add(d.volume);
        profitSum_.add(decimalOrZero(d.closeProfit));
        feeSum_.add(decimalOrZero(d.systemFee));
    }
}

// Undoes countIn(), so it must run while the same record is still at this index. Except for a
// position's gain, the amounts are read from the record again, so they must not change while it is
// held.
void TradeListModel::countOut(std::size_t record) {
    if (type_ == TradeListType::position) {
        const auto& p = positions_[record];
        if (!p) return;
        volumeSum_.remove(p->volume);
        marginSum_.remove(decimalOrZero(p->systemMargin));
        gainSum_.remove(countedGain_[record]);
    } else if (type_ == TradeListType::deal) {
        const RspDeal& d = deals_[record];
        volumeSum_.remove(d.volume);
        profitSum_.remove(decimalOrZero(d.closeProfit));
        feeSum_.remove(decimalOrZero(d.systemFee));
    }
}

void TradeListModel::writeTotals() {
    const auto exact = [this] {
        return volumeSum_.exact() && marginSum_.exact() && gainSum_.exact() && profitSum_.exact() &&
               feeSum_.exact();
    };
    // A step that lost digits: the sums are worked afresh from every record, and where they
    // still cannot be kept exactly the row is the plain pass over the records.
    if (!exact()) recountTotals();
    if (type_ == TradeListType::position) {
        if (!exact()) {
            positionTotal_ =
                RspPosition::totalRow(std::vector(positions_.begin(), positions_.end())).record;
            return;
        }
        positionTotal_.volume = volumeSum_.value();
        positionTotal_.systemMargin = totalText(marginSum_.value());
        positionTotal_.basePositionGainLoss = totalText(gainSum_.value());
    } else if (type_ == TradeListType::deal) {
        if (!exact()) {
            dealTotal_ = RspDeal::totalRow(std::vector(deals_.begin(), deals_.end())).record;
            return;
        }
        dealTotal_.volume = volumeSum_.value();
        dealTotal_.closeProfit = totalText(profitSum_.value());
        dealTotal_.systemFee = totalText(feeSum_.value());
    }
}

// Brings counts, held codes and prices in line with the records that left and came. The order
// matters: a replaced record of A is in both lists, so its count goes 1, 0 and back to 1 before a
// code is judged, and A is reported neither as added nor as removed and keeps its price.
void TradeListModel::positionsPushed(const std::vector<std::shared_ptr<RspPosition>>& gone,
                                     const std::vector<std::shared_ptr<RspPosition>>& came) {
    for (const auto& p : gone) {
        if (!p) continue;
        if (auto it = heldCounts_.find(p->contractCode);
            it != heldCounts_.end() && --it->second == 0)
            heldCounts_.erase(it);
    }
    for (const auto& p : came) {
        if (p) ++heldCounts_[p->contractCode];
    }
    // The codes newly held, and those no longer held, which are let go.
    for (const auto& p : came) {
        if (p && heldCodes_.insert(p->contractCode).second)
            codeChange_.added.push_back(p->contractCode);
    }
    for (const auto& p : gone) {
        // The erase comes last because it changes the set: it runs only for a code without rows,
        // and returns 0 for a second record of that code, which is thus not reported twice.
        if (!p || heldCounts_.contains(p->contractCode) || heldCodes_.erase(p->contractCode) == 0)
            continue;
        codeChange_.removed.push_back(p->contractCode);
        knownPrices_.erase(p->contractCode);
        pendingPrices_.erase(p->contractCode);
    }
    // The records that came take the newest prices known at the next refresh.
    for (const auto& p : came) {
        if (!p) continue;
        if (auto price = knownPrices_.find(p->contractCode); price != knownPrices_.end())
            pendingPrices_[p->contractCode] = price->second;
    }
}

// Rows.

std::size_t TradeListModel::recordCount() const {
    switch (type_) {
        case TradeListType::position:
            return positions_.size();
        case TradeListType::pending:
        case TradeListType::entrust:
            return orders_.size();
        case TradeListType::deal:
            return deals_.size();
    }
    return 0;
}

// Three positions with an open menu make 5 rows. An empty position or deal list still has its
// totals row, so rowCount() - 1 is a valid row there.
std::size_t TradeListModel::rowCount() const {
    const bool total = type_ == TradeListType::position || type_ == TradeListType::deal;
    return recordCount() + (menu_.isOpen() ? 1 : 0) + (total ? 1 : 0);
}

std::optional<std::size_t> TradeListModel::menuRow() const {
    return menu_.row();
}

// A row that is neither the menu nor a record is called the totals row, even an index past the
// end, so tap() and openMenuBelow() compare the row with rowCount() first.
ListRowKind TradeListModel::rowKind(std::size_t row) const {
    if (auto menu = menuRow(); menu && row == *menu) return ListRowKind::menu;
    if (!recordIndex(row)) return ListRowKind::total;
    return ListRowKind::record;
}

std::optional<std::size_t> TradeListModel::recordIndex(std::size_t row) const {
    const auto r = menu_.recordOf(row);
    if (!r || *r >= recordCount()) return std::nullopt;
    return r;
}

// The menu row answers with the position of the record above it; the totals row gives null.
std::shared_ptr<RspPosition> TradeListModel::positionAt(std::size_t row) const {
    if (type_ != TradeListType::position) return nullptr;
    if (rowKind(row) == ListRowKind::menu) return row > 0 ? positionAt(row - 1) : nullptr;
    auto r = recordIndex(row);
    return r ? positions_[*r] : nullptr;
}

std::shared_ptr<RspOrder> TradeListModel::orderAt(std::size_t row) const {
    if (type_ != TradeListType::pending && type_ != TradeListType::entrust) return nullptr;
    if (rowKind(row) == ListRowKind::menu) return row > 0 ? orderAt(row - 1) : nullptr;
    auto r = recordIndex(row);
    return r ? orders_[*r] : nullptr;
}

// Points into deals_, so the pointer is good only until the next load() or update() changes the
// list.
const RspDeal* TradeListModel::dealAt(std::size_t row) const {
    if (type_ != TradeListType::deal) return nullptr;
    auto r = recordIndex(row);
    return r ? &deals_[*r] : nullptr;
}

// Asks the database once per code and keeps the answer, found or not, until load() or a pushed
// position of that contract drops it.
bool TradeListModel::contractMissing(const std::string& code) {
    auto [it, fresh] = missing_.try_emplace(code, false);
    if (fresh) it->second = ContractModel::findByCode(code, sources_.db) == nullptr;
    return it->second;
}

// A commodity that is not found is remembered as an empty value. The separator keeps pairs apart:
// "AB" with "C" and "A" with "BC" would otherwise share a key.
std::optional<std::int64_t> TradeListModel::commodityPrecisions(const std::string& productId,
                                                                const std::string& exchangeId) {
    auto [it, fresh] = precisions_.try_emplace(productId + '\x1f' + exchangeId);
    if (fresh) {
        if (auto c = CommodityModel::find(productId, exchangeId, sources_.db))
            it->second = c->precisions;
    }
    return it->second;
}

// The caches keep the cells in their live colours and the not-live colour goes on a copy at each
// call, so a link that comes back needs no new cells. The reference leads into a cache or to that
// one shared copy: use it before asking for another row or changing the list.
const TradeCells& TradeListModel::cells(std::size_t row) {
    static const TradeCells none;
    if (auto r = recordIndex(row)) {
        auto& cached = cellCache_[*r];
        if (!cached) cached = makeCells(*r);
        if (!tradeLive()) return notLive(*cached, true);
        if (type_ == TradeListType::position && !isLive(positions_[*r]->contractCode)) {
            return notLive(*cached);
        }
        return *cached;
    }
    if (rowKind(row) != ListRowKind::total) return none;
    if (!totalCache_) totalCache_ = totalCells();
    if (!tradeLive()) return notLive(*totalCache_, true);
    // The total profit runs over the held contracts, so one that is not live is enough to mark it.
    if (type_ == TradeListType::position && !notLiveCodes().empty()) return notLive(*totalCache_);
    return *totalCache_;
}

// Overwrites the one shared copy, so an earlier result of this method changes with it.
const TradeCells& TradeListModel::notLive(const TradeCells& cells, bool all) {
    notLiveCells_ = cells;
    if (all) {
        for (auto& cell : notLiveCells_) cell.color = TradeCell::kNotLiveColor;
        return notLiveCells_;
    }
    for (const auto column : {kPriceColumn, kProfitColumn}) {
        if (column < notLiveCells_.size()) notLiveCells_[column].color = TradeCell::kNotLiveColor;
    }
    return notLiveCells_;
}

bool TradeListModel::isLive(const std::string& code) const {
    return sources_.prices ? sources_.prices->live(code) : sources_.quotes.isLive(code);
}

// A list given no source for the state of its records counts as live.
bool TradeListModel::tradeLive() const {
    return !sources_.records || sources_.records->live();
}

std::vector<std::string> TradeListModel::notLiveCodes() const {
    std::vector<std::string> codes;
    for (const auto& code : heldCodes_) {
        if (!isLive(code)) codes.push_back(code);
    }
    return codes;
}

TradeCells TradeListModel::makeCells(std::size_t r) {
    ++cellsMade_;
    switch (type_) {
        case TradeListType::position: {
            const RspPosition& p = *positions_[r];
            std::optional<double> quote;
            if (const RspQuote* q = sources_.quotes.quote(p.contractCode)) quote = q->lp;
            return positionCells(p, quote, contractMissing(p.contractCode), false);
        }
        case TradeListType::pending:
        case TradeListType::entrust: {
            const RspOrder& o = *orders_[r];
            const auto precisions = commodityPrecisions(o.productId, o.exchangeId);
            return type_ == TradeListType::pending ? pendingCells(o, precisions)
                                                   : entrustCells(o, precisions);
        }
        case TradeListType::deal: {
            const RspDeal& d = deals_[r];
            return dealCells(d, style_, commodityPrecisions(d.productId, d.exchangeId));
        }
    }
    return {};
}

TradeCells TradeListModel::totalCells() {
    ++cellsMade_;
    if (type_ == TradeListType::position)
        return positionTotalCells(positionTotal_, positions_.size(), true);
    return dealTotalCells(dealTotal_, deals_.size(), style_);
}

// Prices.

bool TradeListModel::takePrice(const std::string& code, double lastPrice) {
    if (type_ != TradeListType::position || !heldCodes_.contains(code)) return false;
    auto [it, fresh] = knownPrices_.try_emplace(code, lastPrice);
    if (!fresh && it->second == lastPrice) return false;
    it->second = lastPrice;
    pendingPrices_[code] = lastPrice;
    return true;
}

// Writes the noted prices into the positions themselves, their cells and the totals, and returns
// the rows to repaint. For positions the totals row is among them even when no price was waiting;
// the other lists return an empty result.
std::vector<std::size_t> TradeListModel::refreshFloatingProfit() {
    std::vector<std::size_t> changed;
    if (type_ != TradeListType::position) return changed;
    double total = 0;
    auto add = [&](const std::string& text) {
        const double v = floatParse(text);
        if (!std::isnan(v)) total += v;
    };
    const auto menu = menuRow();
    for (std::size_t r = 0; r < positions_.size(); ++r) {
        RspPosition& p = *positions_[r];
        if (contractMissing(p.contractCode)) continue;
        auto price = pendingPrices_.find(p.contractCode);
        // No new price for this contract: its row stays as it is, but its profit still belongs in
        // the total.
        if (price == pendingPrices_.end()) {
            add(p.basePositionGainLoss);
            continue;
        }
        p.lastPrice = price->second;
        if (style_ == RecordShowStyle::detail) {
            calculateFloatingProfit(p);
        } else {
            // A merged row adds up its single positions, each with its own opening price and rate.
            // Buys at 100 and 102, 1 lot each with a multiple of 10, give 50 + 30 = 80 at a price
            // of 105.
            double base = 0;
            double own = 0;
            for (const auto& single : groups_[r]) {
                single->lastPrice = price->second;
                calculateFloatingProfit(*single);
                base += numberOrZero(single->basePositionGainLoss);
                own += numberOrZero(single->positionGainLoss);
            }
            p.basePositionGainLoss = groups_[r].empty() ? "0" : plain8(base);
            p.positionGainLoss = groups_[r].empty() ? "0" : plain8(own);
        }
        // Swapping the counted gain along with the sum keeps the two agreeing for a later
        // countOut().
        gainSum_.remove(countedGain_[r]);
        countedGain_[r] = decimalOrZero(p.basePositionGainLoss);
        gainSum_.add(countedGain_[r]);
        auto& cached = cellCache_[r];
        if (!cached) cached = makeCells(r);
        (*cached)[kPriceColumn].text =
            fixedText(Decimal::fromDouble(price->second), p.contractPrecisions);
        (*cached)[kProfitColumn] = {roundDecimalString(2, p.positionGainLoss),
                                    signColor(p.positionGainLoss)};
        // Records below the menu show one row lower: with the menu in row 2, record 1 is in row 1
        // and record 2 in row 3.
        changed.push_back(menu && r >= *menu ? r + 1 : r);
        add(p.basePositionGainLoss);
    }
    pendingPrices_.clear();
    writeTotals();
    if (!totalCache_) totalCache_ = totalCells();
    // The sum made in this pass is the profit the totals row shows after a refresh, rounded to 2
    // places.
    const std::string totalText = Decimal::fromDouble(total).rounded(2).toString();
    (*totalCache_)[kProfitColumn] = {totalText, signColor(total)};
    changed.push_back(rowCount() - 1);
    return changed;
}

// Taps and the menu.

TradeListModel::MenuChange TradeListModel::tap(std::size_t row) {
    if (row >= rowCount() || rowKind(row) != ListRowKind::record) return MenuChange::none;
    const auto host = this->host.lock();
    const auto current = host ? host->currentContract() : nullptr;
    const std::string currentCode =
        current && current->contract ? current->contract->contractCode : std::string();
    switch (type_) {
        case TradeListType::deal:
            return MenuChange::none;
        case TradeListType::position: {
            auto p = positionAt(row);
            if (!p || contractMissing(p->contractCode)) return MenuChange::none;
            if (host) {
                // When the host is already on this contract, null goes in the contract's place,
                // next to the position.
                host->selectPosition(p->contractCode == currentCode
                                         ? nullptr
                                         : ContractModel::findByCode(p->contractCode, sources_.db),
                                     p);
            }
            break;
        }
        case TradeListType::pending:
        case TradeListType::entrust: {
            auto o = orderAt(row);
            if (!o) return MenuChange::none;
            if (type_ == TradeListType::entrust &&
                !PositionDetailsProvider::isPendingState(o->state))
                return MenuChange::none;
            if (host && o->contractCode != currentCode) {
                if (auto contract = ContractModel::findByCode(o->contractCode, sources_.db)) {
                    host->setContract(std::make_shared<ContractCellModel>(contract, false), true);
                }
            }
            break;
        }
    }
    if (!menu_.isOpen()) return MenuChange::open;
    // Record index and row can be compared here: they are equal down to the menu's own record, and
    // rows below the menu are larger. With the menu under record 1, row 1 closes it and row 3
    // moves it.
    if (menu_.record() == row) return MenuChange::close;
    return MenuChange::move;
}

void TradeListModel::closeMenu() {
    menu_.close();
}

// Takes the row as the record index, which holds only while no menu is open, so a move closes the
// old one first: with a menu in row 2, record 2 shows in row 3, and after closeMenu() in row 2.
// The key lets load() and update() find the record again.
void TradeListModel::openMenuBelow(std::size_t row) {
    if (row < rowCount() && rowKind(row) == ListRowKind::record)
        menu_.open(row, recordKey(row).value_or(std::string()));
}

}  // namespace fc
