#pragma once

// A TCP relay in front of a server on 127.0.0.1, on a thread of its own, for the tests of links
// that go silent: every connection made to the relay is carried to the server byte for byte,
// until setStalled(true) lets no byte pass either way while both TCP connections stay open (a
// mobile path that dropped, a NAT that forgot the link). setStalled(false) passes what was held.
// setDown(true) cuts them all and refuses connections until setDown(false).

#include <cstddef>
#include <memory>
#include <string>

namespace fc::testing {

class LinkProxy {
public:
    explicit LinkProxy(unsigned short serverPort);
    ~LinkProxy();
    LinkProxy(const LinkProxy&) = delete;
    LinkProxy& operator=(const LinkProxy&) = delete;

    unsigned short port() const;
    // "ws://127.0.0.1:PORT", the relay's WebSocket base address.
    std::string wsBase() const;

    // Takes effect before it returns. A connection made while stalled is taken and carried, but
    // passes nothing until the stall ends.
    void setStalled(bool stalled);
    // Takes effect before it returns. Down, the relay is as a server that went away: every
    // carried connection is cut and its port refuses new ones; up again, it listens on that port.
    void setDown(bool down);
    // The connections carried now (both ends open).
    std::size_t linkCount() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace fc::testing
