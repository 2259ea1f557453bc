// What a received text frame does: Base64 unwrapping, pongs, market messages for the delegate,
// trade messages for the hub, the forced logout and the reload of the contract tables.

#include <memory>

#include "base/base64.h"
#include "intl/text.h"
#include "log/log.h"
#include "net/data_dispatcher.h"
#include "net/rsp_trade.h"
#include "net/service_links.h"
#include "net/socket.h"

namespace fc {
namespace {

constexpr std::string_view kUpdateContractsKey = "need.update.contracts";

}  // namespace

void Socket::handleText(std::string_view text) {
    // A frame that is no strict Base64 has no bytes; bytes that are no UTF-8 read as "".
    const bool hasBytes = base64DecodeInto(text, decoded_);
    const bool readable = hasBytes && isValidUtf8(decoded_);
    if (readable && decoded_ == "pong") {
        log(" pong");
        return;
    }
    if (type_ == SocketType::trade) {
        handleTradeMessage(readable ? decoded_ : std::string());
        return;
    }
    if (!hasBytes) return;
    auto dropFrame = [&](const Error& error) {
        Log::error(readable ? decoded_ : std::string());
        Log::error(error.description());
    };
    auto read = reader_.read(decoded_, message_);
    if (!read) return dropFrame(read.error());
    if (delegate_) delegate_->socketDidReceive(*this, message_);
}

void Socket::handleTradeMessage(std::string text) {
    auto message = std::make_shared<const RspTrade>(std::move(text));
    if (message->isPong()) {
        log(" pong");
        return;
    }
    const auto code = message->code();
    if (!code) {
        log(": " + message->string());
    } else {
        if (*code != TradeCode::subAccount && *code != TradeCode::userMessages) {
            log(" " + std::string(title(*code)) + ": " + message->string(), 3);
        }
        log(" " + std::string(title(*code)));
    }
    if (code == TradeCode::updateContracts) {
        if (contractsReloading_ || presenter().isLoadingShown(std::string(kUpdateContractsKey))) {
            return;  // a reload is running: this push goes to nobody
        }
        reloadContracts();
    }
    if (message->errorCode() < 0) {
        forceLogout(message->message());
        return;
    }
    if (auto* hub = tradeHub()) hub->dispatchTradeResponse(message);
}

void Socket::reloadContracts() {
    const std::string key(kUpdateContractsKey);
    auto* updater = contractsUpdater();
    if (!updater) return;
    contractsReloading_ = true;
    presenter().showLoading(std::string(), key);
    std::weak_ptr<Lifeline> weak = lifeline_;
    updater->updateAll([key](const std::string& step) { presenter().updateLoading(step, key); },
                       true,
                       [weak, key](Result<void> done) {
                           if (auto lifeline = weak.lock())
                               lifeline->socket->contractsReloading_ = false;
                           presenter().hideLoading(key);
                           if (done) sessionEvents().reloadCurrentExchange();
                       });
}

}  // namespace fc
