#include "broker/peer_process.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace broker {
namespace {

// An address and port as /proc/net/tcp and /proc/net/tcp6 write them: the address's 32-bit
// words in hex as the machine stores them, a colon, the port in hex. An IPv4 address also as
// IPv6 writes it mapped. Empty for an address that is not one.
std::vector<std::string> tableForms(const std::string& address, unsigned short port) {
    std::vector<std::string> out;
    char text[64];
    in_addr v4{};
    in6_addr v6{};
    std::uint32_t words[4] = {};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        std::memcpy(&words[3], &v4, 4);
        std::snprintf(text, sizeof text, "%08X:%04X", unsigned(words[3]), unsigned(port));
        out.emplace_back(text);
        words[2] = htonl(0xFFFF);
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        std::memcpy(words, &v6, 16);
    } else {
        return out;
    }
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X:%04X", unsigned(words[0]),
                  unsigned(words[1]), unsigned(words[2]), unsigned(words[3]), unsigned(port));
    out.emplace_back(text);
    return out;
}

// The system's TCP sockets of this machine's connections: their inodes by "LOCAL REMOTE".
std::unordered_map<std::string, std::uint64_t> socketTable() {
    std::unordered_map<std::string, std::uint64_t> out;
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            char local[64], remote[64];
            unsigned long long inode = 0;
            if (std::sscanf(line.c_str(), "%*s %63s %63s %*s %*s %*s %*s %*s %*s %llu", local,
                            remote, &inode) == 3 &&
                inode != 0)
                out[std::string(local) + ' ' + remote] = inode;
        }
    }
    return out;
}

// The inode of the socket that holds the peer's end of `c`; 0 when the table has none.
std::uint64_t peerInode(const std::unordered_map<std::string, std::uint64_t>& table,
                        const ConnectionEnds& c) {
    const auto peer = tableForms(c.peer, c.peerPort);
    const auto local = tableForms(c.local, c.localPort);
    for (std::size_t i = 0; i < peer.size() && i < local.size(); ++i) {
        if (auto it = table.find(peer[i] + ' ' + local[i]); it != table.end()) return it->second;
    }
    return 0;
}

// The inodes of the sockets process `pid` holds (none when it may not be looked into).
std::set<std::uint64_t> socketsOf(long pid) {
    std::set<std::uint64_t> out;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        char target[64];
        const auto n = ::readlinkat(::dirfd(dir), e->d_name, target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = '\0';
        unsigned long long inode = 0;
        if (std::sscanf(target, "socket:[%llu]", &inode) == 1) out.insert(inode);
    }
    ::closedir(dir);
    return out;
}

// The processes of this machine, by number.
std::vector<long> processes() {
    std::vector<long> out;
    DIR* dir = ::opendir("/proc");
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid > 0 && end && *end == '\0') out.push_back(pid);
    }
    ::closedir(dir);
    return out;
}

// Processes and sockets remembered at most: the memory is forgotten beyond.
constexpr std::size_t kRemembered = 4096;

}  // namespace

std::vector<bool> PeerProcesses::heldWith(const std::vector<ConnectionEnds>& carriers,
                                          const std::vector<ConnectionEnds>& sockets) {
    std::vector<bool> out(sockets.size(), false);
    if (carriers.empty() || sockets.empty()) return out;
    const auto table = socketTable();
    std::map<long, std::set<std::uint64_t>> looked;  // the processes looked into by this call
    const auto socketsOfOnce = [&](long pid) -> const std::set<std::uint64_t>& {
        auto it = looked.find(pid);
        if (it == looked.end()) it = looked.emplace(pid, socketsOf(pid)).first;
        return it->second;
    };
    if (unseen_.size() > kRemembered) unseen_.clear();
    std::set<std::uint64_t> wanted;
    for (const auto& c : carriers) {
        const std::uint64_t inode = peerInode(table, c);
        if (inode != 0 && !unseen_.contains(inode)) wanted.insert(inode);
    }
    // The processes of the carriers: first among those that held carriers before (an app's new
    // connections are its own), then among all (once for a socket no process here shows).
    std::set<long> holders;
    const auto lookInto = [&](long pid) {
        const auto& held = socketsOfOnce(pid);
        for (auto it = wanted.begin(); it != wanted.end();) {
            if (!held.contains(*it)) {
                ++it;
                continue;
            }
            it = wanted.erase(it);
            holders.insert(pid);
        }
    };
    for (auto it = known_.begin(); it != known_.end();) {
        if (socketsOfOnce(*it).empty()) {  // gone, or holds no socket now
            it = known_.erase(it);
            continue;
        }
        lookInto(*it);
        ++it;
    }
    if (!wanted.empty()) {
        for (const long pid : processes()) {
            if (looked.contains(pid)) continue;
            lookInto(pid);
            // Only the holders' sockets are needed from here on.
            if (!holders.contains(pid)) looked.erase(pid);
            if (wanted.empty()) break;
        }
        unseen_.insert(wanted.begin(), wanted.end());
    }
    if (known_.size() > kRemembered) known_.clear();
    known_.insert(holders.begin(), holders.end());
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        const std::uint64_t inode = peerInode(table, sockets[i]);
        if (inode == 0) continue;
        for (const long pid : holders) {
            if (socketsOfOnce(pid).contains(inode)) out[i] = true;
        }
    }
    return out;
}

}  // namespace broker
