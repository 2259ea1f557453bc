#include "support/beast_client.h"

namespace broker::testing {

tcp::endpoint loopback(unsigned short port) {
    return {asio::ip::make_address("127.0.0.1"), port};
}

std::string unwrap(const std::string& text) {
    auto plain = fc::base64DecodeToString(text);
    if (!plain) throw std::runtime_error("not Base64: " + text);
    return *plain;
}

boost::json::value unwrapJson(const std::string& text) {
    return boost::json::parse(unwrap(text));
}

asio::awaitable<Response> request(unsigned short port, http::verb method, std::string target,
                                  std::string body, Headers headers) {
    beast::tcp_stream stream(co_await asio::this_coro::executor);
    co_await stream.async_connect(loopback(port), asio::use_awaitable);
    co_return co_await exchange(stream, method, std::move(target), std::move(body),
                                std::move(headers));
}

asio::ssl::context clientTls(const std::string& pem) {
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    if (!pem.empty()) ctx.add_certificate_authority(asio::buffer(pem));
    ctx.set_verify_mode(asio::ssl::verify_peer);
    return ctx;
}

asio::awaitable<std::unique_ptr<TlsStream>> connectTls(unsigned short port, asio::ssl::context& ctx,
                                                       std::string host) {
    // The SNI name and the certificate check have to be set before the handshake. The connection
    // goes to loopback whatever host says.
    auto stream = std::make_unique<TlsStream>(co_await asio::this_coro::executor, ctx);
    SSL_set_tlsext_host_name(stream->native_handle(), host.c_str());
    stream->set_verify_callback(asio::ssl::host_name_verification(host));
    co_await beast::get_lowest_layer(*stream).async_connect(loopback(port), asio::use_awaitable);
    co_await stream->async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
    co_return stream;
}

asio::awaitable<std::unique_ptr<PlainWs>> openWs(unsigned short port, std::string target,
                                                 beast::error_code* refused) {
    beast::tcp_stream stream(co_await asio::this_coro::executor);
    co_await stream.async_connect(loopback(port), asio::use_awaitable);
    auto client = std::make_unique<PlainWs>(std::move(stream));
    auto ec = co_await client->handshake(std::move(target));
    // With refused given, a failed handshake still returns the client, so the caller can look at
    // its refusal.
    if (refused)
        *refused = ec;
    else if (ec)
        throw beast::system_error(ec);
    co_return client;
}

template class WsClient<beast::tcp_stream>;
template Response BrokerOnThread::run<Response>(asio::awaitable<Response>);
template std::string BrokerOnThread::run<std::string>(asio::awaitable<std::string>);
template bool BrokerOnThread::run<bool>(asio::awaitable<bool>);

// thread_ is the last member, so everything ioc.run() needs exists before it starts; the guard
// keeps run() from returning while idle.
BrokerOnThread::BrokerOnThread(BrokerOptions options)
    : broker(ioc, std::move(options)),
      work_(asio::make_work_guard(ioc)),
      thread_([this] { ioc.run(); }) {}

// stop() ends run() even with work pending, and the join must come before the members go.
BrokerOnThread::~BrokerOnThread() {
    work_.reset();
    ioc.stop();
    thread_.join();
}

}  // namespace broker::testing
