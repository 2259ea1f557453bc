#include "broker/loopback_broker.h"

#include "broker/transport.h"

// The loopback broker's public face: its settings, recordings, pushes and failures. The
// transport lives in its units (HTTP, WebSocket, TLS, configuration).
namespace broker {

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

std::string envelopeBody(const RestAnswer& answer) {
    return encodeJson(json::object{{"code", std::to_string(answer.errorCode)},
                                   {"errorCode", answer.errorCode},
                                   {"message", answer.message},
                                   {"serialNum", freshSerialNum()},
                                   {"data", answer.data}});
}

LoopbackBroker::LoopbackBroker(asio::io_context& ioc, BrokerOptions options)
    : impl_(std::make_shared<Impl>(ioc, std::move(options))) {
    Impl& impl = *impl_;
    if (impl.options.tls) setUpServerTls(impl);
    const tcp::endpoint endpoint(asio::ip::make_address(impl.options.address), impl.options.port);
    impl.acceptor.open(endpoint.protocol());
    impl.acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl.acceptor.bind(endpoint);
    impl.acceptor.listen();
    impl.port = impl.acceptor.local_endpoint().port();
    impl.resume.expires_at(asio::steady_timer::time_point::max());
    impl.configList.push_back(selfConfig("本地经纪"));
    startAccepting(impl_);
}

LoopbackBroker::~LoopbackBroker() {
    impl_->onLoop([](Impl& impl) { impl.shutdown(); });
}

unsigned short LoopbackBroker::port() const {
    return impl_->port;
}
std::string LoopbackBroker::httpBase() const {
    return impl_->httpBase();
}
std::string LoopbackBroker::wsBase() const {
    return impl_->wsBase();
}
std::string LoopbackBroker::configUrl() const {
    return impl_->httpBase() + impl_->options.configPath;
}
std::string LoopbackBroker::certificatePem() const {
    return impl_->certificatePem;
}

void LoopbackBroker::setAnswer(std::string path, RestAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[std::move(path)] = std::move(answer);
}

void LoopbackBroker::clearAnswer(std::string_view path) {
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->answers.find(path); it != impl_->answers.end()) impl_->answers.erase(it);
}

void LoopbackBroker::setRestHandler(RestHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->restHandler = std::move(handler);
}

std::vector<RecordedRequest> LoopbackBroker::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::vector<RecordedRequest> LoopbackBroker::requests(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : impl_->requests) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

void LoopbackBroker::addToken(std::string token) {
    std::lock_guard lock(impl_->mutex);
    impl_->tokens.insert(std::move(token));
}

void LoopbackBroker::removeToken(std::string_view token) {
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->tokens.find(token); it != impl_->tokens.end()) impl_->tokens.erase(it);
}

std::set<std::string> LoopbackBroker::subscriptions() const {
    std::lock_guard lock(impl_->mutex);
    std::set<std::string> all;
    for (const auto& [id, codes] : impl_->subscriptions) all.insert(codes.begin(), codes.end());
    return all;
}

void LoopbackBroker::pushQuote(std::string_view code, const json::object& fields) {
    std::string frame = encodeJson(quoteMessage(quoteFields(code, fields)));
    impl_->onLoop([code = std::string(code), frame = std::move(frame)](Impl& impl) {
        for (auto& c : impl.openConnections(Stream::market)) {
            bool subscribed = false;
            {
                std::lock_guard lock(impl.mutex);
                auto it = impl.subscriptions.find(c->id);
                subscribed = it != impl.subscriptions.end() && it->second.contains(code);
            }
            if (subscribed) c->send(frame);
        }
    });
}

std::vector<TradeRequest> LoopbackBroker::tradeRequests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->tradeRequests;
}

void LoopbackBroker::onTrade(std::string code, TradeHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->tradeHandlers[std::move(code)] = std::move(handler);
}

void LoopbackBroker::onOtherTrade(TradeHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->otherTrades = std::move(handler);
}

void LoopbackBroker::pushTradeTo(std::string_view token, const TradeMessage& message) {
    std::string frame = encodeJson(message.toJson());
    impl_->onLoop([token = std::string(token), frame = std::move(frame)](Impl& impl) {
        for (auto& c : impl.openConnections(Stream::trade)) {
            if (c->token == token) c->send(frame);
        }
    });
}

void LoopbackBroker::pushQuoteFrame(std::string_view code, const json::object& quote) {
    std::string frame = encodeJson(quoteMessage(quote));
    impl_->onLoop([code = std::string(code), frame = std::move(frame)](Impl& impl) {
        for (auto& c : impl.openConnections(Stream::market)) {
            bool subscribed = false;
            {
                std::lock_guard lock(impl.mutex);
                auto it = impl.subscriptions.find(c->id);
                subscribed = it != impl.subscriptions.end() && it->second.contains(code);
            }
            if (subscribed) c->send(frame);
        }
    });
}

void LoopbackBroker::pushTrade(const TradeMessage& message) {
    pushText(Stream::trade, encodeJson(message.toJson()));
}

std::vector<std::string> LoopbackBroker::received(Stream stream) const {
    std::lock_guard lock(impl_->mutex);
    return stream == Stream::market ? impl_->receivedMarket : impl_->receivedTrade;
}

std::size_t LoopbackBroker::connectionCount(Stream stream) const {
    std::lock_guard lock(impl_->mutex);
    std::size_t count = 0;
    for (const auto& [id, kind] : impl_->connectionKinds) count += kind == stream ? 1 : 0;
    return count;
}

void LoopbackBroker::pushText(Stream stream, std::string text) {
    impl_->onLoop([stream, text = std::move(text)](Impl& impl) {
        for (auto& c : impl.openConnections(stream)) c->send(text);
    });
}

void LoopbackBroker::pushEncoded(Stream stream, std::string_view text) {
    pushText(stream, fc::base64Encode(text));
}

void LoopbackBroker::drop(Stream stream) {
    impl_->onLoop([stream](Impl& impl) {
        for (auto& c : impl.openConnections(stream)) c->close();
    });
}

void LoopbackBroker::setStalled(bool stalled) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stalled = stalled;
    }
    if (stalled) return;
    impl_->onLoop([](Impl& impl) {
        impl.resume.cancel();
        for (auto& c : impl.openConnections(std::nullopt)) c->kick();
    });
}

}  // namespace broker
