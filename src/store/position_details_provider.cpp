/*
 * Keeps the user's orders, positions and deals in step with the trade socket. A full answer
 * replaces a list and is merged at once, while a push changes one record. A pushed position or
 * deal only marks its group stale, and the next call of positions() or deals() merges the marked
 * groups again. Orders are held twice, in the list of all orders and in that of the pending ones.
 * A refresh waits for the serial numbers of its queries and ends its animation when each has been
 * answered.
 */
#include "store/position_details_provider.h"

#include <algorithm>
#include <unordered_set>

#include "net/service_links.h"
#include "store/position_merge.h"

namespace fc {

namespace {

// The slot of a direction within a contract's summaries, also used as its bit number in `seen`: 0
// for buy, 1 for another direction, 2 for none.
std::size_t directionIndex(const std::optional<Direction>& d) {
    if (!d) return 2;
    return *d == Direction::buy ? 0 : 1;
}

}  // namespace

std::shared_ptr<PositionDetailsProvider> PositionDetailsProvider::create(TradeChannel channel) {
    auto provider = std::make_shared<PositionDetailsProvider>(channel);
    // Binding cannot move into the constructor: weak_from_this() is empty until a shared_ptr owns
    // the object, and the callbacks would then never reach it.
    provider->bind();
    return provider;
}

PositionDetailsProvider::PositionDetailsProvider(TradeChannel channel) : channel_(channel) {}

void PositionDetailsProvider::bind() {
    std::weak_ptr<PositionDetailsProvider> weak = weak_from_this();
    handler_->responseCompleteWithSerialNum = [weak](TradeCode code, const std::string& serial,
                                                     const RspTradeList& parts) {
        if (auto self = weak.lock()) self->handleFullList(code, serial, parts);
    };
    handler_->responseNotify = [weak](TradeCode code, const std::shared_ptr<const RspTrade>& m) {
        if (auto self = weak.lock()) self->handlePush(code, *m);
    };
}

bool PositionDetailsProvider::isPendingState(std::int64_t state) {
    return state == 1 || state == 2 || state == 4 || state == 9 || state == 10;
}

void PositionDetailsProvider::handle(const std::shared_ptr<const RspTrade>& message) {
    const auto code = message->code();
    if (code == TradeCode::intradayOrders || code == TradeCode::positions ||
        code == TradeCode::dealsInfo) {
        handler_->handle(message);
    }
}

void PositionDetailsProvider::tradeConnectionDidEnd() {
    handler_->tradeConnectionDidEnd();
    // The answers the refresh waits for will not come on a new connection.
    if (removeAnimation_) {
        serialInfo_.clear();
        // No toast here, since the refresh did not complete.
        stopAnimation(false);
    }
}

std::vector<std::string> PositionDetailsProvider::queryTradeData() {
    std::vector<std::string> sent;
    const bool connected = channel_.socket && channel_.socket->isConnected();
    auto self = shared_from_this();
    for (TradeCode code : {TradeCode::intradayOrders, TradeCode::positions, TradeCode::dealsInfo}) {
        // The query is handed to the channel even without a connection, but its serial is then
        // left out of the result, so that a refresh does not wait for it.
        auto serial = channel_.query(self, code);
        if (connected) sent.push_back(std::move(serial));
    }
    return sent;
}

// A refresh with an animation does nothing while another one is still running. One without an
// animation always sends, and a running animation then waits for the new serials instead of the
// old ones.
void PositionDetailsProvider::refresh(const StartAnimation& startAnimation) {
    if (startAnimation && removeAnimation_) return;
    if (startAnimation) removeAnimation_ = startAnimation();
    serialInfo_.clear();
    for (auto& serial : queryTradeData()) serialInfo_[serial] = false;
    // Nothing could be sent: nothing will answer, so the animation ends now.
    if (removeAnimation_ && serialInfo_.empty()) stopAnimation(false);
}

void PositionDetailsProvider::completeSerial(const std::string& serialNum) {
    if (!removeAnimation_) return;
    // A serial the refresh does not wait for is added as already answered, so it cannot hold back
    // the end. With three queries out, the animation stops at the third answer.
    serialInfo_[serialNum] = true;
    if (std::all_of(serialInfo_.begin(), serialInfo_.end(),
                    [](const auto& entry) { return entry.second; })) {
        stopAnimation(true);
    }
}

void PositionDetailsProvider::stopAnimation(bool toast) {
    // The member is emptied before the call, so a refresh started from inside the callback finds
    // no animation running and can begin its own.
    auto stop = std::move(removeAnimation_);
    removeAnimation_ = nullptr;
    if (stop) stop();
    if (toast) {
        presenter().toast("刷新完成", 1.0);
    }
}

void PositionDetailsProvider::clearAll() {
    originalPositions_.clear();
    positions_.clear();
    // With no positions left, this also empties the position groups and their stale marks; the
    // deals' counterparts are cleared one by one below. No signal is emitted.
    mergePositions();
    pendingOrders_.clear();
    entrustOrders_.clear();
    deals_.clear();
    dealSummaries_.clear();
    staleDealGroups_.clear();
    originalDeals_.clear();
}

void PositionDetailsProvider::handleFullList(TradeCode code, const std::string& serialNum,
                                             const RspTradeList& parts) {
    // Done before the list is replaced, so on the last awaited answer the animation ends ahead of
    // the change signal.
    completeSerial(serialNum);
    switch (code) {
        case TradeCode::intradayOrders: {
            std::vector<std::shared_ptr<RspOrder>> orders;
            for (const auto& part : parts) {
                if (auto o = decodeTradeRecord<RspOrder>(*part, code)) {
                    orders.push_back(std::make_shared<RspOrder>(std::move(*o)));
                }
            }
            entrustOrders_.assign(std::move(orders));
            std::vector<std::shared_ptr<RspOrder>> pending;
            // The pending list shares its record objects with the full one and is taken from the
            // sorted rows.
            for (const auto& o : entrustOrders_.rows()) {
                if (isPendingState(o->state)) pending.push_back(o);
            }
            pendingOrders_.assign(std::move(pending));
            ordersChanged.emit();
            break;
        }
        case TradeCode::positions: {
            std::vector<std::shared_ptr<RspPosition>> rows;
            for (const auto& part : parts) {
                if (auto p = decodeTradeRecord<RspPosition>(*part, code)) {
                    rows.push_back(std::make_shared<RspPosition>(std::move(*p)));
                }
            }
            originalPositions_.assign(std::move(rows));
            mergePositions();
            positionsChanged.emit();
            break;
        }
        case TradeCode::dealsInfo: {
            std::vector<RspDeal> rows;
            for (const auto& part : parts) {
                if (auto d = decodeTradeRecord<RspDeal>(*part, code)) rows.push_back(std::move(*d));
            }
            originalDeals_.assign(std::move(rows));
            mergeDeals();
            dealsChanged.emit();
            break;
        }
        default:
            break;
    }
}

void PositionDetailsProvider::handlePush(TradeCode code, const RspTrade& message) {
    switch (code) {
        case TradeCode::intradayOrders:
            if (auto o = decodeTradeRecord<RspOrder>(message, code)) {
                pushOrder(std::make_shared<RspOrder>(std::move(*o)));
            }
            break;
        case TradeCode::positions:
            if (auto p = decodeTradeRecord<RspPosition>(message, code)) {
                pushPosition(std::make_shared<RspPosition>(std::move(*p)));
            }
            break;
        case TradeCode::dealsInfo:
            if (auto d = decodeTradeRecord<RspDeal>(message, code)) pushDeal(std::move(*d));
            break;
        default:
            break;
    }
}

void PositionDetailsProvider::pushOrder(std::shared_ptr<RspOrder> order) {
    if (isPendingState(order->state)) {
        // Both lists receive the same object. pendingChanged is emitted before the full order list
        // is updated, so its listeners still find the old row there.
        pendingOrders_.upsert(order);
        pendingChanged.emit();
    } else if (auto at = pendingOrders_.find(order->delegateId)) {
        pendingOrders_.removeAt(*at);
        pendingChanged.emit();
    }
    // This list keeps orders in any state: one that stops being pending leaves the pending list
    // but stays here with its new state.
    entrustOrders_.upsert(std::move(order));
    entrustChanged.emit();
}

void PositionDetailsProvider::pushPosition(std::shared_ptr<RspPosition> position) {
    stalePositionGroups_.emplace(position->contractCode, directionIndex(position->direction));
    if (auto at = originalPositions_.find(position->positionId)) {
        // The held row's group must be marked before the row is replaced or removed. If a position
        // changes from buy to sell, the buy summary has to lose it as well.
        const auto& held = *originalPositions_.rows()[*at];
        stalePositionGroups_.emplace(held.contractCode, directionIndex(held.direction));
        if (position->volume < 1) {
            originalPositions_.removeAt(*at);
        } else {
            originalPositions_.upsert(std::move(position), at);
        }
    } else if (position->volume < 1) {
        return;  // a closed position the list never held: nothing to show or remove
    } else {
        originalPositions_.upsert(std::move(position), std::nullopt);
    }
    positionChanged.emit();
}

void PositionDetailsProvider::pushDeal(RspDeal deal) {
    // The key is taken while `deal` is still whole; it is moved into the list below.
    staleDealGroups_.insert(dealGroupKey(deal));
    const auto at = originalDeals_.find(deal.tradeId);
    if (at) staleDealGroups_.insert(dealGroupKey(originalDeals_.rows()[*at]));
    originalDeals_.upsert(std::move(deal), at);
    dealChanged.emit();
}

void PositionDetailsProvider::mergePositions() {
    const auto& rows = originalPositions_.rows();
    positions_ = mergePositionRows(std::vector(rows.begin(), rows.end()));
    positionGroups_.clear();
    // The merge has covered all rows, so earlier marks are void and positions() need not merge
    // again.
    stalePositionGroups_.clear();
    for (const auto& summary : positions_) {
        positionGroups_[summary->contractCode].summary[directionIndex(summary->direction)] =
            summary;
    }
}

void PositionDetailsProvider::mergeDeals() {
    const auto& rows = originalDeals_.rows();
    deals_ = mergeDealRows(std::vector(rows.begin(), rows.end()));
    dealSummaries_.clear();
    staleDealGroups_.clear();
    // Summaries are looked up later by the keys of single rows, so a summary must give the same
    // key as the deals it was merged from.
    for (const auto& summary : deals_) dealSummaries_[dealGroupKey(summary)] = summary;
}

const std::vector<std::shared_ptr<RspPosition>>& PositionDetailsProvider::positions() const {
    // Several pushes between two reads cost one merge. The returned reference is to a list that a
    // later call may rebuild.
    if (!stalePositionGroups_.empty()) remergePositions();
    return positions_;
}

const std::vector<RspDeal>& PositionDetailsProvider::deals() const {
    if (!staleDealGroups_.empty()) remergeDeals();
    return deals_;
}

void PositionDetailsProvider::remergePositions() const {
    const auto& rows = originalPositions_.rows();
    // The members of each stale group, in list order.
    std::map<std::pair<std::string, std::size_t>, std::vector<std::shared_ptr<RspPosition>>>
        members;
    // Creates an empty entry even for a group whose last row is gone, so its old summary is
    // replaced too. That slot is not read below, where the rows decide what is listed.
    for (const auto& group : stalePositionGroups_) members[group];
    for (const auto& row : rows) {
        auto it = members.find({row->contractCode, directionIndex(row->direction)});
        if (it != members.end()) it->second.push_back(row);
    }
    for (const auto& [group, rowsOfGroup] : members) {
        positionGroups_[group.first].summary[group.second] = mergedPosition(rowsOfGroup);
    }
    stalePositionGroups_.clear();
    // The groups in the order of their first rows.
    for (auto& entry : positionGroups_) entry.second.seen = 0;
    positions_.clear();
    for (const auto& row : rows) {
        auto& groups = positionGroups_.at(row->contractCode);
        const auto index = directionIndex(row->direction);
        const auto bit = static_cast<std::uint8_t>(1u << index);
        // For one contract with rows buy, sell, buy, `seen` goes from 0 to 1 to 3 and the third
        // row is skipped, which leaves two summaries in the order buy, sell.
        if (groups.seen & bit) continue;
        groups.seen = static_cast<std::uint8_t>(groups.seen | bit);
        positions_.push_back(groups.summary[index]);
    }
}

void PositionDetailsProvider::remergeDeals() const {
    const auto& rows = originalDeals_.rows();
    std::map<std::string, std::vector<RspDeal>> members;
    for (const auto& key : staleDealGroups_) members[key];
    // The keys are kept because the final pass needs them again for the order of the groups.
    std::vector<std::string> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys[i] = dealGroupKey(rows[i]);
        if (auto it = members.find(keys[i]); it != members.end()) it->second.push_back(rows[i]);
    }
    for (const auto& [key, rowsOfGroup] : members) {
        if (auto summary = mergedDeal(rowsOfGroup)) {
            dealSummaries_[key] = std::move(*summary);
        } else {
            // A group left without a summary is dropped from the map.
            dealSummaries_.erase(key);
        }
    }
    staleDealGroups_.clear();
    deals_.clear();
    std::unordered_set<std::string> seen;
    for (const auto& key : keys) {
        // The first row of a group sets its place. at() relies on each group that has rows also
        // having a summary.
        if (seen.insert(key).second) deals_.push_back(dealSummaries_.at(key));
    }
}

}  // namespace fc
