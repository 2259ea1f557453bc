#pragma once

// The state of the order price term screens ("默认下单价格", "反手下单价格"), free of Qt: the terms
// offered by the row, the marked one, and a new choice stored the moment it is tapped.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/shared_enums.h"
#include "store/system_setting.h"

namespace fc {
class DB;
}

namespace fc::settings {

enum class OrderPriceKind { order, backhand };

class OrderPriceSettingModel {
public:
    static constexpr std::string_view kOrderTitle = "默认下单价格";
    static constexpr std::string_view kBackhandTitle = "反手下单价格";

    // `item` is the list's row (shared with it; none: nothing is stored); `changed` is told of
    // every stored choice.
    OrderPriceSettingModel(DB* db, std::shared_ptr<SystemSetting> item,
                           std::function<void(const SystemSetting&)> changed);

    static std::string_view title(OrderPriceKind kind);

    // The terms of the row's options that are terms, in order; all four without a row.
    const std::vector<PlaceOrderPriceTerm>& terms() const { return terms_; }
    std::size_t currentIndex() const { return currentIndex_; }
    static std::string text(PlaceOrderPriceTerm term);

    // A tap on row `index`: the marked row does nothing; another is marked and stored. True when
    // the mark moved.
    bool select(std::size_t index);

private:
    DB* db_;
    std::shared_ptr<SystemSetting> item_;
    std::function<void(const SystemSetting&)> changed_;
    std::vector<PlaceOrderPriceTerm> terms_;
    std::size_t currentIndex_ = 0;
};

}  // namespace fc::settings
