// A client of the demo broker in the benchmark's own process: its login over HTTP and the trade
// WebSocket it then sends orders on (market orders in pairs: an opening buy, then the sell that
// closes it, so that the account holds at most one lot).
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/base64.h"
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

}  // namespace bench
