/*
 * Turns a settings row into a list of price terms with one marked index, and writes a newly marked
 * term back to the row, then to the database, then to the callback.
 */
#include "settings/order_price_setting_model.h"

#include <algorithm>

#include "base/json_codec.h"

namespace fc::settings {

OrderPriceSettingModel::OrderPriceSettingModel(DB* db, std::shared_ptr<SystemSetting> item,
                                               std::function<void(const SystemSetting&)> changed)
    : db_(db), item_(std::move(item)), changed_(std::move(changed)) {
    if (item_ && item_->options) {
        for (const auto& option : *item_->options) {
            // An option that does not decode to a term is skipped, so positions here can differ
            // from those in the row's options.
            if (auto term = json::fromWire<PlaceOrderPriceTerm>(option)) terms_.push_back(*term);
        }
    } else {
        terms_.assign(allPlaceOrderPriceTerms.begin(), allPlaceOrderPriceTerms.end());
    }
    if (item_ && item_->value) {
        if (auto term = json::fromWire<PlaceOrderPriceTerm>(*item_->value)) {
            // A stored value that is not among the offered terms leaves the mark at index 0.
            auto it = std::find(terms_.begin(), terms_.end(), *term);
            if (it != terms_.end()) currentIndex_ = static_cast<std::size_t>(it - terms_.begin());
        }
    }
}

std::string_view OrderPriceSettingModel::title(OrderPriceKind kind) {
    return kind == OrderPriceKind::backhand ? kBackhandTitle : kOrderTitle;
}

std::string OrderPriceSettingModel::text(PlaceOrderPriceTerm term) {
    return std::string(json::toWire(term));
}

bool OrderPriceSettingModel::select(std::size_t index) {
    if (index >= terms_.size() || index == currentIndex_) return false;
    currentIndex_ = index;
    if (item_) {
        // The row object is shared with the list, so its value changes even when there is no
        // database to save to.
        item_->value = text(terms_[index]);
        if (db_) (void)SystemSetting::save(*item_, *db_);
        if (changed_) changed_(*item_);
    }
    return true;
}

}  // namespace fc::settings
