#pragma once

// Where the shell's own session operations below the screens (the login and logout, the first
// trade queries, the bars' badge) find the providers of live data. The app context makes and
// keeps the providers and installs them here while it lives; a provider not installed is passed
// over. Main loop only.

#include "store/order_list_providers.h"

namespace fc {

class AccountInfoManager;
class CompanyDataProvider;
class ContractsDataProvider;
class ExchangeRateProvider;
class PositionDetailsProvider;
class PriceWarningProvider;
class UserMessageProvider;

struct ProviderLinks {
    PositionDetailsProvider* positions = nullptr;
    AccountInfoManager* account = nullptr;
    StopLossDataProvider* stopLosses = nullptr;
    ConditionOrdersProvider* conditionOrders = nullptr;
    UserMessageProvider* messages = nullptr;
    PriceWarningProvider* priceWarnings = nullptr;
    ExchangeRateProvider* rates = nullptr;
    CompanyDataProvider* brokers = nullptr;
    ContractsDataProvider* contracts = nullptr;
};

// The installed providers.
const ProviderLinks& providerLinks();
// Installs `links` in place of the current ones and returns those.
ProviderLinks installProviderLinks(const ProviderLinks& links);

}  // namespace fc
