#pragma once

// The switchable header columns of the quote lists (preferences "quote.title.setting1" and
// "quote.title.setting2") and the fallback price terms of the order price settings.

#include <vector>

#include "base/json_codec.h"
#include "model/shared_enums.h"

namespace fc {

// One entry of a switchable column: {"type":{"volume":{}},"inUse":true}, both keys required.
struct QuoteTitleSetting {
    QuoteTitleType type = QuoteTitleType::name;
    bool inUse = false;  // the column offers this entry

    friend bool operator==(const QuoteTitleSetting&, const QuoteTitleSetting&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(required("type", &QuoteTitleSetting::type),
                      required("inUse", &QuoteTitleSetting::inUse));
    }
};

// The built-in lists of the first and second column; each call gives a new list.
std::vector<QuoteTitleSetting> defaultQuoteTitleSettings1();
std::vector<QuoteTitleSetting> defaultQuoteTitleSettings2();

// The price term of new orders and of reverse-position orders when the settings hold none.
inline constexpr PlaceOrderPriceTerm defaultOrderPriceTerm = PlaceOrderPriceTerm::marketPrice;
inline constexpr PlaceOrderPriceTerm defaultBackhandPriceTerm = PlaceOrderPriceTerm::marketPrice;

}  // namespace fc
