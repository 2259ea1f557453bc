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

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/base64.h"

// fc-broker as a child process with a limit of open files, against clients that open more
// sockets than it may hold, and a user who logs in as the app does.
namespace broker::testing {
namespace {

using namespace std::chrono_literals;

// A connected TCP socket to the broker (from the loopback address `from` when given), or -1.
int connectTo(unsigned short port, const char* from = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (from) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &at.sin_addr);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
            ::close(fd);
            return -1;
        }
    }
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
// the end of the connection), at most `limit` in all; what came is read and dropped unless
// `drop` is false.
void awaitAnswers(const std::vector<int>& fds, std::chrono::milliseconds limit, bool drop = true) {
    std::vector<pollfd> waiting;
    for (const int fd : fds) waiting.push_back({fd, POLLIN, 0});
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!waiting.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        if (::poll(waiting.data(), waiting.size(), int(left.count())) <= 0) return;
        std::erase_if(waiting, [drop](const pollfd& p) {
            if (p.revents == 0) return false;
            char chunk[4096];
            while (drop && ::recv(p.fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
            }
            return true;
        });
    }
}

constexpr const char* kMarketTarget = "/socket/futures?clientType=APP&safetyType=1";

// A WebSocket upgrade request for `target`.
std::string upgradeTo(const std::string& target) {
    return "GET " + target +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// A socket from `from` upgraded to `target`, which then sends `frames` (a client sends none
// before the broker's answer to its upgrade), or -1.
int socketTo(unsigned short port, const char* from, const std::string& target,
             const std::string& frames) {
    const int fd = connectTo(port, from);
    if (fd < 0) return -1;
    sendAll(fd, upgradeTo(target));
    std::string answer;
    while (answer.find("\r\n\r\n") == std::string::npos) {
        const std::string more = readFor(fd, 30s, 1);
        if (more.empty()) break;
        answer += more;
    }
    sendAll(fd, frames);
    return fd;
}

// A market socket as an app opens it, from `from`: it asks for a quote and pings.
int quoteLink(unsigned short port, const char* from) {
    return socketTo(port, from, kMarketTarget,
                    maskedFrame(R"({"type":"7","data":"rb2610"})") + maskedFrame("ping"));
}

// Of `fds`, those the broker still holds: each is pinged, and one that the broker has closed
// ends instead of answering. What came is read and dropped.
std::vector<int> stillOpen(const std::vector<int>& fds) {
    for (const int fd : fds) sendAll(fd, maskedFrame("ping"));
    awaitAnswers(fds, 30s, false);
    std::vector<int> open;
    for (const int fd : fds) {
        char chunk[4096];
        ssize_t n = 0;
        while ((n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) open.push_back(fd);
    }
    return open;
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
        // "fc-broker listening on http://127.0.0.1:PORT" comes first, once the broker is ready,
        // and the lines of the demo accounts ("demo account: NAME / PASSWORD") last.
        std::string text;
        const auto accountLine = [&] {
            const auto at = text.find("demo account: ");
            return at != std::string::npos && text.find('\n', at) != std::string::npos;
        };
        const auto end = std::chrono::steady_clock::now() + 120s;
        while (!accountLine() && std::chrono::steady_clock::now() < end) {
            const std::string more = readFor(out[0], 1s, 1);
            if (more.empty() && ::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
            text += more;
        }
        ::close(out[0]);
        const auto colon = text.rfind(':', text.find('\n'));
        if (colon != std::string::npos)
            port_ = static_cast<unsigned short>(std::stoi(text.substr(colon + 1)));
        if (accountLine()) {
            const auto at = text.find("demo account: ") + 14;
            const std::string line = text.substr(at, text.find('\n', at) - at);
            const auto slash = line.find(" / ");
            loginName_ = line.substr(0, slash);
            if (slash != std::string::npos) password_ = line.substr(slash + 3);
        }
    }
    ~BrokerProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    unsigned short port() const { return port_; }
    // The first demo account it printed.
    const std::string& loginName() const { return loginName_; }
    const std::string& password() const { return password_; }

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
    std::string loginName_, password_;
    std::optional<int> status_;
};

// Market sockets that never log in, opened, kept heard and closed at once, more of them than the
// broker has files, three times over: the broker serves on and ends cleanly (under the
// sanitizers: no report, which a process out of files cannot give right).
TEST(BrokerOpenFiles, MoreSocketsThanFilesLeaveTheBrokerServing) {
    BrokerProcess broker(96);
    ASSERT_NE(broker.port(), 0) << "the broker did not start";
    const std::string upgrade = upgradeTo(kMarketTarget);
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

// As many open files as this process may have: the tests open more sockets than the usual
// limit.
void raiseOwnFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// The envelope of an HTTP answer read whole, its Base64 body undone; null when there is none.
boost::json::value envelopeOf(const std::string& answer) {
    const auto at = answer.find("\r\n\r\n");
    if (at == std::string::npos) return nullptr;
    const auto plain = fc::base64DecodeToString(answer.substr(at + 4));
    if (!plain) return nullptr;
    boost::system::error_code ec;
    auto v = boost::json::parse(*plain, ec);
    if (ec || !v.is_object()) return nullptr;
    return v;
}

// A POST from 127.0.0.1 on a connection of its own: the answer as read whole.
std::string post(unsigned short port, const std::string& target, const std::string& body,
                 const std::string& token = {}) {
    const int fd = connectTo(port, "127.0.0.1");
    if (fd < 0) return {};
    sendAll(fd, "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                    (token.empty() ? "" : "token: " + token + "\r\n") +
                    "Content-Type: application/json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    std::string answer = readFor(fd, 60s, 1 << 20);
    ::close(fd);
    return answer;
}

// A user of the demo broker on 127.0.0.1, as the app is one: its quote link asks for a quote
// and is answered, then the user logs in and the trade link opens with the login's token. With
// `linkAgain` the quote link is opened afresh once the user has logged in, as the app does.
// `between` is called at the steps named, when given.
struct AppUser {
    enum class Step { beforeLogin, beforeQuoteLink };
    explicit AppUser(const BrokerProcess& broker, bool linkAgain = false)
        : AppUser(broker, {}, linkAgain) {}
    AppUser(const BrokerProcess& broker, const std::function<void(Step)>& between, bool linkAgain)
        : port(broker.port()) {
        market = quoteLink(port, "127.0.0.1");
        awaitAnswers({market}, 30s);
        if (between) between(Step::beforeLogin);
        const auto login = envelopeOf(
            post(port, "/appLogin",
                 boost::json::serialize(boost::json::object{{"loginName", broker.loginName()},
                                                            {"loginSource", "APP"},
                                                            {"password", broker.password()}})));
        const auto* data = login.is_object() ? login.as_object().if_contains("data") : nullptr;
        const auto* given =
            data && data->is_object() ? data->as_object().if_contains("token") : nullptr;
        if (given && given->is_string()) token = std::string(given->as_string());
        if (linkAgain) ::close(market);
        trade = socketTo(port, "127.0.0.1",
                         "/webSocket?clientType=APP&token=" + token + "&safetyType=1",
                         maskedFrame("ping"));
        awaitAnswers({trade}, 30s);
        if (between) between(Step::beforeQuoteLink);
        if (linkAgain) {
            market = quoteLink(port, "127.0.0.1");
            awaitAnswers({market}, 30s);
        }
    }
    ~AppUser() {
        ::close(market);
        ::close(trade);
    }
    AppUser(const AppUser&) = delete;
    AppUser& operator=(const AppUser&) = delete;

    // Whether its two links are held and a new request of its login is answered.
    bool served() const {
        if (stillOpen({market, trade}).size() != 2) return false;
        const auto answer =
            envelopeOf(post(port, "/appAdmin/systemMessage/querySystemMessageCount", "", token));
        return answer.is_object() && answer.as_object().contains("errorCode") &&
               answer.as_object().at("errorCode") == 0;
    }

    unsigned short port;
    int market = -1, trade = -1;
    std::string token;
};

// Another process of this machine without a token, opening quote links from 127.0.0.1 as the
// test asks: a child that makes only system calls, on what was made before it was forked.
class TokenlessProcess {
public:
    explicit TokenlessProcess(unsigned short port) {
        const std::string upgrade = upgradeTo(kMarketTarget);
        const std::string ask =
            maskedFrame(R"({"type":"7","data":"rb2610"})") + maskedFrame("ping");
        const std::string ping = maskedFrame("ping");
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            serve(ends[1], port, upgrade, ask, ping);
            ::_exit(0);
        }
        ::close(ends[1]);
        control_ = ends[0];
    }
    ~TokenlessProcess() {
        if (control_ >= 0) ::close(control_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    TokenlessProcess(const TokenlessProcess&) = delete;
    TokenlessProcess& operator=(const TokenlessProcess&) = delete;

    // Opens `count` more quote links, each asking for a quote, and waits until each is answered.
    void open(int count) {
        for (; count > 0; count -= 100) ask(char(std::min(count, 100)));
    }
    // How many of its links the broker still holds.
    int stillOpen() { return ask(0); }

private:
    static constexpr int kMost = 1024;

    // The child: each byte read opens that many links (0: counts those still open) and is
    // answered with a count; the end of the control socket ends it.
    [[noreturn]] static void serve(int control, unsigned short port, const std::string& upgrade,
                                   const std::string& ask, const std::string& ping) {
        int links[kMost];
        int n = 0;
        const auto send = [](int fd, const std::string& bytes) {
            (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        };
        // Waits until something comes on `fd` (30 s at most), and reads it when `take`.
        const auto answered = [](int fd, bool take) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 30'000) != 1) return false;
            char chunk[4096];
            return !take || ::recv(fd, chunk, sizeof chunk, 0) > 0;
        };
        char command = 0;
        while (::read(control, &command, 1) == 1) {
            int count = 0;
            if (command > 0) {
                for (int i = 0; i < command && n < kMost; ++i) {
                    const int fd = connectTo(port, "127.0.0.1");
                    if (fd < 0) break;
                    links[n++] = fd;
                    send(fd, upgrade);
                    if (answered(fd, true)) {
                        send(fd, ask);
                        answered(fd, true);
                    }
                    ++count;
                }
            } else {
                for (int i = 0; i < n; ++i) send(links[i], ping);
                for (int i = 0; i < n; ++i) {
                    // An answer, or the end of a link the broker closed.
                    if (!answered(links[i], false)) continue;
                    char chunk[4096];
                    ssize_t got = 0;
                    while ((got = ::recv(links[i], chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
                    }
                    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ++count;
                }
            }
            const unsigned char reply[2] = {static_cast<unsigned char>(count >> 8),
                                            static_cast<unsigned char>(count & 0xFF)};
            (void)::write(control, reply, 2);
        }
        ::_exit(0);
    }

    int ask(char command) {
        unsigned char reply[2] = {};
        if (::write(control_, &command, 1) != 1) return -1;
        std::size_t got = 0;
        while (got < 2) {
            const auto n = ::read(control_, reply + got, 2 - got);
            if (n <= 0) return -1;
            got += std::size_t(n);
        }
        return reply[0] << 8 | reply[1];
    }

    pid_t pid_ = -1;
    int control_ = -1;
};

// Market sockets as apps open them (asking for a quote), `count` from each of the addresses.
std::vector<int> quoteLinks(unsigned short port, const std::vector<const char*>& from, int count) {
    std::vector<int> fds;
    for (const char* address : from) {
        for (int i = 0; i < count; ++i) {
            const int fd = quoteLink(port, address);
            if (fd < 0) return fds;
            fds.push_back(fd);
        }
    }
    awaitAnswers(fds, 60s);
    return fds;
}

void closeAll(const std::vector<int>& fds) {
    for (const int fd : fds) ::close(fd);
}

void expectCleanEnd(BrokerProcess& broker) {
    const auto status = broker.stop();
    ASSERT_TRUE(status) << "the broker did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

// The common limit of open files and a low one.
constexpr rlim_t kFileLimits[] = {1024, 200};

// A login does not lift the bound of the sockets that carry none from its address: a client
// there without a token holds as many as one on any address (64), more sockets than the broker
// has files notwithstanding, while the user's links stay and the user's new connections are
// taken.
TEST(BrokerOpenFiles, TheAddressOfALoginHoldsFewSocketsWithoutOne) {
    raiseOwnFileLimit();
    for (const rlim_t files : kFileLimits) {
        SCOPED_TRACE(files);
        BrokerProcess broker(files);
        ASSERT_NE(broker.port(), 0) << "the broker did not start";
        const AppUser user(broker);
        ASSERT_FALSE(user.token.empty()) << "no login";
        const auto flood = quoteLinks(broker.port(), {"127.0.0.1"}, int(files) + 100);
        // 64 from the address, and one more the login may take as its second market link.
        EXPECT_LE(stillOpen(flood).size(), 65u);
        EXPECT_TRUE(user.served());
        closeAll(flood);
        expectCleanEnd(broker);
    }
}

// A logged-in app's quote link is its login's, whatever else shares its address: another process
// there that opened quote links before the app and then opens more than the address holds closes
// none of the app's, whether the app kept its link through the login or opened it again.
TEST(BrokerOpenFiles, AnotherProcessOfTheAddressLeavesALoggedInAppsQuoteLink) {
    raiseOwnFileLimit();
    for (const bool linkAgain : {false, true}) {
        SCOPED_TRACE(linkAgain ? "opened again at the login" : "kept through the login");
        BrokerProcess broker(1024);
        ASSERT_NE(broker.port(), 0) << "the broker did not start";
        TokenlessProcess other(broker.port());
        other.open(2);
        const AppUser user(broker, linkAgain);
        ASSERT_FALSE(user.token.empty()) << "no login";
        // The first fill the address's places, each having asked for a quote; those after make
        // room, the oldest first.
        other.open(63);
        other.open(3);
        EXPECT_TRUE(user.served());
        expectCleanEnd(broker);
    }
}

// Nor can another process take a logged-in app's quote links by when it asks: one that asks on
// new quote links just before the login's token is first used and again after, before the app's
// quote link asks, and then opens more than the address holds, closes none of the app's links
// and holds no more than the address's places itself.
TEST(BrokerOpenFiles, AProcessWithoutATokenCannotTakeALoggedInAppsQuoteLinkByItsTiming) {
    raiseOwnFileLimit();
    for (const bool linkAgain : {false, true}) {
        SCOPED_TRACE(linkAgain ? "opened again at the login" : "kept through the login");
        BrokerProcess broker(1024);
        ASSERT_NE(broker.port(), 0) << "the broker did not start";
        TokenlessProcess other(broker.port());
        AppUser user(
            broker,
            [&](AppUser::Step step) {
                if (step == AppUser::Step::beforeLogin || step == AppUser::Step::beforeQuoteLink)
                    other.open(3);
            },
            linkAgain);
        ASSERT_FALSE(user.token.empty()) << "no login";
        other.open(66);
        EXPECT_TRUE(user.served());
        EXPECT_LE(other.stillOpen(), 64);
        expectCleanEnd(broker);
    }
}

// Peers that never log in, from many addresses, take at most half of the places the open files
// leave: a user who logs in after them is served.
TEST(BrokerOpenFiles, PeersThatNeverLogInLeaveRoomForLogins) {
    raiseOwnFileLimit();
    for (const rlim_t files : kFileLimits) {
        SCOPED_TRACE(files);
        BrokerProcess broker(files);
        ASSERT_NE(broker.port(), 0) << "the broker did not start";
        const auto flood = quoteLinks(
            broker.port(), {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"}, 60);
        const AppUser user(broker);
        EXPECT_FALSE(user.token.empty()) << "no login";
        EXPECT_TRUE(user.served());
        // The files less their reserve (a quarter, 64 at most), halved; 256 at most.
        const std::size_t places = std::size_t(files - std::min<rlim_t>(files / 4, 64));
        EXPECT_LE(stillOpen(flood).size(), std::min<std::size_t>(256, places / 2));
        closeAll(flood);
        expectCleanEnd(broker);
    }
}

}  // namespace
}  // namespace broker::testing
