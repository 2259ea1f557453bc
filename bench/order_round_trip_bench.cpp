// The order round trip: a client logged in on the demo broker in this process, over real
// loopback sockets, sends market orders (an opening buy, then its closing sell) on the trade
// WebSocket and reads the answers and pushes. Measured with one order in flight and with eight,
// without a state file and with one; and a burst: a thousand orders sent at once, answered in
// how long. The broker runs on a thread of its own, the client on another.
//
//   order_round_trip_bench [orders]   (default 3000 orders per measurement)
#include <unistd.h>

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/base64.h"
#include "broker/demo_broker.h"
#include "support/beast_client.h"
#include "support/captcha_reader.h"

namespace {

namespace asio = boost::asio;
namespace json = boost::json;
using namespace std::chrono;
using namespace std::chrono_literals;
using broker::testing::PlainWs;

std::string orderText(long serial) {
    // Orders go in pairs: an opening buy, then the sell that closes it.
    const int offset = serial % 2 == 0 ? 1 : 2;
    json::object data{{"contractId", "rb2702"},
                      {"direction", offset == 1 ? "B" : "S"},
                      {"openOffset", offset},
                      {"price", "0"},
                      {"volume", 1},
                      {"priceType", "M"},
                      {"stopProfitLoss", 0},
                      {"stopLossPoint", 0},
                      {"stopProfitPoint", 0},
                      {"userId", ""}};
    return json::serialize(json::object{
        {"code", "2500"}, {"serialNum", "RT-" + std::to_string(serial)}, {"data", data}});
}

// The serial number of an order's answer ("RT-n"); -1 for a push or another answer.
long answeredSerial(const std::string& frame) {
    std::string plain;
    if (!fc::base64DecodeInto(frame, plain)) return -1;
    const auto at = plain.find("\"serialNum\":\"RT-");
    if (at == std::string::npos) return -1;
    return std::atol(plain.c_str() + at + 16);
}

// Whether an order's answer refused it: a non-zero errorCode, or no readable answer.
bool refusedOrder(const std::string& frame) {
    std::string plain;
    if (!fc::base64DecodeInto(frame, plain)) return true;
    boost::system::error_code ec;
    const json::value answer = json::parse(plain, ec);
    if (ec || !answer.is_object()) return true;
    const auto* code = answer.as_object().if_contains("errorCode");
    return code && !(code->is_int64() && code->as_int64() == 0);
}

struct Figures {
    double ordersPerSecond = 0, p50 = 0, p99 = 0, mean = 0;
    long refused = 0;
};

// Sends `count` orders keeping `inFlight` unanswered at a time (all of them at once when it is
// as large as `count`).
asio::awaitable<Figures> roundTrips(PlainWs& ws, long& serial, long count, long inFlight) {
    std::map<long, steady_clock::time_point> sent;
    std::vector<double> trips;
    trips.reserve(std::size_t(count));
    Figures f;
    long next = 0, done = 0;
    const auto start = steady_clock::now();
    while (next < std::min(inFlight, count)) {
        sent[serial] = steady_clock::now();
        co_await ws.send(orderText(serial++));
        ++next;
    }
    while (done < count) {
        const std::string frame = co_await ws.read();
        const long s = answeredSerial(frame);
        auto it = sent.find(s);
        if (it == sent.end()) continue;
        trips.push_back(duration<double, std::milli>(steady_clock::now() - it->second).count());
        sent.erase(it);
        if (refusedOrder(frame)) ++f.refused;
        ++done;
        if (next < count) {
            sent[serial] = steady_clock::now();
            co_await ws.send(orderText(serial++));
            ++next;
        }
    }
    const double wall = duration<double>(steady_clock::now() - start).count();
    std::sort(trips.begin(), trips.end());
    f.ordersPerSecond = double(count) / wall;
    f.p50 = trips[trips.size() / 2];
    f.p99 = trips[std::min(trips.size() - 1, trips.size() * 99 / 100)];
    double sum = 0;
    for (double t : trips) sum += t;
    f.mean = sum / double(trips.size());
    co_return f;
}

asio::awaitable<std::unique_ptr<PlainWs>> logIn(unsigned short port, const std::string& name,
                                                const std::string& password) {
    namespace http = broker::testing::http;
    auto captcha =
        co_await broker::testing::request(port, http::verb::post, "/getCaptchaImageCode");
    const json::value c = broker::testing::unwrapJson(captcha.body()).at("data");
    const std::string body = json::serialize(json::object{
        {"loginName", name},
        {"password", password},
        {"imageId", c.at("imageId")},
        {"imageCode", broker::testing::readCaptcha(std::string(c.at("imageCode").as_string()))}});
    auto login = co_await broker::testing::request(port, http::verb::post, "/appLogin", body);
    const std::string token(
        broker::testing::unwrapJson(login.body()).at("data").at("token").as_string());
    co_return co_await broker::testing::openWs(port, "/webSocket?token=" + token);
}

// One broker (with a state file or not) and a client on it: the round trips with one and eight
// in flight, and a burst of a thousand. The number of orders the broker refused (then the
// figures measure refusals, not orders).
long measure(bool withState, long orders) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("order_round_trip_bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    broker::DemoOptions options;
    // A trading morning; the clock stands, so that only orders move the broker.
    options.start = broker::marketTime(broker::SysDays(year(2026) / December / 15), 10 * 60);
    options.manualClock = true;
    options.passwordIterations = 1000;
    options.record = false;
    if (withState) options.statePath = (folder / "state.sqlite3").string();

    asio::io_context brokerIoc;
    auto brokerWork = asio::make_work_guard(brokerIoc);
    auto demo = std::make_unique<broker::DemoBroker>(brokerIoc, options);
    std::thread brokerThread([&] { brokerIoc.run(); });
    const auto account = demo->engine().demoAccounts().at(0);

    asio::io_context clientIoc;
    auto clientWork = asio::make_work_guard(clientIoc);
    std::thread clientThread([&] { clientIoc.run(); });
    auto run = [&](auto task) {
        return asio::co_spawn(clientIoc, std::move(task), asio::use_future).get();
    };
    std::unique_ptr<PlainWs> ws =
        run(logIn(demo->transport().port(), account.loginName, account.password));
    long serial = 0;
    long refused = run(roundTrips(*ws, serial, 200, 1)).refused;  // warm-up
    const char* state = withState ? "with a state file" : "in memory";
    for (long inFlight : {1L, 8L}) {
        const Figures f = run(roundTrips(*ws, serial, orders, inFlight));
        refused += f.refused;
        std::printf(
            "%-18s %ld in flight: %8.0f orders/s  round trip ms: mean %.3f  p50 %.3f  "
            "p99 %.3f\n",
            state, inFlight, f.ordersPerSecond, f.mean, f.p50, f.p99);
    }
    const Figures burst = run(roundTrips(*ws, serial, 1000, 1000));
    refused += burst.refused;
    std::printf("%-18s burst of 1000:  %8.0f orders/s  (last answer after %.1f ms)\n", state,
                burst.ordersPerSecond, 1000.0 / burst.ordersPerSecond * 1000);
    std::fflush(stdout);

    ws.reset();
    clientWork.reset();
    clientIoc.stop();
    clientThread.join();
    demo.reset();
    brokerWork.reset();
    brokerIoc.stop();
    brokerThread.join();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (refused > 0) std::printf("%-18s %ld orders refused\n", state, refused);
    return refused;
}

}  // namespace

int main(int argc, char** argv) {
    const long orders = argc > 1 ? std::max(10L, std::atol(argv[1])) : 3000;
    // The exit status tells whether every order was carried out: a refused one fails the run.
    const long refused = measure(false, orders) + measure(true, orders);
    return refused == 0 ? 0 : 1;
}
