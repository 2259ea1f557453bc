#pragma once

// Plain Boost.Beast clients for talking to the loopback broker in tests, compiled once in the
// broker test support library (beast_client.cpp).

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/json/parse.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/base64.h"
#include "broker/loopback_broker.h"

namespace broker::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

using Response = http::response<http::string_body>;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Every wait of a test is bounded by this. It only stops a hung test: a passing test never waits
// that long, and a busy machine (sanitizers, parallel tests) may need many seconds for a big
// upload.
inline constexpr auto kLimit = 60s;

tcp::endpoint loopback(unsigned short port);

// The body of a broker answer, Base64 undone; throws when it is not strict Base64.
std::string unwrap(const std::string& text);

boost::json::value unwrapJson(const std::string& text);

template <class S>
asio::awaitable<Response> exchange(S& stream, http::verb method, std::string target,
                                   std::string body, Headers headers) {
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, "127.0.0.1");
    for (auto& [name, value] : headers) req.set(name, value);
    if (!body.empty()) req.set(http::field::content_type, "application/json");
    req.body() = std::move(body);
    req.prepare_payload();
    co_await http::async_write(stream, req, asio::use_awaitable);
    beast::flat_buffer buffer;
    Response res;
    co_await http::async_read(stream, buffer, res, asio::use_awaitable);
    co_return res;
}

asio::awaitable<Response> request(unsigned short port, http::verb method, std::string target,
                                  std::string body = {}, Headers headers = {});

// A TLS client context that verifies the peer, trusting `pem` when given.
asio::ssl::context clientTls(const std::string& pem);

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

asio::awaitable<std::unique_ptr<TlsStream>> connectTls(unsigned short port, asio::ssl::context& ctx,
                                                       std::string host);

// A WebSocket client over a plain or TLS stream.
template <class S>
class WsClient {
public:
    explicit WsClient(S&& next) : ws_(std::move(next)) {}

    // The handshake; on refusal the broker's response is kept in `refusal`.
    asio::awaitable<beast::error_code> handshake(std::string target) {
        websocket::response_type res;
        const std::string host = "127.0.0.1";
        auto [ec] =
            co_await ws_.async_handshake(res, host, target, asio::as_tuple(asio::use_awaitable));
        if (ec) refusal = std::move(res);
        co_return ec;
    }

    asio::awaitable<void> send(std::string text) {
        ws_.text(true);
        co_await ws_.async_write(asio::buffer(text), asio::use_awaitable);
    }

    // The next text frame as received.
    asio::awaitable<std::string> read() {
        beast::flat_buffer buffer;
        co_await ws_.async_read(buffer, asio::use_awaitable);
        co_return beast::buffers_to_string(buffer.data());
    }

    asio::awaitable<beast::error_code> readError() {
        beast::flat_buffer buffer;
        auto [ec, n] = co_await ws_.async_read(buffer, asio::as_tuple(asio::use_awaitable));
        co_return ec;
    }

    // Frames until the broker's answer to "ping": everything it sent before.
    asio::awaitable<std::vector<std::string>> drainUntilPong() {
        const std::string ping = "ping";
        co_await send(ping);
        std::vector<std::string> frames;
        for (;;) {
            std::string frame = co_await read();
            const std::string plain = fc::base64DecodeToString(frame).value_or("");
            if (plain == "pong" || plain.find("\"pong\"") != std::string::npos) co_return frames;
            frames.push_back(std::move(frame));
        }
    }

    std::optional<websocket::response_type> refusal;

private:
    websocket::stream<S> ws_;
};

using PlainWs = WsClient<beast::tcp_stream>;
extern template class WsClient<beast::tcp_stream>;

asio::awaitable<std::unique_ptr<PlainWs>> openWs(unsigned short port, std::string target,
                                                 beast::error_code* refused = nullptr);

// Waits (polling) until `condition` holds.
template <class F>
asio::awaitable<void> until(F condition) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    while (!condition()) {
        timer.expires_after(2ms);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

// Waits on the test's thread until `condition` holds, at most `limit`; whether it holds.
template <class F>
bool waitFor(F condition, std::chrono::steady_clock::duration limit = kLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

// The io_context on a thread of its own, with a broker on it.
class BrokerOnThread {
public:
    explicit BrokerOnThread(BrokerOptions options = {});
    ~BrokerOnThread();

    // Runs a client task on the loop and waits for it, at most kLimit.
    template <class T>
    T run(asio::awaitable<T> task) {
        auto result = asio::co_spawn(ioc, std::move(task), asio::use_future);
        if (result.wait_for(kLimit) != std::future_status::ready) {
            ioc.stop();  // the task must not go on with the test's objects gone
            throw std::runtime_error("client task timed out");
        }
        return result.get();
    }

    asio::io_context ioc;
    LoopbackBroker broker;

private:
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread thread_;
};

// The waits the tests run most are compiled once, with the client.
extern template Response BrokerOnThread::run<Response>(asio::awaitable<Response>);
extern template std::string BrokerOnThread::run<std::string>(asio::awaitable<std::string>);
extern template bool BrokerOnThread::run<bool>(asio::awaitable<bool>);
extern template asio::awaitable<Response> exchange<TlsStream>(TlsStream&, http::verb, std::string,
                                                              std::string, Headers);

}  // namespace broker::testing
