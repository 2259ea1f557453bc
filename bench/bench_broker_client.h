// A client of the demo broker in the benchmark's own process: its login over HTTP and the trade
// WebSocket it then sends orders on (market orders in pairs: an opening buy, then the sell that
// closes it, so that the account holds at most one lot).
#pragma once

#include <unistd.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "base/base64.h"
#include "broker/demo_broker.h"
#include "support/beast_client.h"
#include "support/captcha_reader.h"

namespace bench {

inline std::string orderText(long serial) {
    namespace json = boost::json;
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

// The answer to an order ("RT-n"): its serial number, and its error code (0 when carried out).
struct OrderAnswer {
    long serial = -1;  // -1: a push or another answer
    int errorCode = 0;
};

inline OrderAnswer orderAnswer(const std::string& frame) {
    std::string plain;
    if (!fc::base64DecodeInto(frame, plain)) return {};
    const auto at = plain.find("\"serialNum\":\"RT-");
    if (at == std::string::npos) return {};
    OrderAnswer a;
    a.serial = std::atol(plain.c_str() + at + 16);
    constexpr std::string_view kError = "\"errorCode\":";
    if (const auto e = plain.find(kError, at); e != std::string::npos)
        a.errorCode = std::atoi(plain.c_str() + e + kError.size());
    return a;
}

inline boost::asio::awaitable<std::unique_ptr<broker::testing::PlainWs>> logIn(
    unsigned short port, const std::string& name, const std::string& password) {
    namespace http = broker::testing::http;
    namespace json = boost::json;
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

// The demo broker on a thread of its own at a trading morning whose clock stands, so that only
// orders move it, with a state file in a scratch folder named after `name` or in memory; and a
// thread for the client's coroutines. Both threads stop, and the folder goes, with it.
class BrokerOnThreads {
public:
    BrokerOnThreads(const std::string& name, bool withState)
        : folder_(std::filesystem::temp_directory_path() /
                  (name + "-" + std::to_string(::getpid()))) {
        using namespace std::chrono;
        std::filesystem::create_directories(folder_);
        broker::DemoOptions options;
        options.start = broker::marketTime(broker::SysDays(year(2026) / December / 15), 10 * 60);
        options.manualClock = true;
        options.passwordIterations = 1000;
        options.record = false;
        if (withState) options.statePath = (folder_ / "state.sqlite3").string();
        demo = std::make_unique<broker::DemoBroker>(brokerIoc_, options);
        brokerThread_ = std::thread([this] { brokerIoc_.run(); });
        clientThread_ = std::thread([this] { clientIoc.run(); });
    }

    ~BrokerOnThreads() {
        clientWork_.reset();
        clientIoc.stop();
        clientThread_.join();
        demo.reset();
        brokerWork_.reset();
        brokerIoc_.stop();
        brokerThread_.join();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    BrokerOnThreads(const BrokerOnThreads&) = delete;
    BrokerOnThreads& operator=(const BrokerOnThreads&) = delete;

private:
    std::filesystem::path folder_;
    boost::asio::io_context brokerIoc_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> brokerWork_ =
        boost::asio::make_work_guard(brokerIoc_);

public:
    boost::asio::io_context clientIoc;
    std::unique_ptr<broker::DemoBroker> demo;

private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> clientWork_ =
        boost::asio::make_work_guard(clientIoc);
    std::thread brokerThread_;
    std::thread clientThread_;
};

}  // namespace bench
