/*
 * Runs the broker's HTTP side against a real client on the loopback port and checks both ends of
 * each exchange. A test first stages answers, tokens or a stall on the broker, then sends a
 * request, unwraps the Base64 envelope with unwrapJson and compares its fields. What the broker
 * received is read back afterwards with requests(path). In all but the last test BrokerOnThread
 * carries the broker's loop, so the test thread can block in peer.run or wait on a future. The
 * last test runs broker and client on a single loop itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "intl/date_text.h"
#include "support/beast_client.h"
#include "support/temp_dir.h"

namespace broker::testing {
namespace {

namespace json = boost::json;

constexpr std::string_view kLoginCheck = "/appAdmin/systemMessage/querySystemMessageCount";

TEST(BrokerRest, AnswersTheBase64EnvelopeAndRecordsTheRequest) {
    BrokerOnThread peer;
    RestAnswer answer;
    answer.data = json::object{{"token", "T-1"}, {"loginName", "张三"}};
    answer.message = "登录成功";
    peer.broker.setAnswer("/appLogin", answer);

    // Kept in a variable because the recorded body is compared with it byte for byte at the end.
    const std::string body = R"({"loginName":"张三","password":"p"})";
    const Response res = peer.run(request(peer.broker.port(), http::verb::post, "/appLogin", body,
                                          {{"safetyType", "1"}, {"token", ""}}));

    EXPECT_EQ(res.result_int(), 200u);
    EXPECT_EQ(res.body().find_first_of("\r\n {"), std::string::npos);  // Base64 text alone
    const json::object envelope = unwrapJson(res.body()).as_object();
    EXPECT_EQ(envelope.at("errorCode"), 0);
    EXPECT_EQ(envelope.at("message"), "登录成功");
    // Boost.JSON compares objects without regard to key order, so the envelope may lay the members
    // out in another order.
    EXPECT_EQ(envelope.at("data"), answer.data);
    EXPECT_TRUE(envelope.at("code").is_string());
    EXPECT_EQ(envelope.at("serialNum").as_string().size(), 36u);

    const auto recorded = peer.broker.requests("/appLogin");
    // An ASSERT, since the lines below index the first record.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].method, "POST");
    // Sent as safetyType and asked for in capitals: the lookup ignores case.
    EXPECT_EQ(recorded[0].header("SAFETYTYPE"), "1");
    EXPECT_EQ(recorded[0].header("token"), "");  // present, empty
    // nullopt is kept apart from the empty token above, so a header that was not sent differs from
    // one sent empty.
    EXPECT_EQ(recorded[0].header("x-missing"), std::nullopt);
    EXPECT_EQ(recorded[0].body, body);
}

TEST(BrokerRest, StatusRawBodyAndUnknownPaths) {
    BrokerOnThread peer;
    RestAnswer failed;
    // The HTTP status and the errorCode are set apart: 500 goes into the status line, 7 into the
    // envelope.
    failed.status = 500;
    failed.errorCode = 7;
    failed.message = "系统繁忙";
    peer.broker.setAnswer("/a", failed);
    RestAnswer raw;
    // A raw body goes out as it stands, neither wrapped in the envelope nor encoded.
    raw.rawBody = R"({"errorCode":0})";
    peer.broker.setAnswer("/b", raw);
    RestAnswer dropped;
    // No response arrives for this path, so the client's read fails and peer.run throws.
    dropped.drop = true;
    peer.broker.setAnswer("/c", dropped);

    const auto port = peer.broker.port();
    const Response a = peer.run(request(port, http::verb::post, "/a"));
    EXPECT_EQ(a.result_int(), 500u);
    EXPECT_EQ(unwrapJson(a.body()).at("errorCode"), 7);
    // An answer without data still carries the key, holding null; a missing key would make at()
    // throw.
    EXPECT_EQ(unwrapJson(a.body()).at("data"), nullptr);

    EXPECT_EQ(peer.run(request(port, http::verb::post, "/b")).body(), R"({"errorCode":0})");
    EXPECT_THROW(peer.run(request(port, http::verb::post, "/c")), beast::system_error);

    const Response unknown =
        peer.run(request(port, http::verb::get, "/futures/historyData/days?code=rb2410"));
    EXPECT_EQ(unknown.result_int(), 404u);
    // Requests are filed under the path without its query, also when the answer was 404; the query
    // stays in target.
    const auto recorded = peer.broker.requests("/futures/historyData/days");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].method, "GET");
    EXPECT_EQ(recorded[0].target, "/futures/historyData/days?code=rb2410");
}

TEST(BrokerRest, ServerTimeAndLoginCheck) {
    BrokerOnThread peer;
    const auto port = peer.broker.port();

    const Response time =
        peer.run(request(port, http::verb::post, "/getServerTime", {}, {{"safetyType", "1"}}));
    const std::string text(unwrapJson(time.body()).at("data").as_string());
    const auto parsed = fc::dateFromString("yyyy-MM-dd HH:mm:ss:SSS", text);
    ASSERT_TRUE(parsed) << text;
    // abs accepts a clock difference either way. A text written in another time zone than the
    // parser assumes would be off by far more than five seconds.
    EXPECT_LT(std::chrono::abs(*parsed - std::chrono::system_clock::now()), 5s);

    auto check = [&](std::string token) {
        return unwrapJson(peer.run(request(port, http::verb::post, std::string(kLoginCheck), "{}",
                                           {{"safetyType", "1"}, {"token", token}}))
                              .body());
    };
    EXPECT_EQ(check("T").at("errorCode"), -1);
    // The peer was built with default options, so the default message is the one to expect.
    EXPECT_EQ(check("T").at("message").as_string(), BrokerOptions().loginExpiredMessage);
    peer.broker.addToken("T");
    EXPECT_EQ(check("T").at("errorCode"), 0);
    peer.broker.removeToken("T");
    EXPECT_EQ(check("T").at("errorCode"), -1);
}

TEST(BrokerRest, ServesItsOwnConfigurationEncrypted) {
    BrokerOptions options;
    options.passPhrase = "1234567890123456";
    BrokerOnThread peer(options);
    const Response res = peer.run(request(peer.broker.port(), http::verb::get, "/config.txt"));
    EXPECT_EQ(peer.broker.configUrl(), peer.broker.httpBase() + "/config.txt");
    EXPECT_EQ(res.result_int(), 200u);
    // rfind from position 0 can match at the start alone, which makes this a prefix test.
    ASSERT_EQ(res.body().rfind("U2FsdGVkX1", 0), 0u);

    // Placed after the HTTP checks, so those still count on a machine without openssl.
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
    fc::testing::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(dir.path() / "c") << res.body();
    // The -A flag makes openssl take the Base64 as one long line.
    const std::string command =
        "openssl enc -d -aes-256-cbc -md md5 -a -A -pass pass:" + options.passPhrase + " -in '" +
        (dir.path() / "c").string() + "' > '" + (dir.path() / "p").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream plainFile(dir.path() / "p");
    const std::string plain((std::istreambuf_iterator<char>(plainFile)), {});
    const json::value list = json::parse(plain);
    ASSERT_EQ(list.as_array().size(), 1u);
    EXPECT_EQ(list.at(0).at("app").at("restful").as_string(), peer.broker.httpBase());
    EXPECT_EQ(list.at(0).at("app").at("websocket").as_string(), peer.broker.wsBase());
    EXPECT_EQ(list.at(0).at("quote").at("websocket").as_string(), peer.broker.wsBase());
}

TEST(BrokerRest, StalledAnswersWaitUntilResumed) {
    BrokerOnThread peer;
    peer.broker.setStalled(true);
    // The request runs on the peer's loop and leaves a future behind, so this thread can lift the
    // stall while the answer is outstanding.
    auto pending =
        asio::co_spawn(peer.ioc, request(peer.broker.port(), http::verb::post, "/getServerTime"),
                       asio::use_future);
    // Received (however slowly a loaded machine gets there), and not answered.
    ASSERT_TRUE(waitFor([&] { return peer.broker.requests("/getServerTime").size() == 1u; }));
    EXPECT_EQ(pending.wait_for(150ms), std::future_status::timeout);
    peer.broker.setStalled(false);
    ASSERT_EQ(pending.wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(pending.get().result_int(), 200u);
}

TEST(BrokerRest, SlowAnswersComeAfterTheirDelayAndRestHandlersYieldToSetAnswers) {
    BrokerOnThread peer;
    // Returning nullopt passes the request on, so /other below ends as a 404.
    peer.broker.setRestHandler([](const RecordedRequest& r) -> std::optional<RestAnswer> {
        if (r.path != "/slow" && r.path != "/both") return std::nullopt;
        RestAnswer a;
        a.data = "handler";
        a.delay = r.path == "/slow" ? 100ms : 0ms;
        return a;
    });
    RestAnswer fixed;
    fixed.data = "fixed";
    peer.broker.setAnswer("/both", fixed);
    auto pending = asio::co_spawn(peer.ioc, request(peer.broker.port(), http::verb::post, "/slow"),
                                  asio::use_future);
    // 30 ms is well inside the 100 ms delay, so an answer that ignored the delay would be ready
    // here.
    EXPECT_EQ(pending.wait_for(30ms), std::future_status::timeout);
    ASSERT_EQ(pending.wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(unwrapJson(pending.get().body()).at("data"), "handler");
    const auto port = peer.broker.port();
    EXPECT_EQ(unwrapJson(peer.run(request(port, http::verb::post, "/both")).body()).at("data"),
              "fixed");
    // With the set answer gone, the handler is asked again for the same path.
    peer.broker.clearAnswer("/both");
    EXPECT_EQ(unwrapJson(peer.run(request(port, http::verb::post, "/both")).body()).at("data"),
              "handler");
    EXPECT_EQ(peer.run(request(port, http::verb::post, "/other")).result_int(), 404u);
}

// The broker and the client on one loop that the test's own thread runs.
TEST(BrokerRest, RunsOnTheCallersLoop) {
    asio::io_context ioc;
    LoopbackBroker broker(ioc, {});
    std::optional<Response> res;
    asio::co_spawn(ioc, request(broker.port(), http::verb::post, "/getServerTime"),
                   [&](std::exception_ptr, Response r) {
                       res = std::move(r);
                       // Ends run_for as soon as the answer is in, instead of letting the broker's
                       // pending work hold the loop until kLimit.
                       ioc.stop();
                   });
    ioc.run_for(kLimit);
    // Stays empty if the limit ran out before the request completed.
    ASSERT_TRUE(res);
    EXPECT_EQ(unwrapJson(res->body()).at("errorCode"), 0);
}

}  // namespace
}  // namespace broker::testing
