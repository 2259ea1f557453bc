#include "net/server_time_probe.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>

#include "net/http.h"
#include "net/response.h"
#include "net/time_server.h"
#include "platform/main_loop.h"

namespace fc {
namespace {

// The time text of an answer, or the failure.
Result<std::optional<std::string>> serverTimeOf(const HttpResponse& response) {
    auto envelope = decodeResponse<std::string>(response, false);
    if (!envelope) return envelope.error();
    return envelope->data;
}

}  // namespace

HttpRequest serverTimeRequest(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    r.method = HttpMethod::post;
    r.encoding = ParameterEncoding::url;
    r.withToken = false;
    r.timeout = kServerTimeTimeout;
    return r;
}

boost::asio::awaitable<Result<bool>> syncServerTime(std::string url) {
    HttpResponse response = co_await Http::sendAsync(serverTimeRequest(std::move(url)));
    auto time = serverTimeOf(response);
    if (!time) co_return time.error();
    if (!*time) co_return false;
    co_return TimeServer::shared().update(**time);
}

void probeServers(std::vector<std::string> urls,
                  std::function<void(std::optional<std::size_t>)> completion) {
    struct Probe {
        std::function<void(std::optional<std::size_t>)> completion;
        std::vector<HttpRequestHandle> handles;
        std::size_t pending = 0;
        bool done = false;

        void finish(std::optional<std::size_t> winner) {
            done = true;
            for (const auto& h : handles) h.cancel();
            auto c = std::move(completion);
            if (c) c(winner);
        }
    };
    auto probe = std::make_shared<Probe>();
    probe->completion = std::move(completion);
    probe->pending = urls.size();
    if (urls.empty()) {
        platform::MainLoop::shared().post([probe] { probe->finish(std::nullopt); });
        return;
    }
    for (std::size_t i = 0; i < urls.size(); ++i) {
        probe->handles.push_back(
            Http::send(serverTimeRequest(urls[i]), [probe, i](HttpResponse response) {
                --probe->pending;
                if (probe->done) return;
                auto time = serverTimeOf(response);
                if (time && *time && TimeServer::shared().update(**time)) {
                    probe->finish(i);
                } else if (probe->pending == 0) {
                    probe->finish(std::nullopt);
                }
            }));
    }
}

boost::asio::awaitable<std::optional<std::size_t>> probeServersAsync(
    std::vector<std::string> urls) {
    std::optional<std::size_t> winner =
        co_await boost::asio::async_initiate<decltype(boost::asio::use_awaitable),
                                             void(std::optional<std::size_t>)>(
            [](auto handler, std::vector<std::string> urls) {
                auto held = std::make_shared<decltype(handler)>(std::move(handler));
                probeServers(std::move(urls), [held](std::optional<std::size_t> winner) {
                    std::move (*held)(winner);
                });
            },
            boost::asio::use_awaitable, std::move(urls));
    co_return winner;
}

}  // namespace fc
