#include "net/liveness.h"

#include "model/data_cache.h"
#include "net/live_figure.h"
#include "net/socket.h"

namespace fc {

Liveness::Liveness(const Socket& market, const Socket& trade, const DataCache& cache)
    : market_(market), trade_(trade), cache_(cache), tradeWasLive_(trade.isLive()) {
    states_ = Socket::stateChanges().connect(
        [this](const SocketStateNoti& state) { socketStateChanged(state); });
}

Liveness::~Liveness() {
    // A figure kept past the hub (its screen held a moment longer) no longer asks it.
    for (const LiveFigure* figure : figures_) const_cast<LiveFigure*>(figure)->liveness_ = nullptr;
}

bool Liveness::quote(const std::string& contractCode) const {
    return cache_.isLive(contractCode);
}

void Liveness::socketStateChanged(const SocketStateNoti& state) {
    if (state.socket == SocketType::market) {
        // The hub has marked the kept quotes before the state is told.
        if (state.state == SocketState::disconnected && !market_.isConnected()) changed.emit();
        return;
    }
    const bool live = trade_.isLive();
    const bool lost = live ? false : tradeLost_ || tradeWasLive_;
    tradeWasLive_ = live;
    if (lost == tradeLost_) return;
    tradeLost_ = lost;
    changed.emit();
}

}  // namespace fc
