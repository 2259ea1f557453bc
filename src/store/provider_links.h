#pragma once

// Where the shell's own session operations below the screens (the login and logout, the first
// trade queries, the bars' badge) find the providers of live data, the hub and trade socket they
// query through and the order-answer handler. The app context makes and keeps the providers and
// installs them here while it lives; a provider not installed is passed over, and so are the
// queries and the registration without a channel. Main loop only.

#include "store/order_list_providers.h"
#include "store/trade_channel.h"

namespace fc {

class AccountInfoManager;
class CompanyDataProvider;
class ContractsDataProvider;
class ExchangeRateProvider;
class OrderMsgHandler;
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
    // The hub and trade socket of the trade queries, and the listener of the order answers.
    TradeChannel channel = {};
    OrderMsgHandler* orderMessages = nullptr;
};

// The installed providers.
const ProviderLinks& providerLinks();
// Installs `links` in place of the current ones and returns those.
ProviderLinks installProviderLinks(const ProviderLinks& links);

}  // namespace fc
