// The demo broker under load on loopback: 500 contracts pushed at 2 quote frames per second to
// 50 connected clients, and 200 orders per second matched. The clients run in a process of their
// own (this program started again with --clients), so that their work does not slow the broker
// down. Reports the send lag of the quote frames as the broker sees it (from when a frame was
// due to when the socket took it), the lag the clients see (from when it was due to when they
// read it), and the CPU the broker's thread used.
//
//   broker_load_bench [seconds [clients]]   (default 10 s, 50 clients)
//
// The quote clients share one address and do not log in: the demo broker holds 64 such sockets
// from one address, so more clients than that measure fewer.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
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

constexpr int kContracts = 500;
int kClients = 50;
constexpr int kOrdersPerSecond = 200;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The market time of a quote frame: "time":"yyyy-MM-dd HH:mm:ss.SSS".
// The key comes early in the frame: the clients decode only its head, so that they keep up.
std::optional<broker::TimePoint> frameTime(const std::string& frame) {
    std::string plain;
    if (!fc::base64DecodeInto(
            std::string_view(frame).substr(0, std::min<std::size_t>(frame.size(), 1024) / 4 * 4),
            plain))
        return std::nullopt;
    auto at = plain.find("\"time\":\"");
    if (at == std::string::npos || at + 31 > plain.size()) {
        if (!fc::base64DecodeInto(frame, plain)) return std::nullopt;
        at = plain.find("\"time\":\"");
    }
    if (at == std::string::npos) return std::nullopt;
    const std::string text = plain.substr(at + 8, 23);
    auto seconds = broker::parseDateTime(text.substr(0, 19));
    if (!seconds) return std::nullopt;
    return *seconds + milliseconds(std::atoi(text.c_str() + 20));
}

std::string subscribeText(const std::string& codes) {
    return json::serialize(json::object{{"type", "7"}, {"data", codes}});
}

std::string loginBody(const std::string& name, const std::string& password,
                      const json::value& captcha) {
    json::object body;
    body["loginName"] = name;
    body["password"] = password;
    body["imageId"] = captcha.at("imageId");
    body["imageCode"] =
        broker::testing::readCaptcha(std::string(captcha.at("imageCode").as_string()));
    return json::serialize(body);
}

std::string orderText(long serial, const std::string& code, int offset) {
    json::object data;
    data["contractId"] = code;
    data["direction"] = offset == 1 ? "B" : "S";
    data["openOffset"] = offset;
    data["price"] = "0";
    data["volume"] = 1;
    data["priceType"] = "M";
    data["stopProfitLoss"] = 0;
    data["stopLossPoint"] = 0;
    data["stopProfitPoint"] = 0;
    data["userId"] = "";
    json::object order;
    order["code"] = "2500";
    order["serialNum"] = "BENCH-" + std::to_string(serial);
    order["data"] = std::move(data);
    return json::serialize(order);
}

struct Shared {
    unsigned short port = 0;
    std::string joined;
    std::vector<std::string> codes;
    steady_clock::time_point brokerStarted;
    broker::TimePoint marketStart;
    std::string loginName, password;
    std::mutex lagMutex;
    std::vector<double> lags;  // milliseconds
    std::atomic<bool> stop{false};
    std::atomic<long> frames{0}, ordersAnswered{0}, ordersFilled{0};
    std::atomic<int> ready{0};  // clients subscribed or logged in
};

// A market client subscribed to every contract, noting each quote's lag.
asio::awaitable<void> quoteClient(Shared& s) {
    auto ws = co_await broker::testing::openWs(s.port, "/socket/futures?clientType=APP");
    const std::string subscribe = subscribeText(s.joined);
    co_await ws->send(subscribe);
    ++s.ready;
    std::vector<double> mine;
    while (!s.stop) {
        const std::string frame = co_await ws->read();
        const auto received = steady_clock::now();
        if (auto t = frameTime(frame)) {
            const auto due = s.brokerStarted + (*t - s.marketStart);
            mine.push_back(duration<double, std::milli>(received - due).count());
            ++s.frames;
            if (mine.size() >= 100) {
                std::lock_guard lock(s.lagMutex);
                s.lags.insert(s.lags.end(), mine.begin(), mine.end());
                mine.clear();
            }
        }
    }
}

asio::awaitable<void> orderAnswers(Shared& s, std::shared_ptr<PlainWs> ws) {
    while (!s.stop) {
        const std::string frame = co_await ws->read();
        std::string plain;
        if (!fc::base64DecodeInto(frame, plain)) continue;
        if (plain.find("\"code\":\"2500\"") != std::string::npos) {
            ++s.ordersAnswered;
            if (plain.find("\"state\":3") != std::string::npos) ++s.ordersFilled;
        }
    }
}

// The order client: logs in, then sends pairs of an opening buy and a closing sell.
asio::awaitable<void> orderClient(Shared& s) {
    namespace http = broker::testing::http;
    const std::string captchaPath = "/getCaptchaImageCode";
    auto captcha = co_await broker::testing::request(s.port, http::verb::post, captchaPath);
    const json::value c = broker::testing::unwrapJson(captcha.body()).at("data");
    const std::string body = loginBody(s.loginName, s.password, c);
    const std::string loginPath = "/appLogin";
    auto login = co_await broker::testing::request(s.port, http::verb::post, loginPath, body);
    const std::string token(
        broker::testing::unwrapJson(login.body()).at("data").at("token").as_string());
    const std::string target = "/webSocket?token=" + token;
    std::shared_ptr<PlainWs> ws = co_await broker::testing::openWs(s.port, target);
    ++s.ready;
    auto executor = co_await asio::this_coro::executor;
    asio::co_spawn(executor, orderAnswers(s, ws), asio::detached);
    asio::steady_timer timer(executor);
    auto next = steady_clock::now();
    long serial = 0;
    while (!s.stop) {
        next += microseconds(1000000 / kOrdersPerSecond) * 2;
        timer.expires_at(next);
        co_await timer.async_wait(asio::use_awaitable);
        const std::string code = s.codes[std::size_t(serial / 2) % 40];
        for (int offset = 1; offset <= 2; ++offset) {
            const std::string order = orderText(++serial, code, offset);
            co_await ws->send(order);
        }
    }
}

struct Figures {
    long frames = 0, orders = 0, filled = 0, allFrames = 0;  // the last since the start
    double p50 = 0, p99 = 0, max = 0;
};

// The client side: the quote clients and the order client, for `seconds` once they are all
// connected. Prints "ready" when it starts counting, and at the end its figures on one line.
int runClients(int argc, char** argv) {
    if (argc < 10) return 2;
    Shared shared;
    shared.port = static_cast<unsigned short>(std::atoi(argv[2]));
    const int seconds = std::max(1, std::atoi(argv[3]));
    kClients = std::max(1, std::atoi(argv[4]));
    shared.loginName = argv[5];
    shared.password = argv[6];
    shared.brokerStarted = steady_clock::time_point(nanoseconds(std::atoll(argv[7])));
    shared.marketStart = broker::TimePoint(milliseconds(std::atoll(argv[8])));
    shared.joined = argv[9];
    for (std::size_t start = 0; start < shared.joined.size();) {
        const auto end = std::min(shared.joined.find(',', start), shared.joined.size());
        shared.codes.push_back(shared.joined.substr(start, end - start));
        start = end + 1;
    }
    asio::io_context clientIoc;
    auto clientWork = asio::make_work_guard(clientIoc);
    for (int i = 0; i < kClients; ++i)
        asio::co_spawn(clientIoc, quoteClient(shared), asio::detached);
    asio::co_spawn(clientIoc, orderClient(shared), asio::detached);
    std::vector<std::thread> clientThreads;
    for (int i = 0; i < 4; ++i) clientThreads.emplace_back([&] { clientIoc.run(); });

    // Every client connected and subscribed (or logged in), and a second to settle; then the
    // broker side starts its count when it reads "ready".
    const auto limit = steady_clock::now() + 60s;
    while (shared.ready < kClients + 1 && steady_clock::now() < limit)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(1s);
    std::printf("ready\n");
    std::fflush(stdout);
    const long framesStart = shared.frames, ordersStart = shared.ordersAnswered;
    {
        std::lock_guard lock(shared.lagMutex);
        shared.lags.clear();
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // On a machine too busy to show any quote or fill in that time, wait (a minute at most)
    // until the load has shown both: the run tells whether it works, never how fast it is.
    const auto shown = steady_clock::now() + 60s;
    while ((shared.frames == 0 || shared.ordersFilled == 0) && steady_clock::now() < shown)
        std::this_thread::sleep_for(10ms);
    Figures f;
    f.frames = shared.frames - framesStart;
    f.orders = shared.ordersAnswered - ordersStart;
    f.filled = shared.ordersFilled;
    std::vector<double> all;
    {
        std::lock_guard lock(shared.lagMutex);
        all = shared.lags;
    }
    shared.stop = true;
    std::sort(all.begin(), all.end());
    auto pct = [&](double q) {
        return all.empty() ? 0.0
                           : all[std::min(all.size() - 1, std::size_t(q * double(all.size())))];
    };
    std::printf("%ld %ld %ld %.3f %.3f %.3f %ld\n", f.frames, f.orders, f.filled, pct(0.5),
                pct(0.99), all.empty() ? 0.0 : all.back(), long(shared.frames));
    std::fflush(stdout);
    // The sockets are left to the end of the process: a client blocked in a read has no other
    // way out.
    std::_Exit(0);
}

// This program started again as the client side, its output read through a pipe.
struct ClientProcess {
    pid_t pid = -1;
    FILE* out = nullptr;

    explicit ClientProcess(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execv("/proc/self/exe", argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    ~ClientProcess() {
        if (out) fclose(out);
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
    }
    // Whether it said it is counting.
    bool ready() {
        char line[64];
        return out && std::fgets(line, sizeof line, out) && std::string_view(line) == "ready\n";
    }
    std::optional<Figures> figures() {
        Figures f;
        if (!out || std::fscanf(out, "%ld %ld %ld %lf %lf %lf %ld", &f.frames, &f.orders, &f.filled,
                                &f.p50, &f.p99, &f.max, &f.allFrames) != 7)
            return std::nullopt;
        return f;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--clients") return runClients(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (argc > 2) kClients = std::max(1, std::atoi(argv[2]));
    broker::DemoOptions options;
    options.start = broker::marketTime(broker::SysDays(year(2026) / December / 15), 9 * 60 + 1);
    options.passwordIterations = 1000;
    options.frameInterval = 500ms;

    asio::io_context brokerIoc;
    auto brokerWork = asio::make_work_guard(brokerIoc);
    broker::DemoBroker demo(brokerIoc, options);
    // The market starts when the broker is ready: a frame of market time t is due then + (t -
    // start).
    const auto brokerStarted = steady_clock::now();
    std::thread brokerThread([&] { brokerIoc.run(); });
    const unsigned short port = demo.transport().port();

    auto codes = demo.engine().contractCodes();
    codes.resize(std::min<std::size_t>(codes.size(), kContracts));
    std::string joined;
    for (const auto& c : codes) joined += (joined.empty() ? "" : ",") + c;
    const auto demoUser = demo.engine().demoAccounts()[0];

    auto brokerCpu = [&] {
        std::promise<double> p;
        asio::post(brokerIoc, [&] { p.set_value(threadCpuSeconds()); });
        return p.get_future().get();
    };
    double cpuStart = 0, cpuEnd = 0;
    steady_clock::time_point measureStart, measureEnd;
    ClientProcess clientSide(
        {argv[0], "--clients", std::to_string(port), std::to_string(seconds),
         std::to_string(kClients), demoUser.loginName, demoUser.password,
         std::to_string(duration_cast<nanoseconds>(brokerStarted.time_since_epoch()).count()),
         std::to_string(duration_cast<milliseconds>(options.start.time_since_epoch()).count()),
         joined});
    // The broker's own count runs while the client side counts.
    const bool ready = clientSide.ready();
    cpuStart = brokerCpu();
    demo.transport().sendLag(true);
    measureStart = steady_clock::now();
    // The client process's figures; all zero (and `gave` false) when it gave none.
    const std::optional<Figures> answer = ready ? clientSide.figures() : std::nullopt;
    const bool gave = answer.has_value();
    const Figures clients = answer.value_or(Figures{});
    cpuEnd = brokerCpu();
    measureEnd = steady_clock::now();
    const auto lag = demo.transport().sendLag();
    const double wall = duration<double>(measureEnd - measureStart).count();
    const double cpu = (cpuEnd - cpuStart) / wall;
    asio::post(brokerIoc, [&] { brokerWork.reset(); });
    brokerIoc.stop();
    brokerThread.join();

    std::printf("broker load: %d contracts x 2 frames/s to %d clients, %d orders/s, %.1f s\n",
                int(codes.size()), kClients, kOrdersPerSecond, wall);
    std::printf("quote frames sent: %llu (%.0f/s)\n", static_cast<unsigned long long>(lag.frames),
                double(lag.frames) / wall);
    std::printf("send lag ms (broker: due to socket): p50 %.2f  p99 %.2f  max %.2f\n", lag.p50,
                lag.p99, lag.max);
    if (gave) {
        std::printf("receive lag ms (clients: due to read): p50 %.2f  p99 %.2f  max %.2f\n",
                    clients.p50, clients.p99, clients.max);
        std::printf("quote frames received: %ld (%.0f/s)\n", clients.frames,
                    double(clients.frames) / wall);
        std::printf("orders answered: %ld (%.0f/s), filled in total %ld\n", clients.orders,
                    double(clients.orders) / wall, clients.filled);
    } else {
        std::printf("the client process gave no figures\n");
    }
    std::printf("broker thread CPU: %.1f %% of one core\n", cpu * 100);
    const bool goal = lag.frames > 0 && lag.p99 < 50 && cpu < 1.0;
    std::printf("goal (send lag p99 under 50 ms with less than one core): %s\n",
                goal ? "met" : "missed");
    // The exit status tells only whether the load ran (quotes read, orders filled); the figures
    // are for reading.
    return gave && clients.allFrames > 0 && clients.filled > 0 ? 0 : 1;
}
