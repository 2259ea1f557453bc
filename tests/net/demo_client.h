#pragma once

// The client side of the end-to-end tests against the demo broker: the broker on a thread of its
// own with a clock the test moves (support/demo_broker_thread.h), and small blocking forms of the
// client's REST calls. Every
// test goes through these helpers, so a change of the client's call signatures touches only this
// file.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "broker/demo_broker.h"
#include "broker_fixture.h"
#include "model/user_info.h"
#include "net/api.h"
#include "net/http.h"
#include "net/response.h"
#include "support/captcha_reader.h"
#include "support/demo_broker_thread.h"

namespace fc::testing {

// An operation's answer, decoded; nothing when no envelope arrived in time.
template <class T>
std::optional<ResponseModel<T>> callAPI(API api, boost::json::object parameters = {},
                                        bool withToken = true) {
    std::optional<Result<ResponseModel<T>>> result;
    Http::requestAPI(api, HttpMethod::post, std::move(parameters), ParameterEncoding::json,
                     withToken, [&](HttpResponse r) { result = decodeResponse<T>(r); });
    if (!waitUntil([&] { return result.has_value(); }) || !*result) return std::nullopt;
    return std::move(**result);
}

template <class T>
std::optional<ResponseModel<T>> callData(DataAPI api, boost::json::object parameters = {}) {
    std::optional<Result<ResponseModel<T>>> result;
    Http::requestDataAPI(api, HttpMethod::get, std::move(parameters), ParameterEncoding::url, false,
                         [&](HttpResponse r) { result = decodeResponse<T>(r); });
    if (!waitUntil([&] { return result.has_value(); }) || !*result) return std::nullopt;
    return std::move(**result);
}

struct CaptchaAnswer {
    std::string imageId;
    std::string imageCode;
    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("imageId", &CaptchaAnswer::imageId),
                      flex("imageCode", &CaptchaAnswer::imageCode));
    }
};

// Sends a request of its own and waits for the broker's answer, so that a request the client sent
// before it has reached the broker: what a "sends nothing" check waits for. False when no answer
// came.
inline bool brokerBarrier() {
    return callAPI<CaptchaAnswer>(API::captcha, {}, false).has_value();
}

// Logs in as the login form does: a captcha, then "/appLogin" with the code read from its
// picture. On success the user becomes Env's user (unless it is another device's login); the
// envelope either way.
inline std::optional<ResponseModel<UserInfo>> loginWithCaptcha(const std::string& loginName,
                                                               const std::string& password,
                                                               bool becomeUser = true) {
    auto captcha = callAPI<CaptchaAnswer>(API::captcha, {}, false);
    if (!captcha || !captcha->data) return std::nullopt;
    const std::string code = broker::testing::readCaptcha(captcha->data->imageCode);
    auto answer = callAPI<UserInfo>(API::login,
                                    {{"loginName", loginName},
                                     {"loginSource", "APP"},
                                     {"password", password},
                                     {"imageId", captcha->data->imageId},
                                     {"imageCode", code}},
                                    false);
    if (becomeUser && answer && answer->errorCode == 0 && answer->data)
        Env::setUserInfo(std::make_shared<UserInfo>(*answer->data));
    return answer;
}

}  // namespace fc::testing
