/*
 * Forwards a TLS connection and its upgrade request to ws::startSession under the caller's id,
 * moving everything along except the id and the kind.
 */
#include "broker/websocket_session.h"

// The WebSocket unit of TLS connections.
namespace broker {

void startWebSocket(std::shared_ptr<Impl> impl, std::size_t id,
                    beast::ssl_stream<beast::tcp_stream> stream, Stream kind, std::string token,
                    http::request<http::string_body> request) {
    ws::startSession(std::move(impl), id, std::move(stream), kind, std::move(token),
                     std::move(request));
}

}  // namespace broker
