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

#include "bench_broker_client.h"
#include "broker/demo_broker.h"

namespace {

namespace asio = boost::asio;
namespace json = boost::json;
using namespace std::chrono;
using namespace std::chrono_literals;
using broker::testing::PlainWs;

struct Figures {
    double ordersPerSecond = 0, p50 = 0, p99 = 0, mean = 0;
    long refused = 0;
};

// Sends `count` orders keeping `inFlight` unanswered at a time (all of them at once when it is
// as large as `count`).
asio::awaitable<Figures> roundTrips(PlainWs& ws, long& serial, long count, long inFlight) {
    Figures f;
    std::map<long, steady_clock::time_point> sent;
    std::vector<double> trips;
    trips.reserve(std::size_t(count));
    long next = 0, done = 0;
    const auto start = steady_clock::now();
    while (next < std::min(inFlight, count)) {
        sent[serial] = steady_clock::now();
        co_await ws.send(bench::orderText(serial++));
        ++next;
    }
    while (done < count) {
        const std::string frame = co_await ws.read();
        const bench::OrderAnswer answer = bench::orderAnswer(frame);
        auto it = sent.find(answer.serial);
        if (it == sent.end()) continue;
        trips.push_back(duration<double, std::milli>(steady_clock::now() - it->second).count());
        sent.erase(it);
        if (answer.errorCode != 0) ++f.refused;
        ++done;
        if (next < count) {
            sent[serial] = steady_clock::now();
            co_await ws.send(bench::orderText(serial++));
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

// One broker (with a state file or not) and a client on it: the round trips with one and eight
// in flight, and a burst of a thousand. The number of orders the broker refused (then the
// figures measure refusals, not orders).
long measure(bool withState, long orders) {
    bench::BrokerOnThreads threads("order_round_trip_bench", withState);
    broker::DemoBroker* demo = threads.demo.get();
    asio::io_context& clientIoc = threads.clientIoc;
    const auto account = demo->engine().demoAccounts().at(0);
    auto run = [&](auto task) {
        return asio::co_spawn(clientIoc, std::move(task), asio::use_future).get();
    };
    std::unique_ptr<PlainWs> ws =
        run(bench::logIn(demo->transport().port(), account.loginName, account.password));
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
