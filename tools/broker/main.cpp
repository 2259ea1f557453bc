// fc-broker: the demo broker on this machine.
//
//   fc-broker [--port N] [--tls] [--seed N] [--speed X] [--state FILE]
//
// Prints the configuration URL, the pass phrase setting (only a fresh one: a pass phrase given in
// FC_CONFIG_PASSPHRASE stays where it came from), the CA file (with --tls) and the demo accounts,
// and runs until SIGINT or SIGTERM. SIGUSR1 asks the logged-in clients to reload their code tables.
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

namespace {

struct Args {
    broker::DemoOptions options;
    bool ok = true;
};

int usage() {
    std::cerr << "usage: fc-broker [--port N] [--tls] [--seed N] [--speed X] [--state FILE]\n";
    return 2;
}

template <class T>
std::optional<T> number(const char* text) {
    char* end = nullptr;
    if constexpr (std::is_floating_point_v<T>) {
        const double v = std::strtod(text, &end);
        if (!end || *end || !(v > 0) || v > 10000) return std::nullopt;
        return T(v);
    } else {
        const unsigned long long v = std::strtoull(text, &end, 10);
        if (!end || *end || text[0] == '-') return std::nullopt;
        return T(v);
    }
}

}  // namespace

int main(int argc, char** argv) {
    broker::DemoOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--tls") {
            options.tls = true;
        } else if (arg == "--port" && hasValue) {
            auto v = number<unsigned long long>(argv[++i]);
            if (!v || *v > 65535) return usage();
            options.port = static_cast<unsigned short>(*v);
        } else if (arg == "--seed" && hasValue) {
            auto v = number<unsigned long long>(argv[++i]);
            if (!v) return usage();
            options.seed = *v;
        } else if (arg == "--speed" && hasValue) {
            auto v = number<double>(argv[++i]);
            if (!v) return usage();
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
        const std::string caFile = std::filesystem::absolute("fc-broker-ca.pem").string();
        std::ofstream(caFile) << transport.certificatePem();
        std::cout << "FC_TRUSTED_CA_FILE=" << caFile << "\n";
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
