/*
 * Creates the live data providers and owns them while the Providers object exists. The constructor
 * passes each new provider through keep, which stores the shared pointer in owned_ and yields the
 * plain address for links_. Those addresses carry no ownership, so users of links_ must stop
 * before the destructor empties owned_.
 */
#include "store/providers.h"

#include "net/order_msg_handler.h"
#include "store/account_info_manager.h"
#include "store/company_data_provider.h"
#include "store/contracts_data_provider.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "store/user_message_provider.h"

namespace fc {
namespace {

// Keeps `provider` in `owned` and gives its address.
template <class P>
P* keep(std::vector<std::shared_ptr<void>>& owned, std::shared_ptr<P> provider) {
    // A shared_ptr to void still remembers how to delete the real type, so one vector can own
    // unrelated classes.
    owned.push_back(provider);
    return provider.get();
}

}  // namespace

// Since keep fills owned_ while links_ is being initialized, owned_ must be declared before
// links_. The braced list runs in written order, which fixes the creation order.
Providers::Providers(TradeChannel channel, DB& db, DataDispatcher& hub, platform::MainLoop& loop,
                     AppEvents& events, TradeLog& tradeLog, platform::UserDefaults& defaults)
    : links_{
          .positions = keep(owned_, PositionDetailsProvider::create(channel)),
          .account = keep(owned_, AccountInfoManager::create(channel, defaults, db)),
          .stopLosses = keep(owned_, StopLossDataProvider::create(stopLossConfig(), channel)),
          .conditionOrders =
              keep(owned_, ConditionOrdersProvider::create(conditionOrdersConfig(), channel)),
          .messages = keep(owned_, UserMessageProvider::create(loop)),
          .priceWarnings = keep(owned_, PriceWarningProvider::create(hub, db, events, defaults)),
          .rates = keep(owned_, std::make_shared<ExchangeRateProvider>()),
          .brokers = keep(owned_, std::make_shared<CompanyDataProvider>()),
          .contracts = keep(owned_, ContractsDataProvider::create(db, loop)),
          .channel = channel,
          .orderMessages = keep(owned_, std::make_shared<OrderMsgHandler>(tradeLog)),
      } {}

// Popping from the back releases providers in reverse order of creation.
Providers::~Providers() {
    while (!owned_.empty()) owned_.pop_back();
}

}  // namespace fc
