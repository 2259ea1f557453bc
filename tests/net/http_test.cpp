/*
 * Exercises the client's HTTP layer from request to decoded envelope against a broker peer on this
 * machine, and checks both what the client received and what the broker recorded. A test normally
 * creates a peer, makes it the current configuration, prepares the peer's answers and then sends.
 * Answers arrive through callbacks on the shared main loop, so a test has to run that loop until
 * its callback has stored something. The current configuration, the logged-in user and the trusted
 * certificate are process-wide state, which the fixture resets around each test. Time-outs and
 * retry pauses are passed by advancing the loop's clock instead of waiting.
 */
#include "net/http.h"

#include <gtest/gtest.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/json/parse.hpp>

#include "base/app_events.h"
#include "base/base64.h"
#include "broker_peer.h"
#include "net/response.h"
#include "net/service_links.h"
#include "support/frozen_clock.h"
#include "support/recording_services.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

using testing::BrokerPeer;
using testing::runMainLoopUntil;
using testing::sendAndWait;

// Answers have two levels here: an empty optional means that the callback never ran, while a
// filled one holds a response that may itself be an error. That is why tests check "answer &&
// *answer" for a delivered answer and "answer && !*answer" for a reported failure.
class HttpTest : public ::testing::Test {
protected:
    // Some tests depend on this clean start: the one on empty base URLs needs no configuration to
    // be selected, and the HTTPS one needs the broker's certificate not to be trusted yet.
    void SetUp() override { testing::resetNetState(); }
    void TearDown() override { testing::resetNetState(); }

    // Selects the broker as the launch configuration, so API URLs go to it.
    static void useBroker(const BrokerPeer& peer) { Env::setCurrentConfig(peer.config()); }

    // Puts the user straight into Env without a login request, so the broker's record holds just
    // the requests the test itself makes.
    static void logIn(std::string token) {
        auto user = std::make_shared<UserInfo>();
        user->token = std::move(token);
        user->loginName = "tester";
        Env::setUserInfo(user);
    }

    // Turns the callback form into a blocking one by running the main loop until the answer is
    // stored. The result of the wait is not checked here: if it gives up, the caller gets an empty
    // optional and must test for that before looking at the response.
    static std::optional<HttpResponse> callAPI(API api, Parameters params, bool withToken) {
        std::optional<HttpResponse> answer;
        Http::requestAPI(api, HttpMethod::post, std::move(params), ParameterEncoding::json,
                         withToken, [&](HttpResponse r) { answer = std::move(r); });
        runMainLoopUntil([&] { return answer.has_value(); });
        return answer;
    }
};

// Each call is finished before the next one starts, so the broker's record has the same order as
// the lists of operations. This is what lets the checks below compare by index.
TEST_F(HttpTest, EveryOperationGoesToItsPathOnTheSelectedServer) {
    BrokerPeer peer;
    useBroker(peer);
    for (API api : allAPIs()) {
        auto answer = callAPI(api, std::nullopt, false);
        // Asks only that some answer arrived, be it a success or an error; what matters in this
        // test is the request the broker saw.
        ASSERT_TRUE(answer) << path(api);
    }
    for (DataAPI api : allDataAPIs()) {
        std::optional<HttpResponse> answer;
        Http::requestDataAPI(api, HttpMethod::get, std::nullopt, ParameterEncoding::url, false,
                             [&](HttpResponse r) { answer = std::move(r); });
        ASSERT_TRUE(runMainLoopUntil([&] { return answer.has_value(); })) << path(api);
    }
    const auto recorded = peer.broker.requests();
    // The exact count shows that no operation was sent twice or left out, and it must be an ASSERT
    // because the loops below index into the record. The data operations follow the others, so
    // they start at index kAPICount.
    ASSERT_EQ(recorded.size(), kAPICount + kDataAPICount);
    for (std::size_t i = 0; i < kAPICount; ++i) {
        EXPECT_EQ(recorded[i].path, path(allAPIs()[i]));
        EXPECT_EQ(recorded[i].method, "POST");
        EXPECT_EQ(recorded[i].body, "");  // no parameters: no body
    }
    for (std::size_t i = 0; i < kDataAPICount; ++i) {
        EXPECT_EQ(recorded[kAPICount + i].path, path(allDataAPIs()[i]));
        EXPECT_EQ(recorded[kAPICount + i].method, "GET");
    }
    // The checks above compare path() with what was sent and would still pass if a path were
    // changed by mistake. These literals pin a few paths down, and the reverse lookups show that
    // an unknown path gives nothing.
    EXPECT_EQ(path(API::watchlist),
              "/appAdmin/traderUserSelfSelect/queryTraderUserSelfSelectContract");
    EXPECT_EQ(path(DataAPI::calendar), "/futures/base/product/calendar");
    EXPECT_EQ(apiFromPath("/appLogin"), API::login);
    EXPECT_EQ(apiFromPath("/nowhere"), std::nullopt);
    EXPECT_EQ(dataAPIFromPath("/futures/historyData/years"), DataAPI::yearLine);
}

// Separates three cases: a call without token sends no token header at all, a call with token but
// no user sends the header with an empty value, and a logged-in user's token is sent as it is. The
// first two differ on the wire, hence nullopt against "".
TEST_F(HttpTest, HeadersWithAndWithoutToken) {
    BrokerPeer peer;
    useBroker(peer);
    callAPI(API::watchlist, std::nullopt, false);
    callAPI(API::watchlist, std::nullopt, true);  // nobody logged in: empty token
    logIn("T-42");
    callAPI(API::watchlist, boost::json::object{{"a", 1}}, true);

    const auto r = peer.broker.requests(path(API::watchlist));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].header("safetyType"), "1");
    EXPECT_EQ(r[0].header("token"), std::nullopt);
    EXPECT_EQ(r[1].header("safetyType"), "1");
    EXPECT_EQ(r[1].header("token"), "");
    EXPECT_EQ(r[2].header("token"), "T-42");
    EXPECT_EQ(r[2].body, R"({"a":1})");
    EXPECT_EQ(r[2].header("Content-Type"), "application/json");
}

// The parameters are deliberately given out of order: pageSize, endDate, code, flag must come out
// as code, endDate, flag, pageSize. The values cover the escapes too: "&" becomes %26, a space %20
// and a colon %3A, while true is written as 1.
TEST_F(HttpTest, GetParametersGoIntoTheSortedEscapedQuery) {
    BrokerPeer peer;
    Env::setCurrentConfig(peer.config());
    std::optional<HttpResponse> answer;
    Http::requestDataAPI(DataAPI::kMinuteLine, HttpMethod::get,
                         boost::json::object{{"pageSize", 20},
                                             {"endDate", "2024-05-06 09:30:00"},
                                             {"code", "CL&2406"},
                                             {"flag", true}},
                         ParameterEncoding::url, false, [&](HttpResponse r) { answer = r; });
    ASSERT_TRUE(runMainLoopUntil([&] { return answer.has_value(); }));
    const auto r = peer.broker.requests(path(DataAPI::kMinuteLine));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].target, std::string(path(DataAPI::kMinuteLine)) +
                               "?code=CL%262406&endDate=2024-05-06%2009%3A30%3A00&flag=1&"
                               "pageSize=20");
    EXPECT_EQ(r[0].header("token"), std::nullopt);
    EXPECT_EQ(r[0].body, "");
}

// Unwrapping is decided by the body's text and not by a header. A body that is not strict base64
// passes through untouched, whereas one that merely happens to be valid base64 is decoded even if
// it was meant as plain text.
TEST_F(HttpTest, Base64BodiesAreUnwrappedAndOtherBodiesPassUnchanged) {
    BrokerPeer peer;
    broker::RestAnswer plain;
    plain.rawBody = R"({"errorCode":0,"data":"x"})";
    peer.broker.setAnswer("/plain", plain);
    broker::RestAnswer digits;
    digits.rawBody = "1234";
    peer.broker.setAnswer("/digits", digits);
    broker::RestAnswer newline;
    // The trailing line break alone makes this text invalid for the unwrapping, although the rest
    // of it is good base64.
    newline.rawBody = base64Encode(R"({"errorCode":0})") + "\n";
    peer.broker.setAnswer("/newline", newline);
    broker::RestAnswer enveloped;
    enveloped.data = boost::json::object{{"count", 3}};
    enveloped.message = "好";
    peer.broker.setAnswer("/envelope", enveloped);

    // Failures are reported with EXPECT and an empty string is returned, because gtest's ASSERT
    // macros return without a value and cannot be used in a lambda that returns one.
    auto get = [&](std::string p) {
        HttpRequest r;
        r.url = peer.broker.httpBase() + p;
        r.method = HttpMethod::post;
        auto answer = sendAndWait(r);
        EXPECT_TRUE(answer && *answer) << p;
        return answer && *answer ? (*answer)->body : std::string();
    };
    EXPECT_EQ(get("/plain"), R"({"errorCode":0,"data":"x"})");
    // "1234" is four base64 characters with the values 53, 54, 55 and 56. Their 24 bits regroup
    // into the bytes d7, 6d and f8, so the plain digits are lost.
    EXPECT_EQ(get("/digits"), std::string("\xd7\x6d\xf8", 3));
    const std::string withNewline = get("/newline");
    EXPECT_EQ(withNewline, newline.rawBody);
    // The body is still base64 text at this point, which is not JSON, so decoding reports an error
    // instead of giving an empty envelope.
    EXPECT_FALSE(decodeResponse<EmptyModel>(withNewline));

    const std::string body = get("/envelope");
    auto envelope = decodeResponse<boost::json::value>(body);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->errorCode, 0);
    EXPECT_EQ(envelope->message, "好");
    EXPECT_EQ(envelope->code, "0");
    EXPECT_EQ(envelope->serialNum->size(), 36u);
    EXPECT_EQ(*envelope->data, (boost::json::object{{"count", 3}}));
}

// A request that keeps the body wrapped gets it as it came, which unwraps to what the others get.
TEST_F(HttpTest, ARequestThatKeepsTheBodyWrappedGetsItAsItCame) {
    BrokerPeer peer;
    broker::RestAnswer wrapped;
    wrapped.rawBody = base64Encode(R"({"errorCode":0,"data":"x"})");
    peer.broker.setAnswer("/wrapped", wrapped);
    HttpRequest r;
    r.url = peer.broker.httpBase() + "/wrapped";
    r.method = HttpMethod::post;
    r.wrappedBody = true;
    auto answer = sendAndWait(r);
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->body, wrapped.rawBody);
    EXPECT_EQ(MyDataPreprocessor::preprocess((*answer)->body), R"({"errorCode":0,"data":"x"})");
}

// Goes through what an envelope may lack or get wrong and still decode: missing fields take their
// defaults, numbers may come as text and text as numbers. Only the shape of the whole matters: a
// top level that is an array is an error.
TEST_F(HttpTest, EnvelopeDecodingIsLenient) {
    auto e = decodeResponse<EmptyModel>(R"({"code":"0","data":null})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, "0");
    EXPECT_EQ(e->errorCode, 0);
    EXPECT_EQ(e->message, "");
    EXPECT_EQ(e->serialNum, std::nullopt);
    EXPECT_FALSE(e->data);

    // Conversion works in both directions: "12" is read as the number 12, "7" as the data 7, and
    // the number 5 as the message "5".
    auto text = decodeResponse<std::int64_t>(R"({"errorCode":"12","data":"7","message":5})");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->errorCode, 12);
    EXPECT_EQ(text->data, 7);
    EXPECT_EQ(text->message, "5");
    // An errorCode that is not a number reads as 0, the same value as a missing one, so it cannot
    // be told from success by this field.
    EXPECT_EQ(decodeResponse<EmptyModel>(R"({"errorCode":"x"})")->errorCode, 0);
    // Data that does not read as T: an envelope without data.
    EXPECT_FALSE(decodeResponse<std::vector<std::int64_t>>(R"({"data":{"a":1}})")->data);

    auto array = decodeResponse<EmptyModel>("[1,2]");
    ASSERT_FALSE(array);
    // Starts as true, the opposite of what is expected, so the check on it also proves that the
    // callback ran.
    bool ok = true;
    std::optional<std::string> text2;
    completeWithResult(array, [&](bool success, std::optional<std::string> t) {
        ok = success;
        text2 = t;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(text2, array.error().description());
    EXPECT_TRUE(json::decode<EmptyModel>(json::Value(5)));
    EXPECT_TRUE(json::decode<EmptyModel>(json::Value(json::Array{1})));
}

// Two answers with the same status 500 end differently. Without an errorCode in the body the
// status becomes the error, with code 500; with errorCode 7 the envelope decodes normally and its
// own code and message are kept for the caller.
TEST_F(HttpTest, ANon2xxAnswerWithoutErrorCodeFails) {
    BrokerPeer peer;
    useBroker(peer);
    broker::RestAnswer bare;
    bare.status = 500;
    bare.rawBody = base64Encode(R"({"message":"boom","data":null})");
    peer.broker.setAnswer(std::string(path(API::logout)), bare);
    broker::RestAnswer withCode;
    withCode.status = 500;
    withCode.errorCode = 7;
    withCode.message = "系统繁忙";
    peer.broker.setAnswer(std::string(path(API::changePwd)), withCode);

    auto a = callAPI(API::logout, std::nullopt, true);
    ASSERT_TRUE(a && *a);  // delivered by the transport with its status
    EXPECT_EQ((*a)->status, 500u);
    auto failed = decodeResponse<EmptyModel>(*a);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().domain, kHttpStatusErrorDomain);
    EXPECT_EQ(failed.error().code, 500);

    auto b = callAPI(API::changePwd, std::nullopt, true);
    ASSERT_TRUE(b && *b);
    auto envelope = decodeResponse<EmptyModel>(*b);
    ASSERT_TRUE(envelope);  // the envelope's own errorCode tells the failure
    EXPECT_EQ(envelope->errorCode, 7);
    EXPECT_EQ(envelope->message, "系统繁忙");
}

TEST_F(HttpTest, HttpsWithTheBrokersCertificateTrustedThroughTheSetting) {
    broker::BrokerOptions options;
    options.tls = true;
    BrokerPeer peer(options);
    useBroker(peer);

    // Not trusted yet: the handshake fails, verification stays on.
    auto refused = callAPI(API::watchlist, std::nullopt, false);
    // The callback ran and brought an error: a failed handshake is reported like any other failure
    // and does not leave the caller waiting.
    ASSERT_TRUE(refused && !*refused);
    EXPECT_TRUE(isError(refused->error(), HttpErrorCode::secureConnectionFailed))
        << refused->error().description();

    // The setting is changed while the client is running, and the very next call succeeds, so the
    // new certificate takes effect without a restart.
    DeploymentSettings::shared().setTrustedCaPem(peer.broker.certificatePem());
    auto ok = callAPI(API::watchlist, std::nullopt, true);
    ASSERT_TRUE(ok && *ok) << (ok && !*ok ? ok->error().description() : "");
    EXPECT_TRUE(decodeResponse<EmptyModel>(*ok));
    // "localhost" is in the certificate too; the connection is kept for the next call.
    HttpRequest byName;
    byName.url = "https://localhost:" + std::to_string(peer.broker.port()) + "/getServerTime";
    byName.method = HttpMethod::post;
    auto named = sendAndWait(byName);
    ASSERT_TRUE(named && *named) << (named && !*named ? named->error().description() : "");
    EXPECT_GE(Http::idleConnectionCount(), 1u);
    // Two calls were made to this path but one was recorded: the refused handshake ended before
    // any request was sent.
    EXPECT_EQ(peer.broker.requests(path(API::watchlist)).size(), 1u);
}

TEST_F(HttpTest, InvalidAndEmptyBaseURLsFail) {
    // No configuration: the URL is the path alone.
    auto answer = callAPI(API::watchlist, std::nullopt, false);
    ASSERT_TRUE(answer && !*answer);
    EXPECT_TRUE(isError(answer->error(), HttpErrorCode::invalidURL));
    HttpRequest ftp;
    ftp.url = "ftp://127.0.0.1/x";
    auto bad = sendAndWait(ftp);
    ASSERT_TRUE(bad && !*bad);
    EXPECT_TRUE(isError(bad->error(), HttpErrorCode::invalidURL));
}

// The stalled broker receives the login but does not answer. A POST may already have taken effect
// on the server, so the client must report the time-out and not send it again.
TEST_F(HttpTest, APostIsSentOnceAndTimesOutAfter15Seconds) {
    const fc::testing::FrozenClock frozen;  // checked a second before the time-out
    BrokerPeer peer;
    useBroker(peer);
    peer.broker.setStalled(true);
    std::optional<HttpResponse> answer;
    Http::requestAPI(API::login, HttpMethod::post, boost::json::object{{"password", "p"}},
                     ParameterEncoding::json, false, [&](HttpResponse r) { answer = r; });
    // The clock is moved only after the request has reached the broker; otherwise the time-out
    // could strike while still connecting and the count at the end would prove nothing.
    ASSERT_TRUE(runMainLoopUntil([&] { return !peer.broker.requests().empty(); }));
    auto& loop = platform::MainLoop::shared();
    // 14 s are passed without an answer, then 2 s more make 16 s, which is beyond the limit of 15
    // s. The small steps let work that falls due on the way run in order.
    loop.advance(14s, 1s);
    EXPECT_FALSE(answer);
    loop.advance(2s, 1s);
    runMainLoopUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer && !*answer);
    EXPECT_TRUE(isError(answer->error(), HttpErrorCode::timedOut));
    // Five further seconds on the loop's clock give a retry pause time to end, and the 200 ms
    // after it give a retry time to reach the broker.
    loop.advance(5s, 500ms);  // no retry comes
    loop.runFor(200ms);
    EXPECT_EQ(peer.broker.requests().size(), 1u);
    peer.broker.setStalled(false);
}

// The broker answers 503 each time, so the client uses up its tries: the first request and two
// retries make three. The last 503 is then delivered as an ordinary answer with its status, not as
// an error.
TEST_F(HttpTest, AGetIsRetriedTwiceAtMost) {
    BrokerPeer peer;
    broker::RestAnswer busy;
    busy.status = 503;
    busy.rawBody = "busy";
    peer.broker.setAnswer("/busy", busy);
    std::optional<HttpResponse> answer;
    Http::requestByMethod(peer.broker.httpBase() + "/busy", HttpMethod::get, std::nullopt, false,
                          [&](HttpResponse r) { answer = r; });
    auto& loop = platform::MainLoop::shared();
    // Alternates 20 ms of running, in which the sockets can work, with 100 ms of advanced clock,
    // in which retry pauses run down. Neither alone is enough, and the limit of 100 rounds keeps a
    // missing answer from hanging the test.
    for (int i = 0; i < 100 && !answer; ++i) {
        loop.runFor(20ms);
        loop.advance(100ms, 100ms);
    }
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->status, 503u);
    EXPECT_EQ(peer.broker.requests("/busy").size(), 3u);
}

TEST_F(HttpTest, CancellingTheAwaitingCoroutineCancelsTheRequest) {
    BrokerPeer peer;
    useBroker(peer);
    peer.broker.setStalled(true);
    // Has to outlive the coroutine's operation, since the completion handler below is bound to its
    // slot.
    boost::asio::cancellation_signal signal;
    std::optional<HttpResponse> answer;
    boost::asio::co_spawn(
        platform::MainLoop::shared().context(),
        Http::requestAsync(API::exchanges, HttpMethod::post, std::nullopt, ParameterEncoding::json,
                           false),
        boost::asio::bind_cancellation_slot(
            signal.slot(), [&](std::exception_ptr, HttpResponse r) { answer = std::move(r); }));
    // Waits until the request is under way, so that the cancellation hits an exchange in progress
    // and not one that has yet to start.
    ASSERT_TRUE(runMainLoopUntil([&] { return !peer.broker.requests().empty(); }));
    // Coroutines started with co_spawn react by default to terminal cancellation only, so a weaker
    // type would have no effect here.
    signal.emit(boost::asio::cancellation_type::terminal);
    ASSERT_TRUE(runMainLoopUntil([&] { return answer.has_value(); }));
    ASSERT_FALSE(*answer);
    EXPECT_TRUE(isError(answer->error(), HttpErrorCode::cancelled));
    peer.broker.setStalled(false);
}

// This form decodes as well as sends. A business failure such as errorCode 3 is still a successful
// Result: callers must look at the envelope's errorCode in addition to testing the Result.
TEST_F(HttpTest, RequestAPIAsyncGivesTheEnvelope) {
    BrokerPeer peer;
    useBroker(peer);
    broker::RestAnswer saved;
    saved.errorCode = 3;
    saved.message = "条件单已存在";
    peer.broker.setAnswer(std::string(path(API::addConditionOrder)), saved);
    logIn("T-7");
    std::optional<Result<ResponseModel<EmptyModel>>> result;
    boost::asio::co_spawn(
        platform::MainLoop::shared().context(),
        requestAPIAsync(API::addConditionOrder, boost::json::object{{"contractId", "1"}}, true),
        [&](std::exception_ptr, Result<ResponseModel<EmptyModel>> r) { result = std::move(r); });
    ASSERT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->errorCode, 3);
    EXPECT_EQ((*result)->message, "条件单已存在");
    const auto r = peer.broker.requests(path(API::addConditionOrder));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].header("token"), "T-7");
    EXPECT_EQ(r[0].body, R"({"contractId":"1"})");
}

TEST_F(HttpTest, TheLoginCheckLogsOutOnANegativeErrorCode) {
    BrokerPeer peer;
    useBroker(peer);
    int loginNotes = 0;
    AppEvents events;
    auto observation = events.loginState.connect([&] { ++loginNotes; });
    testing::RecordingSession session;
    // Declared after the session and the events it points to, so it is destroyed before them and
    // the links never outlive their targets.
    ServiceLinksScope links({.session = &session, .events = &events});
    // A reference and not a copy, so the check at the end sees the count as it is then.
    const int& rootRebuilt = session.rootRebuilds;

    // A valid token: nothing happens.
    peer.broker.addToken("T-ok");
    logIn("T-ok");
    sendLoginCheck();
    ASSERT_TRUE(runMainLoopUntil(
        [&] { return peer.broker.requests(path(API::messageCount)).size() == 1; }));
    // The broker having the request does not mean that its answer has been handled. As the
    // expected outcome is that nothing happens, there is no condition to wait for, and a fixed
    // time is run instead.
    platform::MainLoop::shared().runFor(300ms);
    EXPECT_TRUE(Env::isLoggedIn());
    EXPECT_EQ(loginNotes, 0);

    // An expired token: logged out with the server's message.
    logIn("T-expired");
    sendLoginCheck();
    ASSERT_TRUE(runMainLoopUntil([&] { return !Env::isLoggedIn(); }));
    EXPECT_EQ(Env::logoutReason(), "登录已失效，请重新登录");
    EXPECT_EQ(loginNotes, 1);
    EXPECT_EQ(rootRebuilt, 1);
    const auto r = peer.broker.requests(path(API::messageCount));
    // The record holds both checks: index 0 is the one with the valid token, index 1 the one with
    // the expired token.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].body, "{}");
    EXPECT_EQ(r[1].header("token"), "T-expired");
}

// Both handlers show the message of an answer that arrived. They differ on a lost connection: the
// first does nothing and the second hides the HUD. Four calls therefore give two toasts and one
// hide.
TEST_F(HttpTest, ToastHandlersShowTheMessageOrHideTheHUD) {
    testing::RecordingPresenter screen;
    ServiceLinksScope links({.presenter = &screen});
    const auto& toasts = screen.toasts;
    const int& hidden = screen.hideAlls;
    HttpResponse ok = HttpAnswer{200, R"({"errorCode":5,"message":"失败了"})"};
    HttpResponse lost = makeError(HttpErrorCode::networkConnectionLost);
    toastAnswerMessage(ok);
    toastAnswerMessage(lost);
    toastAnswerMessageOrHideHUD(ok);
    toastAnswerMessageOrHideHUD(lost);
    EXPECT_EQ(toasts, (std::vector<std::string>{"失败了", "失败了"}));
    EXPECT_EQ(hidden, 1);
}

// Follows the calendar from the broker through storeCalendarAnswer, which is passed as a plain
// function and finds its receiver through the service links. The links must therefore be in place
// before the answer arrives.
TEST_F(HttpTest, TheCalendarAnswerGoesToTheLaunchScreen) {
    BrokerPeer peer;
    useBroker(peer);
    broker::RestAnswer calendar;
    calendar.data = boost::json::parse(
        R"({"CL":[{"nowDate":"2024-05-06","frameList":[{"startDateTime":"2024-05-06 06:00:00",)"
        R"("endDateTime":"2024-05-07 05:00:00"}]}]})");
    peer.broker.setAnswer(std::string(path(DataAPI::calendar)), calendar);
    std::optional<Result<ResponseModel<TradingCalendar>>> stored;
    testing::RecordingSession session;
    session.onCalendar = [&](const Result<ResponseModel<TradingCalendar>>& r) { stored = r; };
    ServiceLinksScope links({.session = &session});
    Http::requestDataAPI(DataAPI::calendar, HttpMethod::get, std::nullopt, ParameterEncoding::url,
                         false, &storeCalendarAnswer);
    ASSERT_TRUE(runMainLoopUntil([&] { return stored.has_value(); }));
    ASSERT_TRUE(*stored);
    ASSERT_TRUE((*stored)->data);
    const auto& days = (*stored)->data->at("CL");
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].nowDate, "2024-05-06");
    // The single frame runs from 06:00 to 05:00 on the next day, which is 23 hours or 1380
    // minutes; the change of date must not make it negative.
    EXPECT_DOUBLE_EQ(days[0].totalMinutes(), 23 * 60);
}

}  // namespace
}  // namespace fc
