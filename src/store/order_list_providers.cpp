/*
 * Turns the trade socket's messages into an ordered list of shared records. The handler passes a
 * completed answer to handleFullList, which replaces the list, and a later single message to
 * handlePush, which adds, replaces or removes one order. Both note the change in the edits before
 * they emit their signal, so a mirroring list can catch up from inside the signal. The stamps must
 * change together with the orders, because find() turns them into indexes.
 */
#include "store/order_list_providers.h"

#include <algorithm>

namespace fc {

template <class Record>
std::shared_ptr<OrderListProvider<Record>> OrderListProvider<Record>::create(Config config,
                                                                             TradeChannel channel) {
    auto provider = std::make_shared<OrderListProvider>(config, channel);
    // The callbacks hold the provider weakly: it owns the handler that stores them, so a strong
    // pointer would keep both alive for good.
    std::weak_ptr<OrderListProvider> weak = provider;
    provider->handler_->dataCode = config.code;
    provider->handler_->responseComplete = [weak](TradeCode, const RspTradeList& parts) {
        if (auto self = weak.lock()) self->handleFullList(parts);
    };
    provider->handler_->responseNotify = [weak](TradeCode,
                                                const std::shared_ptr<const RspTrade>& m) {
        if (auto self = weak.lock()) self->handlePush(*m);
    };
    return provider;
}

template <class Record>
OrderListProvider<Record>::OrderListProvider(Config config, TradeChannel channel)
    : config_(config), channel_(channel) {}

template <class Record>
void OrderListProvider<Record>::query() {
    channel_.query(this->shared_from_this(), config_.code);
}

template <class Record>
void OrderListProvider<Record>::handleFullList(const RspTradeList& parts) {
    std::vector<std::shared_ptr<Record>> records;
    for (const auto& part : parts) {
        if (auto r = decodeTradeRecord<Record>(*part, config_.code)) {
            records.push_back(std::make_shared<Record>(std::move(*r)));
        }
    }
    if (config_.sortNewestFirst) {
        std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
            return a->createTime > b->createTime;
        });
    }
    orders_ = std::move(records);
    stamps_.clear();
    front_ = 0;
    repeatedIds_ = false;
    for (std::size_t i = 0; i < orders_.size(); ++i) {
        // Stamps start out equal to the indexes. For a repeated id the first index is kept, and
        // the flag sends later look-ups to a search.
        if (!stamps_.try_emplace(orders_[i]->orderId, static_cast<std::int64_t>(i)).second)
            repeatedIds_ = true;
    }
    edits_.replaced();
    recordsChanged.emit();
}

template <class Record>
void OrderListProvider<Record>::clear() {
    orders_.clear();
    stamps_.clear();
    front_ = 0;
    repeatedIds_ = false;
    edits_.replaced();
}

template <class Record>
std::optional<std::size_t> OrderListProvider<Record>::find(const std::string& orderId) const {
    if (repeatedIds_) {
        auto it = std::find_if(orders_.begin(), orders_.end(),
                               [&](const auto& o) { return o->orderId == orderId; });
        if (it == orders_.end()) return std::nullopt;
        return static_cast<std::size_t>(it - orders_.begin());
    }
    auto it = stamps_.find(orderId);
    if (it == stamps_.end()) return std::nullopt;
    // With stamps 0, 1, 2 and one order pushed in front, the front is -1, so the order stamped 1
    // is now at 1 - (-1) = 2.
    return static_cast<std::size_t>(it->second - front_);
}

template <class Record>
void OrderListProvider<Record>::handlePush(const RspTrade& message) {
    auto record = decodeTradeRecord<Record>(message, config_.code);
    if (!record) return;
    const auto at = find(record->orderId);
    if (!at) {
        // A removal of an order the list does not hold changes nothing: no ghost row.
        if (record->state == kRemovedOrderState) return;
        orders_.insert(orders_.begin(), std::make_shared<Record>(std::move(*record)));
        stamps_[orders_.front()->orderId] = --front_;
        edits_.changed({0, 0, 1});
    } else if (record->state == kRemovedOrderState) {
        orders_.erase(orders_.begin() + static_cast<std::ptrdiff_t>(*at));
        // With repeated ids another row may still carry this id, and the stamps are not read, so
        // they are left alone until the next full list.
        if (!repeatedIds_) {
            stamps_.erase(record->orderId);
            // The orders behind it move up by one.
            for (std::size_t i = *at; i < orders_.size(); ++i) --stamps_.at(orders_[i]->orderId);
        }
        edits_.changed({*at, 1, 0});
    } else {
        // A new object takes the place, so whoever holds the old pointer keeps the old values. The
        // index stays, and with it the stamp.
        orders_[*at] = std::make_shared<Record>(std::move(*record));
        edits_.changed({*at, 1, 1});
    }
    orderChanged.emit();
}

// The header declares these instantiations extern and the members are defined here, so another
// record type needs a line in both places.
template class OrderListProvider<RspStopLoss>;
template class OrderListProvider<RspConditionOrder>;

StopLossDataProvider::Config stopLossConfig() {
    return {TradeCode::stopLossOrders, true};
}

ConditionOrdersProvider::Config conditionOrdersConfig() {
    return {TradeCode::conditionOrders, false};
}

}  // namespace fc
