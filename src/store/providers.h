#pragma once

// The nine providers of live data made together and kept by one owner, with the listener of the
// order answers: the app context's in the app (app/app_services.cpp) and in the screen tests (the
// screen fixture). Main loop only.

#include <memory>
#include <vector>

#include "store/provider_links.h"
#include "store/trade_channel.h"

namespace platform {
class MainLoop;
class UserDefaults;
}  // namespace platform

namespace fc {

struct AppEvents;
class DB;
class DataDispatcher;
class TradeLog;

class Providers {
public:
    // Each on `channel` (the trade queries), `db`, `hub` (the price warnings' quotes), `loop` and
    // `defaults` (the preferences of the risk alert and the price warnings' reminder); the price
    // warnings follow the login state announced on `events`; the order answers' failures go to
    // `tradeLog`. The price warnings are watched from the start, logged in or not.
    Providers(TradeChannel channel, DB& db, DataDispatcher& hub, platform::MainLoop& loop,
              AppEvents& events, TradeLog& tradeLog, platform::UserDefaults& defaults);
    // Released last first.
    ~Providers();
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;

    // Where each one is, for the app context and the layers below it.
    const ProviderLinks& links() const { return links_; }

private:
    std::vector<std::shared_ptr<void>> owned_;
    ProviderLinks links_;
};

}  // namespace fc
