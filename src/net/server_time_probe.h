#pragma once

// The server time probe: asks a server for its time ("/getServerTime", POST, 5 s
// time-out, no token) and stores it in TimeServer::shared(); the launch asks the configured
// servers one after another, in the configuration's order, and the first whose answer carries a
// readable time wins.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "net/http.h"

namespace fc {

inline constexpr std::chrono::seconds kServerTimeTimeout{5};

// The request of the probe: POST to `url`, no parameters, URL encoding, `safetyType` only.
HttpRequest serverTimeRequest(std::string url);

// TimeServer.sync: true when the answer's data was a readable time and is now stored; false
// when the envelope had no data or an unreadable one (nothing stored); fails on a transport
// error, a time-out or an undecodable body. errorCode is not consulted. No "Rsp: " line.
boost::asio::awaitable<Result<bool>> syncServerTime(std::string url);

// Asks the URLs (each a server's REST base followed by "/getServerTime") one at a time, in
// order; a server that fails or times out (5 s) is logged and the next is asked. The first whose
// time TimeServer::update accepts sets the clock and wins: the completion gets its index, on the
// main loop; nothing when no server answered with a readable time.
void probeServers(std::vector<std::string> urls,
                  std::function<void(std::optional<std::size_t>)> completion);
boost::asio::awaitable<std::optional<std::size_t>> probeServersAsync(std::vector<std::string> urls);

}  // namespace fc
