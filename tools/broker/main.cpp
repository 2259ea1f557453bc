// fc-broker: the demo broker on this machine.
//
//   fc-broker [--port N] [--tls] [--seed N] [--start-at-open] [--speed X]
//             [--state FILE] [--help]
//
// Prints the configuration URL, the pass phrase setting (only a fresh one: a pass phrase given in
// FC_CONFIG_PASSPHRASE stays where it came from), the CA file (with --tls) and the demo accounts,
// and runs until SIGINT or SIGTERM. SIGUSR1 asks the logged-in clients to reload their code tables.
// With --tls the certificate and its key are kept in the current folder.
#include <sys/resource.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "broker/accounts.h"
#include "broker/demo_broker.h"
#include "broker/self_signed.h"

namespace {

struct Args {
    broker::DemoOptions options;
    bool ok = true;
};

constexpr const char* kUsage =
    "usage: fc-broker [--port N] [--tls] [--seed N] [--start-at-open] [--speed X] [--state FILE]\n"
    "                 [--help]\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

int help() {
    std::cout << kUsage << R"(
A futures broker on 127.0.0.1 for the app: the encrypted broker list, REST, the market and trade
sockets and the run-log upload on one port.

  --port N      listen on port N (default: a free port)
  --tls         https and wss; the certificate, its authority file (fc-broker-ca.pem) and its
                key (fc-broker-key.pem, owner only) are kept in the current folder and reused,
                so a running app trusts the broker after a restart (renewed when expired)
  --seed N      the seed of the simulated market (default 1)
  --start-at-open
                the market starts at the next opening of the commodity futures' sessions
                (at once while they trade) and runs from there; the app sets its clock from
                the broker's when it starts, so its charts and trading hours follow the market
  --speed X     the market clock runs X times faster (a plain decimal from 1/3600 to 3600;
                default 1); the broker's time tells the app the rate, and the app's clock
                keeps the market's pace from its start on
  --state FILE  keep accounts, logins, ledgers, messages and uploaded logs (FILE.uploads/)
                across restarts; a restarted market goes on at the time it would have
                reached at its speed while the broker was down
  --help        this text

Market: the exchanges' trading hours in China Standard Time; quotes stand still while a market
  is closed; the months of a product are priced close together; history of time lines, K-lines
  and the trading calendar.
Back office: orders with their states (filled and cancelled orders stay listed for the trading
  day), stop-loss and take-profit orders with trailing stops, stops made from opening orders
  with points, condition orders that honour their open/close and control choices; statements
  and messages seeded for every account; logins and captchas expire in real time.
Log upload: POST <log address>/uploadBehaviorLog, multipart/form-data with platformName,
  loginName and a ZIP file of at most 20 MiB, for a logged-in account, from an address its
  login was made or used from.

Prints FC_CONFIG_URL, FC_CONFIG_PASSPHRASE (from the environment, or a fresh one) and with
--tls FC_TRUSTED_CA_FILE, then the demo accounts. SIGUSR1: clients reload their code tables.
)";
    return 0;
}

template <class T>
std::optional<T> number(const char* text) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (!end || *end || text[0] == '-') return std::nullopt;
    return T(v);
}

// As many open files as the system lets this process have: each connection takes one.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    raiseOpenFileLimit();
    broker::DemoOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            return help();
        } else if (arg == "--tls") {
            options.tls = true;
        } else if (arg == "--port" && hasValue) {
            auto v = number<unsigned long long>(argv[++i]);
            if (!v || *v > 65535) return usage();
            options.port = static_cast<unsigned short>(*v);
        } else if (arg == "--seed" && hasValue) {
            auto v = number<unsigned long long>(argv[++i]);
            if (!v) return usage();
            options.seed = *v;
        } else if (arg == "--start-at-open") {
            options.startAtOpening = true;
        } else if (arg == "--speed" && hasValue) {
            const auto v = broker::parseSpeed(argv[++i]);
            if (!v) {
                std::cerr << "fc-broker: " << broker::kSpeedTaken << "\n";
                return 2;
            }
            options.speed = *v;
        } else if (arg == "--state" && hasValue) {
            options.statePath = argv[++i];
        } else {
            return usage();
        }
    }
    // The pass phrase of the configuration file: from the environment, or a fresh one.
    const char* givenPhrase = std::getenv("FC_CONFIG_PASSPHRASE");
    const bool phraseGiven = givenPhrase && *givenPhrase;
    options.passPhrase = phraseGiven ? std::string(givenPhrase) : broker::randomHex(16);

    // A long-running broker keeps no recording of what it received; its identity stays in the
    // folder it runs in.
    options.record = false;
    if (options.tls) options.folder = std::filesystem::current_path().string();

    boost::asio::io_context ioc;
    auto guard = boost::asio::make_work_guard(ioc);
    std::optional<broker::DemoBroker> demo;
    try {
        demo.emplace(ioc, options);
    } catch (const std::exception& e) {
        std::cerr << "fc-broker: " << e.what() << "\n";
        return 1;
    }
    auto& transport = demo->transport();
    std::cout << "fc-broker listening on " << transport.httpBase() << "\n";
    std::cout << "FC_CONFIG_URL=" << transport.configUrl() << "\n";
    // A given pass phrase is never echoed: the output often goes to a log file.
    if (phraseGiven) {
        std::cout << "FC_CONFIG_PASSPHRASE: the one given in the environment\n";
    } else {
        std::cout << "FC_CONFIG_PASSPHRASE=" << options.passPhrase << "\n";
    }
    if (options.tls) {
        const auto caFile = std::filesystem::path(options.folder) / broker::kCaFileName;
        std::cout << "FC_TRUSTED_CA_FILE=" << caFile.string() << "\n";
    }
    const auto accounts = demo->engine().demoAccounts();
    if (accounts.empty()) {
        std::cout << "demo accounts: kept in " << options.statePath
                  << " (passwords as printed when it was made)\n";
    }
    for (const auto& a : accounts) {
        std::cout << "demo account: " << a.loginName << " / " << a.password << "\n";
    }
    std::cout.flush();

    // SIGUSR1: tell the logged-in clients to reload their code tables (the 7000 push).
    boost::asio::signal_set reload(ioc, SIGUSR1);
    std::function<void()> waitReload = [&] {
        reload.async_wait([&](const boost::system::error_code& ec, int) {
            if (ec || !demo) return;
            demo->requestReload();
            waitReload();
        });
    };
    waitReload();
    boost::asio::signal_set signals(ioc, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) {
        reload.cancel();
        demo.reset();
        guard.reset();
        ioc.stop();
    });
    ioc.run();
    return 0;
}
