#include "store/position_details_provider.h"

#include <algorithm>
#include <unordered_set>

#include "net/service_links.h"
#include "store/position_merge.h"

namespace fc {

namespace {

std::size_t directionIndex(const std::optional<Direction>& d) {
    if (!d) return 2;
    return *d == Direction::buy ? 0 : 1;
}

}  // namespace

std::shared_ptr<PositionDetailsProvider> PositionDetailsProvider::create(TradeChannel channel) {
    auto provider = std::make_shared<PositionDetailsProvider>(channel);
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
        stopAnimation(false);
    }
}

std::vector<std::string> PositionDetailsProvider::queryTradeData() {
    std::vector<std::string> sent;
    const bool connected = channel_.socket && channel_.socket->isConnected();
    auto self = shared_from_this();
    for (TradeCode code : {TradeCode::intradayOrders, TradeCode::positions, TradeCode::dealsInfo}) {
        auto serial = channel_.query(self, code);
        if (connected) sent.push_back(std::move(serial));
    }
    return sent;
}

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
    serialInfo_[serialNum] = true;
    if (std::all_of(serialInfo_.begin(), serialInfo_.end(),
                    [](const auto& entry) { return entry.second; })) {
        stopAnimation(true);
    }
}

void PositionDetailsProvider::stopAnimation(bool toast) {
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
    mergePositions();
    pendingOrders_.clear();
    entrustOrders_.clear();
    deals_.clear();
    dealSummaries_.clear();
    originalDeals_.clear();
}

void PositionDetailsProvider::handleFullList(TradeCode code, const std::string& serialNum,
                                             const RspTradeList& parts) {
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
        pendingOrders_.upsert(order);
        pendingChanged.emit();
    } else if (auto at = pendingOrders_.find(order->delegateId)) {
        pendingOrders_.removeAt(*at);
        pendingChanged.emit();
    }
    entrustOrders_.upsert(std::move(order));
    entrustChanged.emit();
}

void PositionDetailsProvider::pushPosition(std::shared_ptr<RspPosition> position) {
    std::vector<std::shared_ptr<RspPosition>> samples{position};
    if (auto at = originalPositions_.find(position->positionId)) {
        samples.push_back(originalPositions_.rows()[*at]);
        if (position->volume < 1) {
            originalPositions_.removeAt(*at);
        } else {
            originalPositions_.upsert(std::move(position));
        }
    } else if (position->volume < 1) {
        return;  // a closed position the list never held: nothing to show or remove
    } else {
        originalPositions_.upsert(std::move(position));
    }
    remergePositions(samples);
    positionChanged.emit();
}

void PositionDetailsProvider::pushDeal(RspDeal deal) {
    std::vector<std::string> keys{dealGroupKey(deal)};
    if (auto at = originalDeals_.find(deal.tradeId)) {
        keys.push_back(dealGroupKey(originalDeals_.rows()[*at]));
    }
    originalDeals_.upsert(std::move(deal));
    remergeDeals(keys);
    dealChanged.emit();
}

void PositionDetailsProvider::mergePositions() {
    positions_ = mergePositionRows(originalPositions_.rows());
    positionGroups_.clear();
    for (const auto& summary : positions_) {
        positionGroups_[summary->contractCode].summary[directionIndex(summary->direction)] =
            summary;
    }
}

void PositionDetailsProvider::mergeDeals() {
    deals_ = mergeDealRows(originalDeals_.rows());
    dealSummaries_.clear();
    for (const auto& summary : deals_) dealSummaries_[dealGroupKey(summary)] = summary;
}

void PositionDetailsProvider::remergePositions(
    const std::vector<std::shared_ptr<RspPosition>>& samples) {
    const auto& rows = originalPositions_.rows();
    std::vector<std::shared_ptr<RspPosition>> members;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const RspPosition& sample = *samples[i];
        if (i > 0 && sample.contractCode == samples[0]->contractCode &&
            sample.direction == samples[0]->direction) {
            continue;  // the same group again
        }
        members.clear();
        for (const auto& row : rows) {
            if (row->direction == sample.direction && row->contractCode == sample.contractCode) {
                members.push_back(row);
            }
        }
        positionGroups_[sample.contractCode].summary[directionIndex(sample.direction)] =
            mergedPosition(members);
    }
    // The groups in the order of their first rows.
    for (auto& entry : positionGroups_) entry.second.seen = 0;
    positions_.clear();
    for (const auto& row : rows) {
        auto& groups = positionGroups_.at(row->contractCode);
        const auto index = directionIndex(row->direction);
        const auto bit = static_cast<std::uint8_t>(1u << index);
        if (groups.seen & bit) continue;
        groups.seen = static_cast<std::uint8_t>(groups.seen | bit);
        positions_.push_back(groups.summary[index]);
    }
}

void PositionDetailsProvider::remergeDeals(const std::vector<std::string>& keys) {
    const auto& rows = originalDeals_.rows();
    std::vector<RspDeal> members;
    for (const auto& key : keys) {
        members.clear();
        for (const auto& row : rows) {
            const auto& code = row.contractCode;
            if (key.size() < code.size() || key.compare(0, code.size(), code) != 0) continue;
            if (dealGroupKey(row) == key) members.push_back(row);
        }
        if (auto summary = mergedDeal(members)) {
            dealSummaries_[key] = std::move(*summary);
        } else {
            dealSummaries_.erase(key);
        }
    }
    deals_.clear();
    std::unordered_set<std::string> seen;
    for (const auto& row : rows) {
        auto key = dealGroupKey(row);
        if (seen.insert(key).second) deals_.push_back(dealSummaries_.at(key));
    }
}

}  // namespace fc
