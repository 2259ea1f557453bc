#pragma once

// Which process of this machine holds the other end of a connection, as the system's tables tell
// (Linux: /proc/net/tcp and each process's descriptors). The broker listens on this machine only,
// so every peer is a process here; one the broker may not look into (another user's) is not told.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace broker {

// The two ends of a TCP connection the broker took: the peer's address and port, and its own.
struct ConnectionEnds {
    std::string peer;
    unsigned short peerPort = 0;
    std::string local;
    unsigned short localPort = 0;
};

class PeerProcesses {
public:
    // Of `sockets`, those whose peer end is held by a process that also holds the peer end of
    // one of `carriers`.
    std::vector<bool> heldWith(const std::vector<ConnectionEnds>& carriers,
                               const std::vector<ConnectionEnds>& sockets);

private:
    // The processes found to hold a carrier: looked into first. And the sockets no process
    // here showed (another user's): not looked for again.
    std::set<long> known_;
    std::set<std::uint64_t> unseen_;
};

}  // namespace broker
