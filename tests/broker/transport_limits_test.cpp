#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/json/serialize.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "broker/demo_broker.h"
#include "broker/form_data.h"
#include "broker/self_signed.h"
#include "support/beast_client.h"
#include "support/temp_dir.h"

namespace broker::testing {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;

constexpr std::string_view kBoundary = "----fcBoundary7d1";
// The smallest ZIP file: an empty archive's end record.
const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

struct Part {
    std::string name;
    std::string value;
    std::string fileName;  // empty: a text part
};

std::string multipart(const std::vector<Part>& parts) {
    std::string body;
    for (const auto& p : parts) {
        body += "--" + std::string(kBoundary) + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + p.name + "\"";
        if (!p.fileName.empty()) {
            body += "; filename=\"" + p.fileName + "\"\r\nContent-Type: application/zip";
        }
        body += "\r\n\r\n" + p.value + "\r\n";
    }
    return body + "--" + std::string(kBoundary) + "--\r\n";
}

std::vector<Part> logParts(std::string loginName, std::string zip = kEmptyZip) {
    return {{"platformName", "期货通", ""},
            {"loginName", std::move(loginName), ""},
            {"file", std::move(zip), "2024-05-03-1.zip"}};
}

const std::string kFormType = "multipart/form-data; boundary=" + std::string(kBoundary);

// A POST with a content type of its own, as the run-log upload sends it.
asio::awaitable<Response> post(unsigned short port, std::string target, std::string body,
                               std::string contentType) {
    beast::tcp_stream stream(co_await asio::this_coro::executor);
    co_await stream.async_connect(loopback(port), asio::use_awaitable);
    http::request<http::string_body> req{http::verb::post, target, 11};
    req.set(http::field::host, "127.0.0.1");
    if (!contentType.empty()) req.set(http::field::content_type, contentType);
    req.body() = std::move(body);
    req.prepare_payload();
    co_await http::async_write(stream, req, asio::use_awaitable);
    beast::flat_buffer buffer;
    Response res;
    co_await http::async_read(stream, buffer, res, asio::use_awaitable);
    co_return res;
}

// An upload's answer: the status and the plain JSON envelope.
std::pair<unsigned, json::object> upload(BrokerOnThread& peer, std::string body,
                                         std::string contentType = kFormType) {
    const Response res = peer.run(
        post(peer.broker.port(), "/uploadBehaviorLog", std::move(body), std::move(contentType)));
    return {res.result_int(), json::parse(res.body()).as_object()};
}

TEST(BrokerUpload, KeepsTheRunLogAndAnswersPlainJson) {
    fc::testing::TempDir dir;
    BrokerOptions options;
    options.uploadFolder = (dir.path() / "uploads").string();
    BrokerOnThread peer(options);
    const std::string zip = std::string("PK\x03\x04", 4) + std::string("\0\r\n--x\r\n\xff", 9);

    const auto [status, answer] = upload(peer, multipart(logParts("demo1", zip)));

    EXPECT_EQ(status, 200u);
    EXPECT_EQ(answer.at("errorCode"), 0);
    EXPECT_EQ(answer.at("code"), "0");
    EXPECT_TRUE(answer.at("data").is_string());
    EXPECT_EQ(answer.at("serialNum").as_string().size(), 36u);
    const auto uploads = peer.broker.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].platformName, "期货通");
    EXPECT_EQ(uploads[0].loginName, "demo1");
    EXPECT_EQ(uploads[0].fileName, "2024-05-03-1.zip");
    EXPECT_EQ(uploads[0].contentType, "application/zip");
    EXPECT_EQ(uploads[0].bytes, zip);  // binary content, a CRLF and dashes included
    // On disk under the answered name, which carries nothing of the client's path.
    const fs::path saved =
        fs::path(options.uploadFolder) / std::string(answer.at("data").as_string());
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), zip);
}

TEST(BrokerUpload, RefusesMalformedOrIncompleteForms) {
    BrokerOnThread peer;
    const std::string good = multipart(logParts("demo1"));
    struct Case {
        const char* what;
        std::string body;
        std::string contentType = kFormType;
    };
    const std::vector<Case> cases = {
        {"not multipart", good, "application/json"},
        {"no boundary", good, "multipart/form-data"},
        {"another boundary", good, "multipart/form-data; boundary=other"},
        {"no closing delimiter", good.substr(0, good.size() - 8)},
        {"cut inside the file", good.substr(0, good.size() / 2)},
        {"headers without their end", "--" + std::string(kBoundary) +
                                          "\r\nContent-Disposition: form-data; name=\"a\"\r\n--" +
                                          std::string(kBoundary) + "--\r\n"},
        {"a part that is not form data", "--" + std::string(kBoundary) +
                                             "\r\nContent-Disposition: attachment\r\n\r\nx\r\n--" +
                                             std::string(kBoundary) + "--\r\n"},
        {"no file", multipart({logParts("demo1")[0], logParts("demo1")[1]})},
        {"file without a file name",
         multipart({logParts("demo1")[0], logParts("demo1")[1], {"file", kEmptyZip, ""}})},
        {"empty login name", multipart(logParts(""))},
        {"not a ZIP file", multipart(logParts("demo1", "plain text log"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [status, answer] = upload(peer, c.body, c.contentType);
        EXPECT_EQ(status, 400u);
        EXPECT_EQ(answer.at("errorCode"), 1);
        EXPECT_FALSE(answer.at("message").as_string().empty());
    }
    EXPECT_TRUE(peer.broker.uploads().empty());
}

TEST(BrokerUpload, TakesTwentyMebibytesHereAndOneElsewhere) {
    BrokerOnThread peer;
    const std::string big = std::string("PK\x03\x04", 4) + std::string((19 << 20), 'z');
    EXPECT_EQ(upload(peer, multipart(logParts("demo1", big))).first, 200u);

    // Beyond the limit: a clear answer, read by the client after all it sent.
    const std::string tooBig = std::string("PK\x03\x04", 4) + std::string((21 << 20), 'z');
    const auto [status, answer] = upload(peer, multipart(logParts("demo1", tooBig)));
    EXPECT_EQ(status, 413u);
    EXPECT_EQ(answer.at("errorCode"), 1);
    EXPECT_NE(std::string(answer.at("message").as_string()).find("20MB"), std::string::npos);
    EXPECT_EQ(peer.broker.uploads().size(), 1u);

    // Any other path stays at 1 MiB.
    const Response rest = peer.run(request(peer.broker.port(), http::verb::post, "/appLogin",
                                           std::string((1 << 20) + 1, 'x')));
    EXPECT_EQ(rest.result_int(), 413u);
    EXPECT_EQ(unwrapJson(rest.body()).at("errorCode"), 1);
}

// The recordings tests read keep the newest requests and frames, within their bounds, and a
// broker that does not record keeps none.
TEST(BrokerMemory, RecordingsKeepTheNewestWithinTheirBound) {
    BrokerOnThread peer;
    const std::string mebibyte((1 << 20) - 64, 'x');
    for (int i = 0; i < 70; ++i) {
        peer.run(request(peer.broker.port(), http::verb::post, "/r" + std::to_string(i), mebibyte));
    }
    const auto kept = peer.broker.requests();
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), 70u);
    EXPECT_EQ(kept.back().path, "/r69");
    EXPECT_EQ(kept.back().body, mebibyte);

    BrokerOptions quiet;
    quiet.record = false;
    BrokerOnThread silent(quiet);
    silent.run(request(silent.broker.port(), http::verb::post, "/getServerTime", "x"));
    silent.run([](unsigned short port) -> asio::awaitable<void> {
        auto ws = co_await openWs(port, "/socket/futures?clientType=APP");
        co_await ws->drainUntilPong();
    }(silent.broker.port()));
    EXPECT_TRUE(silent.broker.requests().empty());
    EXPECT_TRUE(silent.broker.received(Stream::market).empty());
}

// A market client that stops reading is closed once its queue passes the bound, instead of
// the broker holding every frame for it.
TEST(BrokerMemory, ClosesAMarketSocketThatStopsReading) {
    BrokerOnThread peer;
    auto& broker = peer.broker;
    auto ws = peer.run([](unsigned short port) -> asio::awaitable<std::unique_ptr<PlainWs>> {
        auto ws = co_await openWs(port, "/socket/futures?clientType=APP");
        co_await ws->send(R"({"type":"7","data":"rb2610"})");
        co_return ws;
    }(broker.port()));
    ASSERT_TRUE(waitFor([&] { return broker.subscriptions().size() == 1; }));
    const json::object filler{{"note", std::string(200000, 'q')}};
    // 540 MB at most, far past any bound; the socket buffers take some ten of them.
    for (int i = 0; i < 2000 && broker.connectionCount(Stream::market) > 0; ++i) {
        broker.pushQuote("rb2610", filler);
        // The loop keeps pace: it has handed on every push so far before more come.
        if (i % 10 == 9) peer.run([]() -> asio::awaitable<void> { co_return; }());
    }
    EXPECT_TRUE(waitFor([&] { return broker.connectionCount(Stream::market) == 0; }));
    EXPECT_TRUE(broker.subscriptions().empty());
    // The client goes on the loop it lives on.
    peer.run([](std::unique_ptr<PlainWs> ws) -> asio::awaitable<void> {
        ws.reset();
        co_return;
    }(std::move(ws)));
}

// Sockets and HTTP connections that go quiet are closed after the idle timeout; one that keeps
// pinging stays.
TEST(BrokerMemory, IdleAndHalfFinishedConnectionsTimeOut) {
    BrokerOptions options;
    // Far longer than the pinging client's pause, so that a loaded machine does not close it.
    options.idleTimeout = 1s;
    BrokerOnThread peer(options);
    auto& broker = peer.broker;
    const auto port = broker.port();

    auto quiet = asio::co_spawn(
        peer.ioc,
        [](unsigned short port) -> asio::awaitable<beast::error_code> {
            auto ws = co_await openWs(port, "/socket/futures?clientType=APP");
            co_return co_await ws->readError();
        }(port),
        asio::use_future);
    auto halfSent = asio::co_spawn(
        peer.ioc,
        [](unsigned short port) -> asio::awaitable<beast::error_code> {
            beast::tcp_stream stream(co_await asio::this_coro::executor);
            co_await stream.async_connect(loopback(port), asio::use_awaitable);
            const std::string head = "POST /appLogin HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc";
            co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
            char byte;
            auto [ec, n] = co_await stream.async_read_some(asio::buffer(&byte, 1),
                                                           asio::as_tuple(asio::use_awaitable));
            co_return ec;
        }(port),
        asio::use_future);
    std::atomic<bool> stop{false};
    auto pinging = asio::co_spawn(
        peer.ioc,
        [](unsigned short port, std::atomic<bool>& stop) -> asio::awaitable<std::size_t> {
            auto ws = co_await openWs(port, "/socket/futures?clientType=APP");
            std::size_t pongs = 0;
            while (!stop) {
                co_await ws->drainUntilPong();
                ++pongs;
                asio::steady_timer wait(co_await asio::this_coro::executor, 50ms);
                co_await wait.async_wait(asio::use_awaitable);
            }
            co_return pongs;
        }(port, stop),
        asio::use_future);

    ASSERT_EQ(quiet.wait_for(kLimit), std::future_status::ready);
    EXPECT_TRUE(quiet.get());
    ASSERT_EQ(halfSent.wait_for(kLimit), std::future_status::ready);
    EXPECT_TRUE(halfSent.get());
    // The quiet socket is gone, the pinging one outlived it.
    EXPECT_TRUE(waitFor([&] { return broker.connectionCount(Stream::market) == 1; }));
    stop = true;
    ASSERT_EQ(pinging.wait_for(kLimit), std::future_status::ready);
    EXPECT_GT(pinging.get(), 0u);
}

// The certificate kept in a folder is served again by the next broker with that folder, so an
// app that trusts it keeps working across a restart; an expired one is replaced.
TEST(BrokerIdentity, KeptInItsFolderAndReusedUntilExpired) {
    fc::testing::TempDir dir;
    BrokerOptions options;
    options.tls = true;
    options.identityFolder = dir.path().string();
    std::string first;
    {
        BrokerOnThread peer(options);
        first = peer.broker.certificatePem();
    }
    const fs::path ca = dir.path() / kCaFileName;
    const fs::path key = dir.path() / kKeyFileName;
    std::ifstream caIn(ca);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(caIn), {}), first);
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    BrokerOnThread again(options);
    EXPECT_EQ(again.broker.certificatePem(), first);
    auto trusted = clientTls(first);
    EXPECT_NO_THROW(again.run(connectTls(again.broker.port(), trusted, "127.0.0.1")));

    // An expired certificate, or one without its key, makes way for a new one.
    const SelfSignedIdentity expired = makeSelfSignedIdentity(std::chrono::seconds(-60));
    std::ofstream(ca) << expired.certificatePem;
    std::ofstream(key) << expired.privateKeyPem;
    bool made = false;
    const auto renewed = keptSelfSignedIdentity(dir.path(), &made);
    EXPECT_TRUE(made);
    EXPECT_NE(renewed.certificatePem, expired.certificatePem);
    fs::remove(key);
    EXPECT_NE(keptSelfSignedIdentity(dir.path(), &made).certificatePem, renewed.certificatePem);
    EXPECT_TRUE(made);
    keptSelfSignedIdentity(dir.path(), &made);
    EXPECT_FALSE(made);
}

// The demo broker: uploads need the account logged in; with a state file they are also kept on
// disk, and the logins survive a restart.
TEST(DemoBrokerState, UploadsNeedALoginAndLoginsSurviveARestart) {
    fc::testing::TempDir dir;
    DemoOptions options;
    options.manualClock = true;
    options.passwordIterations = 1000;
    options.statePath = (dir.path() / "state.sqlite").string();
    asio::io_context ioc;
    auto work = asio::make_work_guard(ioc);
    std::thread thread([&] { ioc.run(); });
    auto run = [&](auto task) {
        auto result = asio::co_spawn(ioc, std::move(task), asio::use_future);
        if (result.wait_for(kLimit) != std::future_status::ready)
            throw std::runtime_error("client task timed out");
        return result.get();
    };
    auto demo = std::make_unique<DemoBroker>(ioc, options);
    const DemoAccount account = demo->engine().demoAccounts().at(0);
    auto uploadAs = [&](const std::string& loginName) {
        const Response res = run(post(demo->transport().port(), "/uploadBehaviorLog",
                                      multipart(logParts(loginName)), kFormType));
        return json::parse(res.body()).as_object();
    };

    EXPECT_EQ(uploadAs(account.loginName).at("errorCode"), 1);  // not logged in
    EXPECT_EQ(uploadAs("nobody").at("errorCode"), 1);
    const std::string login = json::serialize(json::object{
        {"loginName", account.loginName}, {"loginSource", "APP"}, {"password", account.password}});
    const Response answer =
        run(request(demo->transport().port(), http::verb::post, "/appLogin", login));
    const std::string token(unwrapJson(answer.body()).at("data").at("token").as_string());
    EXPECT_EQ(uploadAs(account.loginName).at("errorCode"), 0);
    EXPECT_EQ(demo->transport().uploads().size(), 1u);
    const auto files = std::distance(fs::directory_iterator(options.statePath + ".uploads"),
                                     fs::directory_iterator());
    EXPECT_EQ(files, 1);
    EXPECT_EQ(fs::status(options.statePath).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    demo.reset();
    demo = std::make_unique<DemoBroker>(ioc, options);
    // The file keeps the login by its token's hash, never the token itself.
    {
        std::ifstream file(options.statePath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(bytes.find(token), std::string::npos);
    }
    // Known again, but not used from here since the restart.
    EXPECT_EQ(uploadAs(account.loginName).at("errorCode"), 1);
    const bool tradeOpen = run([](unsigned short port, std::string token) -> asio::awaitable<bool> {
        beast::error_code refused;
        auto ws = co_await openWs(port, "/webSocket?clientType=APP&token=" + token, &refused);
        co_return !ws->refusal;
    }(demo->transport().port(), token));
    EXPECT_TRUE(tradeOpen);
    const Response check =
        run(request(demo->transport().port(), http::verb::post,
                    "/appAdmin/systemMessage/querySystemMessageCount", "{}", {{"token", token}}));
    EXPECT_EQ(unwrapJson(check.body()).at("errorCode"), 0);
    EXPECT_EQ(uploadAs(account.loginName).at("errorCode"), 0);

    demo.reset();
    work.reset();
    ioc.stop();
    thread.join();
}

// Uploads kept on disk are the owner's alone, whatever the umask, and only the newest stay.
TEST(DemoBrokerState, KeptUploadsArePrivateAndBounded) {
    fc::testing::TempDir dir;
    DemoOptions options;
    options.manualClock = true;
    options.passwordIterations = 1000;
    options.statePath = (dir.path() / "state.sqlite").string();
    const mode_t mask = ::umask(022);
    asio::io_context ioc;
    auto work = asio::make_work_guard(ioc);
    std::thread thread([&] { ioc.run(); });
    auto run = [&](auto task) {
        auto result = asio::co_spawn(ioc, std::move(task), asio::use_future);
        if (result.wait_for(kLimit) != std::future_status::ready)
            throw std::runtime_error("client task timed out");
        return result.get();
    };
    {
        DemoBroker demo(ioc, options);
        const DemoAccount account = demo.engine().demoAccounts().at(0);
        const std::string login = json::serialize(json::object{{"loginName", account.loginName},
                                                               {"loginSource", "APP"},
                                                               {"password", account.password}});
        run(request(demo.transport().port(), http::verb::post, "/appLogin", login));
        std::string first;
        for (int i = 0; i < 25; ++i) {
            const Response res = run(post(demo.transport().port(), "/uploadBehaviorLog",
                                          multipart(logParts(account.loginName)), kFormType));
            const auto answer = json::parse(res.body()).as_object();
            ASSERT_EQ(answer.at("errorCode"), 0) << res.body();
            if (i == 0) first = std::string(answer.at("data").as_string());
        }
        const fs::path folder = options.statePath + ".uploads";
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            ++files;
            EXPECT_EQ(entry.status().permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
        }
        EXPECT_EQ(files, 20u);
        EXPECT_FALSE(fs::exists(folder / first));
    }
    ::umask(mask);
    work.reset();
    ioc.stop();
    thread.join();
}

// Each user's kept uploads have a budget of their own: uploads naming one user never push
// another user's log out of the folder.
TEST(DemoBrokerState, EachUserKeepsTheirOwnUploads) {
    fc::testing::TempDir dir;
    DemoOptions options;
    options.manualClock = true;
    options.passwordIterations = 1000;
    options.statePath = (dir.path() / "state.sqlite").string();
    asio::io_context ioc;
    auto work = asio::make_work_guard(ioc);
    std::thread thread([&] { ioc.run(); });
    auto run = [&](auto task) {
        auto result = asio::co_spawn(ioc, std::move(task), asio::use_future);
        if (result.wait_for(kLimit) != std::future_status::ready)
            throw std::runtime_error("client task timed out");
        return result.get();
    };
    {
        DemoBroker demo(ioc, options);
        auto uploadAs = [&](const std::string& loginName) {
            const Response res = run(post(demo.transport().port(), "/uploadBehaviorLog",
                                          multipart(logParts(loginName)), kFormType));
            const auto answer = json::parse(res.body()).as_object();
            EXPECT_EQ(answer.at("errorCode"), 0) << res.body();
            return std::string(answer.at("data").as_string());
        };
        const auto accounts = demo.engine().demoAccounts();
        for (const auto& account : {accounts.at(0), accounts.at(1)}) {
            const std::string login = json::serialize(json::object{{"loginName", account.loginName},
                                                                   {"loginSource", "APP"},
                                                                   {"password", account.password}});
            run(request(demo.transport().port(), http::verb::post, "/appLogin", login));
        }
        const std::string mine = uploadAs(accounts.at(0).loginName);
        std::string firstOfOther;
        for (int i = 0; i < 21; ++i) {
            const std::string saved = uploadAs(accounts.at(1).loginName);
            if (i == 0) firstOfOther = saved;
        }
        const fs::path folder = options.statePath + ".uploads";
        EXPECT_TRUE(fs::exists(folder / mine));
        EXPECT_FALSE(fs::exists(folder / firstOfOther));
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) ++files;
        }
        EXPECT_EQ(files, 21u);
    }
    work.reset();
    ioc.stop();
    thread.join();
}

// A blocking connection to the broker from the loopback address `from` (127.0.0.x), as another
// machine would make one.
struct PeerSocket {
    PeerSocket(const char* from, unsigned short port) {
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(asio::ip::make_address(from), 0));
        socket.connect(loopback(port));
    }
    // Sends a POST; of its body only the first `sent` bytes.
    void post(const std::string& target, const std::string& contentType, const std::string& body,
              std::size_t sent = std::string::npos) {
        const std::string head = "POST " + target +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
                                 "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        asio::write(socket, asio::buffer(head + body.substr(0, sent)));
    }
    Response answer() {
        beast::flat_buffer buffer;
        Response res;
        http::read(socket, buffer, res);
        return res;
    }

    asio::io_context ioc;
    tcp::socket socket{ioc};
};

// The demo broker on a thread of its own, its accounts logged in from the addresses given.
struct DemoOnThread {
    explicit DemoOnThread(const DemoOptions& options)
        : owned(std::make_unique<DemoBroker>(ioc, options)), demo(*owned) {
        thread = std::thread([this] { ioc.run(); });
    }
    ~DemoOnThread() {
        owned.reset();
        work.reset();
        ioc.stop();
        thread.join();
    }
    void logIn(const char* from, const DemoAccount& account) {
        PeerSocket peer(from, demo.transport().port());
        peer.post("/appLogin", "application/json",
                  json::serialize(json::object{{"loginName", account.loginName},
                                               {"loginSource", "APP"},
                                               {"password", account.password}}));
        ASSERT_EQ(unwrapJson(peer.answer().body()).at("errorCode"), 0);
    }
    unsigned upload(const char* from, const std::string& loginName, const std::string& zip) {
        PeerSocket peer(from, demo.transport().port());
        peer.post("/uploadBehaviorLog", kFormType, multipart(logParts(loginName, zip)));
        return peer.answer().result_int();
    }

    asio::io_context ioc;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(ioc);
    std::unique_ptr<DemoBroker> owned;
    DemoBroker& demo;
    std::thread thread;
};

DemoOptions keptState(const fc::testing::TempDir& dir) {
    DemoOptions options;
    options.manualClock = true;
    options.passwordIterations = 1000;
    options.statePath = (dir.path() / "state.sqlite").string();
    return options;
}

// An upload carries a login name and no token: it is taken only from an address the named user's
// login was made or used from, so no one else can push that user's logs out.
TEST(DemoBrokerState, AnUploadIsTakenFromWhereItsUserLoggedIn) {
    fc::testing::TempDir dir;
    const DemoOptions options = keptState(dir);
    DemoOnThread broker(options);
    const auto accounts = broker.demo.engine().demoAccounts();
    const std::string& mine = accounts.at(0).loginName;
    broker.logIn("127.0.0.1", accounts.at(0));

    EXPECT_EQ(broker.upload("127.0.0.2", mine, kEmptyZip), 403u);  // never logged in there
    EXPECT_EQ(broker.upload("127.0.0.1", mine, kEmptyZip), 200u);
    broker.logIn("127.0.0.2", accounts.at(1));
    EXPECT_EQ(broker.upload("127.0.0.2", accounts.at(1).loginName, kEmptyZip), 200u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(broker.upload("127.0.0.2", mine, kEmptyZip), 403u);  // another user's name

    std::vector<std::string> kept;
    for (const auto& upload : broker.demo.transport().uploads()) kept.push_back(upload.loginName);
    EXPECT_EQ(kept, (std::vector<std::string>{mine, accounts.at(1).loginName}));
    EXPECT_EQ(std::distance(fs::directory_iterator(options.statePath + ".uploads"),
                            fs::directory_iterator()),
              2);
}

// Uploads that are started and never finished hold only the slots of their own user: one that
// no login stands behind holds none, and a user's own hold back only that user's.
TEST(DemoBrokerState, UnfinishedUploadsHoldOnlyTheirOwnUsersSlots) {
    fc::testing::TempDir dir;
    DemoOnThread broker(keptState(dir));
    const auto accounts = broker.demo.engine().demoAccounts();
    broker.logIn("127.0.0.1", accounts.at(0));
    broker.logIn("127.0.0.2", accounts.at(1));
    const unsigned short port = broker.demo.transport().port();
    // Larger than one read: the name arrives before the body is whole.
    const std::string zip = std::string("PK\x03\x04", 4) + std::string(256 << 10, 'z');
    auto start = [&](const char* from, const std::string& loginName) {
        auto peer = std::make_unique<PeerSocket>(from, port);
        const std::string body = multipart(logParts(loginName, zip));
        peer->post("/uploadBehaviorLog", kFormType, body, body.size() - 100);
        return peer;
    };

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(start("127.0.0.3", accounts.at(0).loginName)->answer().result_int(), 403u);
    std::vector<std::unique_ptr<PeerSocket>> held;
    for (int i = 0; i < 4; ++i) held.push_back(start("127.0.0.2", accounts.at(1).loginName));
    // Two of the four hold the user's slots; the user's next upload is turned away.
    bool busy = false;
    for (int i = 0; i < 100 && !busy; ++i)
        busy = broker.upload("127.0.0.2", accounts.at(1).loginName, zip) == 503u;
    EXPECT_TRUE(busy);
    EXPECT_EQ(broker.upload("127.0.0.1", accounts.at(0).loginName, zip), 200u);
}

// The login name is looked for as an upload's body arrives, each new byte once: for a body that
// comes a byte at a time the work stays within twice its size, whether the name comes, never
// comes, or the form goes wrong.
TEST(BrokerUpload, TheNameOfAnUploadIsLookedForOnceABodyByte) {
    const std::string boundary(kBoundary);
    const std::string named = multipart(logParts("demo1"));
    const std::string fileFirst = "--" + boundary +
                                  "\r\nContent-Disposition: form-data; name=\"file\"; "
                                  "filename=\"a.zip\"\r\n\r\n";
    const struct {
        const char* what;
        std::string body;
        std::optional<std::string> name;
        bool hopeless;
    } cases[] = {
        {"after another part", named, "demo1", false},
        {"first", multipart({{"loginName", "demo2", ""}, {"file", kEmptyZip, "a.zip"}}), "demo2",
         false},
        {"after a preamble", "preamble\r\n" + named, "demo1", false},
        {"empty", multipart({{"loginName", "", ""}}), "", false},
        {"behind 60 KiB of a file", fileFirst + std::string(60 << 10, '-'), std::nullopt, false},
        {"never, the parts closed", multipart({{"platformName", "期货通", ""}}), std::nullopt,
         true},
        {"in a part without headers",
         "--" + boundary + "\r\nloginName\r\n\r\ndemo1\r\n--" + boundary + "--\r\n", std::nullopt,
         true},
        {"in a part the next delimiter cuts",
         fileFirst.substr(0, fileFirst.size() - 2) + "--" + boundary +
             named.substr(boundary.size() + 2),
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        LeadingField field(kBoundary, "loginName");
        std::string arrived;
        std::optional<std::string> found;
        for (const char byte : c.body) {
            arrived.push_back(byte);
            if (!found) found = field.look(arrived);
        }
        EXPECT_EQ(found, c.name) << c.what;
        EXPECT_EQ(field.hopeless(), c.hopeless) << c.what;
        EXPECT_LE(field.work(), 2 * c.body.size()) << c.what;
    }
}

// While an upload's body trickles in with no name, another client is answered.
TEST(BrokerUpload, AnUploadWithoutANameHoldsNoOneElseUp) {
    BrokerOnThread peer;
    const unsigned short port = peer.broker.port();
    const std::string body = "--" + std::string(kBoundary) +
                             "\r\nContent-Disposition: form-data; name=\"file\"; "
                             "filename=\"a.zip\"\r\n\r\n" +
                             std::string(65 << 10, 'z');
    PeerSocket upload("127.0.0.1", port);
    upload.socket.set_option(tcp::no_delay(true));
    upload.post("/uploadBehaviorLog", kFormType, body, 0);
    auto trickle = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            asio::write(upload.socket, asio::buffer(&body[i], 1));
    };
    trickle(0, 32 << 10);
    const Response time = peer.run(request(port, http::verb::post, "/getServerTime"));
    EXPECT_EQ(time.result_int(), 200u);
    trickle(32 << 10, body.size());
    const Response refused = upload.answer();
    EXPECT_EQ(refused.result_int(), 400u);
    EXPECT_EQ(json::parse(refused.body()).at("message"), "上传内容不完整");
}

// A socket opened from the address `from`: by default the market socket.
asio::awaitable<std::unique_ptr<PlainWs>> openWsFrom(
    unsigned short port, std::string from, std::string target = "/socket/futures?clientType=APP") {
    tcp::socket socket(co_await asio::this_coro::executor);
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(asio::ip::make_address(from), 0));
    co_await socket.async_connect(loopback(port), asio::use_awaitable);
    auto ws = std::make_unique<PlainWs>(beast::tcp_stream(std::move(socket)));
    if (co_await ws->handshake(target)) throw std::runtime_error("refused");
    co_return ws;
}

// Connections without a login hold a bounded number of places, by address and together,
// whatever logged in from their address: a new one takes the place of the oldest. Those left
// past each address's oldest are closed once the time to log in has passed; a login's own stay,
// beyond the bounds.
TEST(BrokerMemory, PeersThatHaveNotLoggedInHoldFewConnectionsForAShortTime) {
    BrokerOptions options;
    options.boundConnections = true;
    options.peerConnections = 2;
    options.unauthenticatedConnections = 3;
    options.loginWithin = 10s;
    options.loginFree = 1;
    BrokerOnThread peer(options);
    auto& broker = peer.broker;
    broker.addToken("live-login");
    std::vector<std::unique_ptr<PlainWs>> sockets;
    const auto open = [&](const char* from, std::string target = "/socket/futures?clientType=APP") {
        sockets.push_back(peer.run(openWsFrom(broker.port(), from, std::move(target))));
    };
    const auto count = [&] {
        return broker.connectionCount(Stream::market) + broker.connectionCount(Stream::trade);
    };
    // A connection beyond a bound closes the oldest as it comes, well before the time to log in
    // (or an idle connection's time) has passed.
    const auto soon = [&](std::size_t n) { return waitFor([&] { return count() == n; }, 5s); };
    // The login's two trade links are its own.
    for (int i = 0; i < 2; ++i) open("127.0.0.1", "/webSocket?token=live-login");
    EXPECT_TRUE(soon(2)) << count();
    for (int i = 0; i < 3; ++i) open("127.0.0.2");
    EXPECT_TRUE(soon(4)) << count();
    for (int i = 0; i < 2; ++i) open("127.0.0.3");
    EXPECT_TRUE(soon(5)) << count();
    // The sockets without a token of the login's address are bounded as any others.
    for (int i = 0; i < 3; ++i) open("127.0.0.1");
    EXPECT_TRUE(soon(5)) << count();
    // The time to log in passes: the login's two stay, and the oldest of each address.
    EXPECT_TRUE(waitFor([&] { return count() == 4; })) << count();
    EXPECT_EQ(broker.connectionCount(Stream::trade), 2u);
    peer.run([](std::vector<std::unique_ptr<PlainWs>> gone) -> asio::awaitable<void> {
        gone.clear();
        co_return;
    }(std::move(sockets)));
}

// A market socket that asked for a quote is a waiting app's link: the other connections of its
// address make room first, and the time to log in does not close it.
TEST(BrokerMemory, AWaitingAppKeepsItsQuoteLink) {
    BrokerOptions options;
    options.boundConnections = true;
    options.peerConnections = 3;
    options.loginWithin = 2s;
    options.loginFree = 1;
    BrokerOnThread peer(options);
    auto& broker = peer.broker;
    auto app = peer.run([](unsigned short port) -> asio::awaitable<std::unique_ptr<PlainWs>> {
        auto ws = co_await openWsFrom(port, "127.0.0.2");
        co_await ws->send(R"({"type":"7","data":"rb2610"})");
        co_return ws;
    }(broker.port()));
    ASSERT_TRUE(waitFor([&] { return broker.subscriptions().size() == 1; }));
    // Another process of the address with four sockets that never ask for a quote.
    std::vector<std::unique_ptr<PlainWs>> others;
    for (int i = 0; i < 4; ++i) others.push_back(peer.run(openWsFrom(broker.port(), "127.0.0.2")));
    const auto count = [&] { return broker.connectionCount(Stream::market); };
    EXPECT_TRUE(waitFor([&] { return count() == 3; }, 5s)) << count();
    // Past the time to log in the oldest of the others stays beside the app's link.
    EXPECT_TRUE(waitFor([&] { return count() == 2; })) << count();
    EXPECT_EQ(broker.subscriptions(), (std::set<std::string>{"rb2610"}));
    EXPECT_NO_THROW(
        peer.run([](PlainWs& ws) -> asio::awaitable<void> { co_await ws.drainUntilPong(); }(*app)));
    peer.run([](std::unique_ptr<PlainWs> app,
                std::vector<std::unique_ptr<PlainWs>> gone) -> asio::awaitable<void> {
        app.reset();
        gone.clear();
        co_return;
    }(std::move(app), std::move(others)));
}

}  // namespace
}  // namespace broker::testing
