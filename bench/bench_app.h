#pragma once

// What the screen benchmarks build their app from: sockets that never connect, so that only what
// a benchmark feeds arrives, and the services of the app over them.

#include <string>

#include "base/app_events.h"
#include "db/db.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "net/socket.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/global.h"

namespace bench {

// The market and trade sockets, aimed at a closed port, the hub over them with its cache, and
// the app's events.
struct OfflineLinks {
    fc::Socket market{[] { return std::string("ws://127.0.0.1:1/"); }, fc::SocketType::market,
                      platform::MainLoop::shared()};
    fc::Socket trade{[] { return std::string("ws://127.0.0.1:1/"); }, fc::SocketType::trade,
                     platform::MainLoop::shared()};
    fc::DataCache quoteCache;
    fc::DataDispatcher hub{market, trade, platform::MainLoop::shared(), quoteCache};
    fc::AppEvents events;
};

// The services over the database `db` and the sockets, hub and quote cache of `links`, with the
// shared loop.
inline fc::AppContext::Services linkServices(fc::DB& db, OfflineLinks& links) {
    return fc::AppContext::Services{
        .loop = &platform::MainLoop::shared(),
        .db = &db,
        .quoteCache = &links.quoteCache,
        .marketSocket = &links.market,
        .tradeSocket = &links.trade,
        .hub = &links.hub,
    };
}

// Those and the shared settings and shell of the app that shows quotes and charts, the events of
// `links` and `toasts`.
inline fc::AppContext::Services appServices(fc::DB& db, OfflineLinks& links, fc::Toasts& toasts) {
    auto services = linkServices(db, links);
    services.defaults = &platform::UserDefaults::standard();
    services.events = &links.events;
    services.shell = &fc::ShellEnv::installed();
    services.env = &fc::Env::installed();
    services.charts = &fc::Global::installed();
    services.toasts = &toasts;
    return services;
}

}  // namespace bench
