#pragma once

#include <cstdint>
#include <string>

#include "base/json_codec.h"

namespace fc {

// One row of the broker's currency table. Every field is lenient; rates stay the server's
// decimal texts.
struct ExchangeRateModel {
    std::string id;
    std::string currency;
    std::string currencyName;
    std::int64_t isBaseCurrency = 0;  // 1 for the broker's base currency
    std::string commissionExchangeRate;
    std::string inExchangeRate;
    std::string outExchangeRate;
    std::string tradeExchangeRate;

    static constexpr auto jsonFields() {
        using namespace json;
        using E = ExchangeRateModel;
        return fields(flex("id", &E::id), flex("currency", &E::currency),
                      flex("currencyName", &E::currencyName),
                      flex<CommonDefault::Zero>("isBaseCurrency", &E::isBaseCurrency),
                      flex("commissionExchangeRate", &E::commissionExchangeRate),
                      flex("inExchangeRate", &E::inExchangeRate),
                      flex("outExchangeRate", &E::outExchangeRate),
                      flex("tradeExchangeRate", &E::tradeExchangeRate));
    }
};

}  // namespace fc
