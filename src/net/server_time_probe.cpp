#include "net/server_time_probe.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <memory>

#include "log/log.h"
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

// The rate at which the server's clock runs, when its answer names one ("clockRate": server
// seconds per second; the demo broker's market at a raised speed); the machine's rate otherwise.
double clockRateOf(const HttpResponse& response) {
    boost::system::error_code ec;
    const auto value = boost::json::parse(response->body, ec);
    const auto* envelope = ec ? nullptr : value.if_object();
    const auto* rate = envelope ? envelope->if_contains("clockRate") : nullptr;
    if (!rate) return 1;
    if (rate->is_number() && TimeServer::isUsableRate(rate->to_number<double>()))
        return rate->to_number<double>();
    Log::warn("Server clock rate ignored: " + boost::json::serialize(*rate));
    return 1;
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
    co_return TimeServer::shared().update(**time, clockRateOf(response));
}

boost::asio::awaitable<std::optional<std::size_t>> probeServersAsync(
    std::vector<std::string> urls) {
    // One server after another, never two at a time: the first in the list's order whose answer
    // carries a readable time wins, even when a later one would have answered sooner.
    for (std::size_t i = 0; i < urls.size(); ++i) {
        auto synced = co_await syncServerTime(urls[i]);
        if (!synced) {
            Log::error(synced.error().description());
            continue;
        }
        if (*synced) co_return i;
    }
    co_return std::nullopt;
}

void probeServers(std::vector<std::string> urls,
                  std::function<void(std::optional<std::size_t>)> completion) {
    boost::asio::co_spawn(platform::MainLoop::shared().context(),
                          probeServersAsync(std::move(urls)),
                          [completion = std::move(completion)](std::exception_ptr error,
                                                               std::optional<std::size_t> winner) {
                              if (completion) completion(error ? std::nullopt : winner);
                          });
}

}  // namespace fc
