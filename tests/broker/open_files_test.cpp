#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// fc-broker as a child process with few open files, against a client that opens more market
// sockets than the broker has files and keeps them heard.
namespace broker::testing {
namespace {

using namespace std::chrono_literals;

// A connected TCP socket to the broker, or -1.
int connectTo(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

// A client's masked text frame.
std::string maskedFrame(const std::string& text) {
    std::string frame{char(0x81), char(0x80 | text.size()), 1, 2, 3, 4};
    for (std::size_t i = 0; i < text.size(); ++i) frame.push_back(char(text[i] ^ char(1 + i % 4)));
    return frame;
}

// What comes on `fd` within `limit`, until the peer ends or `enough` bytes came.
std::string readFor(int fd, std::chrono::milliseconds limit, std::size_t enough = 4096) {
    std::string in;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (in.size() < enough) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0) break;
        char chunk[4096];
        const auto n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        in.append(chunk, std::size_t(n));
    }
    return in;
}

// Waits until the broker has answered on every socket of `fds` since the last call (a frame, or
// the end of the connection), at most `limit` in all; what came is read and dropped.
void awaitAnswers(const std::vector<int>& fds, std::chrono::milliseconds limit) {
    std::vector<pollfd> waiting;
    for (const int fd : fds) waiting.push_back({fd, POLLIN, 0});
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!waiting.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        if (::poll(waiting.data(), waiting.size(), int(left.count())) <= 0) return;
        std::erase_if(waiting, [](const pollfd& p) {
            if (p.revents == 0) return false;
            char chunk[4096];
            while (::recv(p.fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
            }
            return true;
        });
    }
}

class BrokerProcess {
public:
    // fc-broker with `files` open files at most, hard limit included.
    explicit BrokerProcess(rlim_t files) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            const rlimit limit{files, files};
            ::setrlimit(RLIMIT_NOFILE, &limit);
            ::execl(FC_BROKER_PROGRAM, "fc-broker", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // "fc-broker listening on http://127.0.0.1:PORT" comes first, once the broker is ready.
        std::string text;
        const auto end = std::chrono::steady_clock::now() + 120s;
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            const std::string more = readFor(out[0], 1s, 1);
            if (more.empty() && ::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
            text += more;
        }
        ::close(out[0]);
        const auto colon = text.rfind(':', text.find('\n'));
        if (colon != std::string::npos)
            port_ = static_cast<unsigned short>(std::stoi(text.substr(colon + 1)));
    }
    ~BrokerProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    unsigned short port() const { return port_; }

    // Ends the broker as Ctrl-C does; its exit status, or nothing when it did not end in time.
    std::optional<int> stop() {
        // A descriptor that becomes readable when the broker ends.
        const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        ::kill(pid_, SIGTERM);
        if (ended >= 0) {
            pollfd p{ended, POLLIN, 0};
            const bool inTime = ::poll(&p, 1, 60'000) == 1;
            ::close(ended);
            if (!inTime) return std::nullopt;
        }
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
        status_ = status;
        return status;
    }

private:
    pid_t pid_ = -1;
    unsigned short port_ = 0;
    std::optional<int> status_;
};

// Market sockets that never log in, opened, kept heard and closed at once, more of them than the
// broker has files, three times over: the broker serves on and ends cleanly (under the
// sanitizers: no report, which a process out of files cannot give right).
TEST(BrokerOpenFiles, MoreSocketsThanFilesLeaveTheBrokerServing) {
    BrokerProcess broker(96);
    ASSERT_NE(broker.port(), 0) << "the broker did not start";
    const std::string upgrade =
        "GET /socket/futures?clientType=APP&safetyType=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Upgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    for (int round = 0; round < 3; ++round) {
        std::vector<int> sockets;
        for (int i = 0; i < 160; ++i) {
            const int fd = connectTo(broker.port());
            if (fd < 0) break;
            sendAll(fd, upgrade + maskedFrame("ping"));
            sockets.push_back(fd);
        }
        // Each socket answered (upgraded, or closed for want of room), then heard again.
        awaitAnswers(sockets, 30s);
        for (const int fd : sockets) sendAll(fd, maskedFrame("ping"));
        awaitAnswers(sockets, 30s);
        for (const int fd : sockets) ::close(fd);
    }
    // A new client is answered.
    const int fd = connectTo(broker.port());
    ASSERT_GE(fd, 0);
    sendAll(fd, "GET /getServerTime HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(readFor(fd, 30s).starts_with("HTTP/1.1 200")) << "no answer";
    ::close(fd);
    const auto status = broker.stop();
    ASSERT_TRUE(status) << "the broker did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

}  // namespace
}  // namespace broker::testing
