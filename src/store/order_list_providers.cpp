#include "store/order_list_providers.h"

#include <algorithm>

namespace fc {

template <class Record>
std::shared_ptr<OrderListProvider<Record>> OrderListProvider<Record>::create(Config config,
                                                                             TradeChannel channel) {
    auto provider = std::make_shared<OrderListProvider>(config, channel);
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
    recordsChanged.emit();
}

template <class Record>
void OrderListProvider<Record>::handlePush(const RspTrade& message) {
    auto record = decodeTradeRecord<Record>(message, config_.code);
    if (!record) return;
    auto it = std::find_if(orders_.begin(), orders_.end(),
                           [&](const auto& o) { return o->orderId == record->orderId; });
    if (it == orders_.end()) {
        // A removal of an order the list does not hold changes nothing: no ghost row.
        if (record->state == kRemovedOrderState) return;
        orders_.insert(orders_.begin(), std::make_shared<Record>(std::move(*record)));
    } else if (record->state == kRemovedOrderState) {
        orders_.erase(it);
    } else {
        *it = std::make_shared<Record>(std::move(*record));
    }
    orderChanged.emit();
}

template class OrderListProvider<RspStopLoss>;
template class OrderListProvider<RspConditionOrder>;

StopLossDataProvider::Config stopLossConfig() {
    return {TradeCode::stopLossOrders, true};
}

ConditionOrdersProvider::Config conditionOrdersConfig() {
    return {TradeCode::conditionOrders, false};
}

}  // namespace fc
