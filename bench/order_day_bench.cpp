// A trading day of orders on one account: a client logged in on the demo broker in this process,
// over real loopback sockets, sends market orders one at a time (an opening buy, then its closing
// sell) until the day holds 20,000 of them, in memory and with a state file. Reports the round
// trip of the first and of the last thousand orders and at every tenth of the way, and the heap
// the day's records take per order. Every order must be carried out and answered: a refused or
// unanswered order fails the program.
//
//   order_day_bench [orders]   (default 20000)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bench_broker_client.h"
#include "broker/demo_broker.h"

namespace {

namespace asio = boost::asio;
using namespace std::chrono;
using namespace std::chrono_literals;
using broker::testing::PlainWs;

// How long an order may go unanswered before the day is given up.
constexpr auto kAnswerLimit = 30s;

struct Day {
    std::vector<double> trips;  // ms, by order
    long refused = 0;
    std::string firstRefusal;
};

// Sends `count` orders one at a time and times each until its answer.
asio::awaitable<Day> orders(PlainWs& ws, long& serial, long count) {
    Day day;
    day.trips.reserve(std::size_t(count));
    for (long n = 0; n < count; ++n) {
        const long mine = serial++;
        const auto sent = steady_clock::now();
        co_await ws.send(bench::orderText(mine));
        for (;;) {
            const bench::OrderAnswer a = bench::orderAnswer(co_await ws.read());
            if (a.serial != mine) continue;
            day.trips.push_back(duration<double, std::milli>(steady_clock::now() - sent).count());
            if (a.errorCode != 0 && day.refused++ == 0)
                day.firstRefusal =
                    "order " + std::to_string(n + 1) + ": error " + std::to_string(a.errorCode);
            break;
        }
    }
    co_return day;
}

double mean(const std::vector<double>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += v[i];
    return to > from ? sum / double(to - from) : 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// One broker (with a state file or not) and a day of `count` orders on it; false when an order
// was refused or not answered.
bool measure(bool withState, long count) {
    bench::BrokerOnThreads threads("order_day_bench", withState);
    broker::DemoBroker* demo = threads.demo.get();
    asio::io_context& clientIoc = threads.clientIoc;
    const auto account = demo->engine().demoAccounts().at(0);
    const char* state = withState ? "with a state file" : "in memory";
    auto run = [&](auto task) {
        auto done = asio::co_spawn(clientIoc, std::move(task), asio::use_future);
        if (done.wait_for(kAnswerLimit + seconds(count / 100)) != std::future_status::ready) {
            std::fprintf(stderr, "order_day_bench: %s: the orders were not all answered\n", state);
            std::fflush(stdout);
            std::_Exit(1);
        }
        return done.get();
    };
    std::unique_ptr<PlainWs> ws =
        run(bench::logIn(demo->transport().port(), account.loginName, account.password));
    long serial = 0;
    const std::size_t heapBefore = heapInUse();
    const Day day = run(orders(*ws, serial, count));
    const std::size_t heapAfter = heapInUse();

    const std::size_t n = day.trips.size(), ends = std::min<std::size_t>(1000, n / 4);
    const auto at = [&](std::size_t from, std::size_t to) {
        return median(std::vector<double>(day.trips.begin() + std::ptrdiff_t(from),
                                          day.trips.begin() + std::ptrdiff_t(to)));
    };
    const double first = at(0, ends), last = at(n - ends, n);
    std::printf(
        "%-18s orders 1-%zu: p50 %.3f ms mean %.3f ms | orders %zu-%zu: p50 %.3f ms "
        "mean %.3f ms | last/first %.2f | heap %.2f KB per order\n",
        state, ends, first, mean(day.trips, 0, ends), n - ends + 1, n, last,
        mean(day.trips, n - ends, n), first > 0 ? last / first : 0,
        double(heapAfter - std::min(heapAfter, heapBefore)) / double(count) / 1024);
    std::printf("%-18s p50 by tenth of the day (ms):", state);
    for (int tenth = 0; tenth < 10; ++tenth)
        std::printf(" %.3f", at(n * std::size_t(tenth) / 10, n * std::size_t(tenth + 1) / 10));
    std::printf("\n");
    std::fflush(stdout);

    ws.reset();
    if (day.refused > 0) {
        std::fprintf(stderr, "order_day_bench: %s: %ld orders refused (first: %s)\n", state,
                     day.refused, day.firstRefusal.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::max(40L, std::atol(argv[1])) : 20000;
    const bool inMemory = measure(false, count);
    const bool withState = measure(true, count);
    return inMemory && withState ? 0 : 1;
}
