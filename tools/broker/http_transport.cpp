#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "broker/form_data.h"
#include "broker/transport.h"

// The HTTP unit: accepts connections (plain or TLS), records and answers REST requests and
// run-log uploads, and hands WebSocket upgrades to the WebSocket unit.
namespace broker {

namespace {

// Upload bodies read at once, for one login name and in all: each may hold kUploadLimit bytes
// until it is whole. The demo broker has three users.
constexpr std::size_t kUploadsPerUser = 2;
constexpr std::size_t kUploadsAtOnce = 8;
// How much of an upload's body may come before its login name does.
constexpr std::size_t kUploadHeadLimit = 64 << 10;
// The time an upload's body may take to arrive.
constexpr auto kUploadTime = 120s;
// The uploads kept on disk: the newest, within a count and a size.
constexpr std::size_t kUploadFilesKept = 20;
constexpr std::uintmax_t kUploadBytesKept = 100u << 20;

// A file name made of safe characters only.
std::string safeName(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        out.push_back(safe ? c : '_');
    }
    if (out.empty() || out.front() == '.') out.insert(out.begin(), '_');
    return out.substr(0, 80);
}

RecordedRequest record(const http::request<http::string_body>& req, const std::string& peer) {
    RecordedRequest r;
    r.peer = peer;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    auto url = boost::urls::parse_origin_form(r.target);
    r.path = url ? std::string(url->path()) : r.target.substr(0, r.target.find('?'));
    for (const auto& field : req) {
        r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    r.body = req.body();
    return r;
}

std::optional<std::string> queryParam(std::string_view target, std::string_view key) {
    auto url = boost::urls::parse_origin_form(target);
    if (!url) return std::nullopt;
    auto params = url->params();
    auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    return std::string((*it).value);
}

// An address as text (an IPv4 one as such, also when mapped into IPv6).
std::string addressText(asio::ip::address address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

// The address of a connection's peer.
template <class S>
std::string peerOf(S& stream) {
    beast::error_code ec;
    const auto endpoint = beast::get_lowest_layer(stream).socket().remote_endpoint(ec);
    if (ec) return {};
    return addressText(endpoint.address());
}

// Both ends of a connection; the peer's address alone where the system tells no more.
template <class S>
ConnectionEnds endsOf(S& stream) {
    ConnectionEnds ends;
    auto& socket = beast::get_lowest_layer(stream).socket();
    beast::error_code ec;
    const auto peer = socket.remote_endpoint(ec);
    if (ec) return ends;
    ends.peer = addressText(peer.address());
    ends.peerPort = peer.port();
    const auto local = socket.local_endpoint(ec);
    if (ec) return ends;
    ends.local = addressText(local.address());
    ends.localPort = local.port();
    return ends;
}

// Whether an upload naming `loginName` from `peer` may go on; nothing: yes.
std::optional<std::string> uploadRefusal(Impl& impl, const std::string& loginName,
                                         const std::string& peer) {
    UploadCheck check;
    {
        std::lock_guard lock(impl.mutex);
        check = impl.uploadCheck;
    }
    if (!check) return std::nullopt;
    UploadedLog log;
    log.loginName = loginName;
    log.peer = peer;
    std::shared_lock running(impl.handlersRunning);
    return check(log);
}

// Waits while the broker is stalled. False when it was shut down meanwhile.
asio::awaitable<bool> waitWhileStalled(Impl& impl) {
    while (impl.isStalled() && !impl.isClosed()) co_await impl.resume.async_wait(kAwait);
    co_return !impl.isClosed();
}

template <class S>
asio::awaitable<void> writeResponse(S& stream, const http::request<http::string_body>& req,
                                    unsigned status, std::string body, bool& keepAlive,
                                    bool isJson = false) {
    http::response<http::string_body> res{static_cast<http::status>(status), req.version()};
    res.set(http::field::content_type,
            isJson ? "application/json; charset=utf-8" : "text/plain; charset=utf-8");
    res.keep_alive(keepAlive);
    res.body() = std::move(body);
    res.prepare_payload();
    beast::get_lowest_layer(stream).expires_after(5s);
    auto [ec, n] = co_await http::async_write(stream, res, kAwait);
    if (ec) keepAlive = false;
}

// Reads and drops what the peer sends until it stops for a moment or ends (64 MiB at most).
template <class S>
asio::awaitable<void> drain(S& stream) {
    std::array<char, 65536> chunk;
    for (std::size_t total = 0; total < (std::size_t(64) << 20);) {
        beast::get_lowest_layer(stream).expires_after(2s);
        auto [ec, n] = co_await stream.async_read_some(asio::buffer(chunk), kAwait);
        if (ec) co_return;
        total += n;
    }
}

// A connection's stream while HTTP is spoken on it: held among the connections of its peer, and
// closed by the broker's shutdown.
class Tracked {
public:
    template <class S>
    Tracked(Impl& impl, S& stream) : impl_(impl), id_(impl.newId()) {
        const auto close = [&stream] { beast::get_lowest_layer(stream).close(); };
        if (!impl_.hold(id_, endsOf(stream), close)) return;
        held_ = true;
        std::lock_guard lock(impl_.mutex);
        if (impl_.closed) return;
        impl_.streamClosers[id_] = close;
        active_ = true;
    }
    ~Tracked() {
        release();
        if (held_) impl_.unhold(id_);
    }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    explicit operator bool() const { return active_; }
    std::size_t id() const { return id_; }
    // Hands the connection over to a WebSocket session, which holds it from now on as this id.
    std::size_t handOver() {
        release();
        held_ = false;
        return id_;
    }

private:
    void release() {
        if (!active_) return;
        std::lock_guard lock(impl_.mutex);
        impl_.streamClosers.erase(id_);
        active_ = false;
    }

    Impl& impl_;
    std::size_t id_;
    bool held_ = false;
    bool active_ = false;
};

// Serves one connection's HTTP requests; hands it over to a WebSocket session on an upgrade.
// True when handed over.
template <class S>
asio::awaitable<bool> serveHttp(std::shared_ptr<Impl> impl, S& stream, Tracked& tracked) {
    beast::flat_buffer buffer;
    const std::string peer = peerOf(stream);
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(64 * 1024);
        // The path's limit is set once the header names the path: a Content-Length beyond it is
        // then answered instead of failing the header's read.
        parser.body_limit(boost::none);
        // An idle connection, or a request that does not come whole, is closed in this time.
        beast::get_lowest_layer(stream).expires_after(impl->options.idleTimeout);
        {
            auto [ec, n] = co_await http::async_read_header(stream, buffer, parser, kAwait);
            if (ec) co_return false;
        }
        const std::string_view target = parser.get().target();
        const bool isUpload = target.substr(0, target.find('?')) == kUploadPath;
        const std::size_t limit = isUpload ? kUploadLimit : kBodyLimit;
        bool tooLarge = parser.content_length() && *parser.content_length() > limit;
        // An answer given before the body is whole: its status and message.
        std::optional<std::pair<unsigned, std::string>> early;
        if (!tooLarge && !parser.is_done()) {
            parser.body_limit(limit);
            // An upload's body is read in a slot of its login name's: the name comes first.
            std::optional<std::string> uploader;
            if (isUpload) {
                auto type = headerParams(parser.get()[http::field::content_type]);
                const std::string boundary = type["boundary"];
                std::optional<std::string> name;
                if (parser.get().method() != http::verb::post) {
                    early.emplace(405, "请使用POST上传");
                } else if (type[""] != "multipart/form-data" || boundary.empty() ||
                           boundary.size() > 70) {
                    early.emplace(400, "上传格式错误");
                } else {
                    // Each read's new bytes are looked at once, where the last look stopped.
                    LeadingField loginName(boundary, "loginName");
                    while (!name && !loginName.hopeless() && !parser.is_done() &&
                           parser.get().body().size() < kUploadHeadLimit) {
                        auto [ec, n] =
                            co_await http::async_read_some(stream, buffer, parser, kAwait);
                        if (ec == http::error::body_limit) {
                            tooLarge = true;
                            break;
                        }
                        if (ec) co_return false;
                        name = loginName.look(parser.get().body());
                    }
                }
                if (!early && !tooLarge && !parser.is_done()) {
                    if (!name) {
                        early.emplace(400, "上传内容不完整");
                    } else if (auto refusal = uploadRefusal(*impl, *name, peer)) {
                        early.emplace(403, std::move(*refusal));
                    } else {
                        std::lock_guard lock(impl->mutex);
                        std::size_t all = 0;
                        for (const auto& [user, reading] : impl->uploadsReading) all += reading;
                        const auto mine = impl->uploadsReading.find(*name);
                        if (all >= kUploadsAtOnce || (mine != impl->uploadsReading.end() &&
                                                      mine->second >= kUploadsPerUser)) {
                            early.emplace(503, "服务繁忙，请稍后再试");
                        } else {
                            ++impl->uploadsReading[*name];
                            uploader = std::move(name);
                        }
                    }
                }
            }
            if (!early && !tooLarge && !parser.is_done()) {
                if (uploader) {
                    beast::get_lowest_layer(stream).expires_after(kUploadTime);
                    impl->uploading(tracked.id(), true);
                }
                auto [ec, n] = co_await http::async_read(stream, buffer, parser, kAwait);
                if (uploader) {
                    impl->uploading(tracked.id(), false);
                    std::lock_guard lock(impl->mutex);
                    if (--impl->uploadsReading[*uploader] == 0)
                        impl->uploadsReading.erase(*uploader);
                }
                if (ec == http::error::body_limit) {
                    tooLarge = true;
                } else if (ec) {
                    co_return false;
                }
            }
        }
        if (tooLarge) early.emplace(413, isUpload ? "日志文件过大（上限20MB）" : "请求内容过大");
        if (early) {
            // Refused before the body is taken: the answer, then what the client still sends is
            // read and dropped, so that it reads the answer instead of a reset connection.
            RestAnswer refusal;
            refusal.status = early->first;
            refusal.errorCode = 1;
            refusal.message = std::move(early->second);
            refusal.data = "";
            const http::request<http::string_body> head(parser.get().base());
            bool keepAlive = false;
            // Made before the co_await: a conditional's temporary inside it is not safe.
            std::string body;
            if (isUpload)
                body = json::serialize(envelope(refusal));
            else
                body = envelopeBody(refusal);
            co_await writeResponse(stream, head, refusal.status, std::move(body), keepAlive,
                                   isUpload);
            co_await drain(stream);
            co_return false;
        }
        http::request<http::string_body> req = parser.release();
        RecordedRequest recorded = record(req, peer);
        // A request with a live login's token makes its connection that login's.
        if (const auto token = recorded.header("token"); token && impl->liveToken(*token))
            impl->carry(tracked.id(), *token);
        const auto reply = impl->admit(recorded);
        beast::get_lowest_layer(stream).expires_never();
        if (!co_await waitWhileStalled(*impl)) co_return false;
        bool keepAlive = req.keep_alive();

        if (websocket::is_upgrade(req)) {
            std::optional<Stream> kind;
            if (recorded.path == kMarketPath) kind = Stream::market;
            if (recorded.path == kTradePath) kind = Stream::trade;
            const std::string token = queryParam(req.target(), "token").value_or("");
            RestAnswer refusal;
            if (!kind) {
                refusal.status = 404;
                refusal.errorCode = 404;
                refusal.message = "Not Found";
            } else if (*kind == Stream::trade) {
                if (!impl->liveToken(token)) {
                    refusal.status = 401;
                    refusal.errorCode = -1;
                    refusal.message = impl->options.loginExpiredMessage;
                }
            }
            if (refusal.errorCode != 0) {
                keepAlive = false;
                co_await writeResponse(stream, req, refusal.status, envelopeBody(refusal),
                                       keepAlive);
                co_return false;
            }
            const std::size_t id = tracked.handOver();
            startWebSocket(impl, id, std::move(stream), *kind, token, std::move(req));
            if (*kind == Stream::trade) impl->carry(id, token);
            co_return true;
        }

        if (reply.drop) co_return false;
        if (reply.delay.count() > 0) {
            asio::steady_timer wait(impl->ioc, reply.delay);
            co_await wait.async_wait(kAwait);
            if (impl->isClosed()) co_return false;
        }
        co_await writeResponse(stream, req, reply.status, reply.body, keepAlive, reply.json);
        if (!keepAlive) co_return false;
    }
}

template <class S>
void closeGracefully(S& stream) {
    beast::error_code ec;
    auto& socket = beast::get_lowest_layer(stream).socket();
    socket.shutdown(tcp::socket::shutdown_send, ec);
    socket.close(ec);
}

asio::awaitable<void> servePlain(std::shared_ptr<Impl> impl, tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    Tracked tracked(*impl, stream);
    if (!tracked) co_return;
    if (co_await serveHttp(impl, stream, tracked)) co_return;
    closeGracefully(stream);
}

asio::awaitable<void> serveTls(std::shared_ptr<Impl> impl, tcp::socket socket) {
    beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *impl->tls);
    Tracked tracked(*impl, stream);
    if (!tracked) co_return;
    beast::get_lowest_layer(stream).expires_after(10s);
    auto [ec] = co_await stream.async_handshake(asio::ssl::stream_base::server, kAwait);
    if (ec) co_return;
    if (co_await serveHttp(impl, stream, tracked)) co_return;
    beast::get_lowest_layer(stream).expires_after(2s);
    co_await stream.async_shutdown(kAwait);
    closeGracefully(stream);
}

// Out of files: the spare one is given up for a moment to take the waiting connection and close
// it, so that its client learns at once instead of waiting, and the accepts do not spin.
void refuseOne(Impl& impl) {
    if (impl.spareFile >= 0) ::close(impl.spareFile);
    const int fd =
        ::accept4(impl.acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) ::close(fd);
    impl.spareFile = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (!impl.filesTold) {
        impl.filesTold = true;
        std::fprintf(stderr,
                     "fc-broker: no open file left for a new connection: new connections are "
                     "closed until one is free\n");
    }
}

asio::awaitable<void> acceptLoop(std::shared_ptr<Impl> impl) {
    asio::steady_timer pause(impl->ioc);
    for (;;) {
        tcp::socket socket(impl->ioc);
        auto [ec] = co_await impl->acceptor.async_accept(socket, kAwait);
        if (!impl->acceptor.is_open() || impl->isClosed()) co_return;
        if (ec) {
            if (ec == asio::error::no_descriptors || ec.value() == ENFILE) refuseOne(*impl);
            // A moment before the next accept: a failing one does not spin.
            pause.expires_after(10ms);
            co_await pause.async_wait(kAwait);
            continue;
        }
        // Answers and pushes are small and wanted at once: none waits for the peer's
        // acknowledgement of the one before (REST, both WebSockets, plain or TLS).
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        if (impl->tls) {
            asio::co_spawn(impl->ioc, serveTls(impl, std::move(socket)), asio::detached);
        } else {
            asio::co_spawn(impl->ioc, servePlain(impl, std::move(socket)), asio::detached);
        }
    }
}

// Every second: closes the connections without a login whose time to log in has passed (see
// ConnectionBounds::sweep).
asio::awaitable<void> sweepLoop(std::shared_ptr<Impl> impl) {
    using Clock = std::chrono::steady_clock;
    const Clock::duration every = std::min<Clock::duration>(1s, impl->options.loginWithin);
    for (;;) {
        impl->sweep.expires_after(every);
        co_await impl->sweep.async_wait(kAwait);
        if (impl->isClosed()) co_return;
        std::vector<std::function<void()>> late;
        {
            std::lock_guard lock(impl->mutex);
            late = impl->held.sweep(Clock::now(), impl->liveLogin());
        }
        for (auto& close : late) close();
    }
}

}  // namespace

// The mark that starts the names of one user's kept uploads: a digest of the login name, so that
// names which differ only in characters a file name cannot hold still have marks of their own.
static std::string uploadOwnerMark(std::string_view loginName) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(loginName.data(), loginName.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        size = 0;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string mark;
    for (unsigned int i = 0; i < std::min(size, 8u); ++i) {
        mark.push_back(kHex[digest[i] >> 4]);
        mark.push_back(kHex[digest[i] & 15]);
    }
    return mark + "-";
}

// Writes an upload into the folder, the owner's alone, and keeps the uploads of its user (the
// names that start with `mark`) within their budget of files and bytes: the oldest go first.
// Another user's uploads are never touched.
// A name taken already (a restart within the second) gets a number.
static bool keepUpload(const std::string& folder, const std::string& mark, std::string& name,
                       const std::string& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (::chmod(folder.c_str(), S_IRWXU) != 0) return false;
    int fd = -1;
    const std::string base = name;
    for (int n = 2; fd < 0 && n < 100; ++n) {
        fd = ::open((fs::path(folder) / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST) return false;
        if (fd < 0) name = base + "-" + std::to_string(n);
    }
    if (fd < 0) return false;
    const fs::path path = fs::path(folder) / name;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    const bool written = done == bytes.size() && ::close(fd) == 0;
    if (!written) {
        fs::remove(path, ec);
        return false;
    }
    struct Kept {
        fs::file_time_type time;
        std::string name;
        std::uintmax_t size;
    };
    std::vector<Kept> kept;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || !entry.path().filename().string().starts_with(mark))
            continue;
        kept.push_back(
            {entry.last_write_time(ec), entry.path().filename().string(), entry.file_size(ec)});
    }
    // Newest first: the one just written, then by time and name.
    std::sort(kept.begin(), kept.end(), [&](const Kept& a, const Kept& b) {
        if ((a.name == name) != (b.name == name)) return a.name == name;
        return std::tie(a.time, a.name) > std::tie(b.time, b.name);
    });
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        total += kept[i].size;
        if (i > 0 && (i >= kUploadFilesKept || total > kUploadBytesKept))
            fs::remove(fs::path(folder) / kept[i].name, ec);
    }
    return true;
}

Impl::Reply Impl::upload(const RecordedRequest& request) {
    auto refuse = [](unsigned status, std::string message) {
        RestAnswer a;
        a.status = status;
        a.errorCode = 1;
        a.message = std::move(message);
        a.data = "";
        return Reply{false, status, json::serialize(envelope(a)), {}, true};
    };
    if (request.method != "POST") return refuse(405, "请使用POST上传");
    auto type = headerParams(request.header("content-type").value_or(""));
    const std::string boundary = type["boundary"];
    if (type[""] != "multipart/form-data" || boundary.empty() || boundary.size() > 70)
        return refuse(400, "上传格式错误");
    const auto parts = formParts(request.body, boundary);
    if (!parts) return refuse(400, "上传格式错误");
    auto find = [&](std::string_view name) -> const FormPart* {
        for (const auto& p : *parts) {
            if (p.name == name) return &p;
        }
        return nullptr;
    };
    const FormPart* platform = find("platformName");
    const FormPart* login = find("loginName");
    const FormPart* file = find("file");
    if (!platform || !login || login->body.empty() || !file || !file->fileName)
        return refuse(400, "上传内容不完整");
    if (!file->body.starts_with(std::string_view("PK\x03\x04", 4)) &&
        !file->body.starts_with(std::string_view("PK\x05\x06", 4)))
        return refuse(400, "日志文件须为ZIP文件");
    UploadedLog log{std::string(platform->body), std::string(login->body), *file->fileName,
                    file->contentType,           std::string(file->body),  request.peer};
    UploadCheck check;
    {
        std::lock_guard lock(mutex);
        check = uploadCheck;
    }
    if (check) {
        if (auto refusal = check(log)) return refuse(403, *refusal);
    }
    const std::string mark = uploadOwnerMark(log.loginName);
    std::string saved;
    {
        std::lock_guard lock(mutex);
        saved = mark + fc::formatDate(std::chrono::system_clock::now(), "yyyyMMdd-HHmmss") + "-" +
                std::to_string(++uploadsSaved) + "-" + safeName(log.loginName) + "-" +
                safeName(log.fileName);
    }
    if (!options.uploadFolder.empty() && !keepUpload(options.uploadFolder, mark, saved, log.bytes))
        return refuse(500, "日志保存失败");
    {
        std::lock_guard lock(mutex);
        uploads.push_back(std::move(log));
        while (uploads.size() > kUploadsKept) uploads.pop_front();
    }
    RestAnswer ok;
    ok.message = "上传成功";
    ok.data = saved;
    return {false, 200, json::serialize(envelope(ok)), {}, true};
}

void startAccepting(const std::shared_ptr<Impl>& impl) {
    asio::co_spawn(impl->ioc, acceptLoop(impl), asio::detached);
    asio::co_spawn(impl->ioc, sweepLoop(impl), asio::detached);
}

}  // namespace broker
