#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/main_loop.h"

namespace fc {

// One event of a WebSocket connection, delivered on the main loop.
struct WebSocketEvent {
    enum class Kind {
        connected,     // the handshake succeeded; `headers` are the response's
        disconnected,  // the peer closed with a close frame; `text` its reason, `code` its code
        text,          // a text frame; `text` views the frame, valid during the call only
        binary,        // a binary frame (not kept)
        error,         // the connection failed or broke; `text` describes why
    };
    Kind kind = Kind::error;
    std::string_view text;
    std::uint16_t code = 0;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct WebSocketOptions {
    // Limit for name resolution, TCP connect, TLS and the WebSocket handshake, on the app clock.
    platform::Clock::duration timeout = std::chrono::seconds(5);
};

// A WebSocket client over TCP (ws) or TLS (wss) on the main loop, connecting once. Events come
// through the handler until the connection ends (one disconnected or error event) or until
// forceClose. No compression. wss uses the connection layer's one TLS context (the system's
// certificate authorities and those of DeploymentSettings, TLS 1.2 at least); the certificate
// and the host name are always verified.
class WebSocketClient {
public:
    using EventHandler = std::function<void(const WebSocketEvent&)>;

    // A client for `url`; nothing when the text is no ws or wss URL with a host.
    static std::shared_ptr<WebSocketClient> make(platform::MainLoop& loop, std::string_view url,
                                                 WebSocketOptions options, EventHandler handler);

    virtual ~WebSocketClient() = default;

    // Starts connecting; later calls do nothing.
    virtual void connect() = 0;
    // Queues one text frame; frames queued before the handshake go out after it.
    virtual void write(std::string text) = 0;
    // Closes with a close frame carrying `code`; the peer's answer ends the connection with a
    // disconnected event. Before the handshake it ends the connection without an event.
    virtual void close(std::uint16_t code) = 0;
    // Drops the connection at once; no event follows.
    virtual void forceClose() = 0;
};

}  // namespace fc
