/*
 * Runs a demo broker on a loop thread and talks to it over real connections, checking its market
 * stream, its trade stream, its server-time answer and its quote timing. In the usual pattern a
 * coroutine plays the client, returns the frames it heard, and the test thread decodes them with
 * `unwrapJson` and compares. A finished send does not mean the broker has acted on the message, so
 * tests poll broker state with `until` or `waitFor` before the next step, and use `drainUntilPong`
 * to mark where a batch of frames ends. Tests that own their loop also have to take down broker,
 * work guard and thread in order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <boost/json/serialize.hpp>
#include <optional>

#include "broker/demo_broker.h"
#include "support/beast_client.h"

namespace broker::testing {
namespace {

namespace json = boost::json;

// The market stream is opened without a token, unlike the trade stream's target below.
const std::string kMarket = "/socket/futures?clientType=APP&safetyType=1";

// The token is pasted in unescaped, so it must be plain URL characters. An empty one still leaves
// `token=` in the query, which is a different case from a target with no such parameter; the
// refusal test tries both.
std::string tradeTarget(const std::string& token) {
    return "/webSocket?clientType=APP&token=" + token + "&safetyType=1";
}

// `data` defaults to an empty object, so the field is present in every request. `serialNum` is
// what ties an answer to its request: the broker sends it back in each answer frame.
std::string tradeRequest(std::string code, std::string serialNum, json::object data = {}) {
    return json::serialize(
        json::object{{"code", code}, {"data", std::move(data)}, {"serialNum", serialNum}});
}

// Type "7" adds the listed codes to the connection's subscriptions and type "8" takes codes away.
// The test pushes quotes around both and checks that just the subscribed ones arrive, with the
// kinds of value the client needs.
TEST(BrokerMarket, SubscribePushUnsubscribe) {
    BrokerOnThread peer;
    auto& broker = peer.broker;
    const auto frames = peer.run([&]() -> asio::awaitable<std::vector<std::string>> {
        const std::string subscribe = R"({"type":"7","data":"rb2410,ag2412"})";
        const std::string unsubscribe = R"({"type":"8","data":"rb2410"})";
        auto ws = co_await openWs(broker.port(), kMarket);
        co_await ws->send(subscribe);
        // Without this wait the push could run before the subscription is in place, and its quote
        // would reach nobody.
        co_await until([&] { return broker.subscriptions().size() == 2; });

        broker.pushQuote("rb2410", {{"lp", 3600.5}, {"bp1", 3600.0}});
        broker.pushQuote("cu2406");  // not subscribed
        // The pong follows whatever was pushed before it, so once it is read the absence of a
        // cu2406 frame is certain and not a matter of waiting long enough.
        auto got = co_await ws->drainUntilPong();

        co_await ws->send(unsubscribe);
        co_await until([&] { return broker.subscriptions().size() == 1; });
        // After the unsubscribe this push must bring nothing, while ag2412, left subscribed, must
        // still come through.
        broker.pushQuote("rb2410");
        broker.pushQuote("ag2412", {{"lp", 5000.0}});
        for (auto& f : co_await ws->drainUntilPong()) got.push_back(std::move(f));
        // Checks inside a coroutine use EXPECT: the ASSERT macros contain a plain `return`, which
        // a coroutine may not have.
        EXPECT_EQ(broker.subscriptions(), std::set<std::string>{"ag2412"});
        co_return got;
    }());

    // One frame from the first round (rb2410) and one from the second (ag2412). The check is fatal
    // because the lines below index into the list.
    ASSERT_EQ(frames.size(), 2u);
    const json::value first = unwrapJson(frames[0]);
    EXPECT_TRUE(first.at("dataType").is_string());
    EXPECT_TRUE(first.at("type").is_string());
    const json::object& quote = first.at("data").as_object();
    EXPECT_EQ(quote.at("cd"), "rb2410");
    EXPECT_EQ(quote.at("lp"), 3600.5);
    EXPECT_EQ(quote.at("bp1"), 3600.0);
    // Every key the client requires, with the kind it requires.
    for (const char* key : {"cd", "pd", "pn", "ed"}) EXPECT_TRUE(quote.at(key).is_string()) << key;
    // The parser picks the kind from the text: a price written as 3600 would become an int64 and
    // fail here, so prices must be written as doubles even when they are whole numbers.
    for (const char* key : {"lp", "op", "clp", "slp", "pclp", "pslp", "tct", "avp", "sw", "crt",
                            "cvl", "lup", "ldp", "hp", "lop"}) {
        EXPECT_TRUE(quote.at(key).is_double()) << key;
    }
    // Counts are the opposite case: written with a fraction or an exponent they would parse as
    // doubles and fail.
    for (const char* key : {"ls", "ts", "tr", "ptr", "py"}) {
        EXPECT_TRUE(quote.at(key).is_int64()) << key;
    }
    EXPECT_EQ(unwrapJson(frames[1]).at("data").at("cd"), "ag2412");

    // The broker logs what clients send: subscribe, ping, unsubscribe, ping. The two pings come
    // from the two `drainUntilPong` calls, which is why the second entry is one.
    const auto received = broker.received(Stream::market);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[1], "ping");
}

// The broker ends the connection here, not the client, and the codes subscribed on it must go too,
// without any type "8" message.
TEST(BrokerMarket, SubscriptionsEndWithTheConnection) {
    BrokerOnThread peer;
    auto& broker = peer.broker;
    peer.run([&]() -> asio::awaitable<void> {
        const std::string subscribe = R"({"type":"7","data":"rb2410"})";
        auto ws = co_await openWs(broker.port(), kMarket);
        co_await ws->send(subscribe);
        co_await until([&] { return !broker.subscriptions().empty(); });
        EXPECT_EQ(broker.connectionCount(Stream::market), 1u);
        broker.drop(Stream::market);
        EXPECT_TRUE(co_await ws->readError());
        // The client may see the end of the stream before the broker has removed the connection
        // from its count, so the check on the subscriptions waits for the count to reach zero.
        co_await until([&] { return broker.connectionCount(Stream::market) == 0; });
    }());
    EXPECT_TRUE(broker.subscriptions().empty());
}

// A batch of quotes goes to each connection with exactly its codes, and every frame sent counts
// in the send lag from its due time.
TEST(BrokerMarket, QuoteBatchReachesEachConnectionWithItsCodesAndCountsTheLag) {
    BrokerOnThread peer;
    auto& broker = peer.broker;
    // A due time 200 ms in the past gives the lag a known floor: however fast the machine is, no
    // frame can be less than 200 ms late, so p50 must be at least 200.
    const auto due = std::chrono::steady_clock::now() - std::chrono::milliseconds(200);
    const auto [first, second] =
        peer.run([&]() -> asio::awaitable<std::pair<std::set<std::string>, std::set<std::string>>> {
            // The two lists overlap in ni2409, so the broker holds four distinct codes: rb2410,
            // ni2409, ag2412 and zz9999. zz9999 is never quoted, and cu2406 in the batch below has
            // no subscriber; neither may produce a frame.
            const std::string subscribeA = R"({"type":"7","data":"rb2410,ni2409"})";
            const std::string subscribeB = R"({"type":"7","data":"ag2412,ni2409,zz9999"})";
            auto a = co_await openWs(broker.port(), kMarket);
            auto b = co_await openWs(broker.port(), kMarket);
            co_await a->send(subscribeA);
            co_await b->send(subscribeB);
            co_await until([&] { return broker.subscriptions().size() == 4; });
            std::vector<std::pair<std::string, json::object>> quotes;
            for (const char* code : {"ni2409", "cu2406", "rb2410", "ag2412"})
                quotes.emplace_back(code, quoteFields(code, {{"lp", 1.5}}));
            broker.pushQuoteFrames(std::move(quotes), due);
            // Sets drop order and repeats. A frame sent twice would not show here, but would push
            // the frame count below past 4.
            std::pair<std::set<std::string>, std::set<std::string>> got;
            for (const auto& f : co_await a->drainUntilPong())
                got.first.insert(std::string(unwrapJson(f).at("data").at("cd").as_string()));
            for (const auto& f : co_await b->drainUntilPong())
                got.second.insert(std::string(unwrapJson(f).at("data").at("cd").as_string()));
            co_return got;
        }());
    EXPECT_EQ(first, (std::set<std::string>{"ni2409", "rb2410"}));
    EXPECT_EQ(second, (std::set<std::string>{"ag2412", "ni2409"}));

    // Passing true reads the figures and restarts the count, as the last check of this test
    // confirms. Four frames are two per connection: ni2409 counts once for each of its two
    // receivers, and the pongs are not counted.
    const auto lag = broker.sendLag(true);
    EXPECT_EQ(lag.frames, 4u);
    EXPECT_GE(lag.p50, 200.0);
    EXPECT_LE(lag.p50, lag.p99);
    EXPECT_LE(lag.p99, lag.max);
    EXPECT_EQ(broker.sendLag().frames, 0u);  // the count started again
}

// With a running clock every frame quotes the market at its own time, whether its quotes were
// worked out ahead of time or when it was due.
TEST(DemoBrokerClock, RunningClockFramesQuoteTheMarketAtTheirTimes) {
    asio::io_context ioc;
    // `run()` returns as soon as the loop has nothing to do. The guard keeps it going until the
    // test resets it.
    auto work = asio::make_work_guard(ioc);
    DemoOptions options;
    // The second argument is minutes after midnight: 600 is 10:00, inside the morning's trading.
    // `manualClock` is left unset, so the market's time moves by itself.
    options.start = marketTime(SysDays(std::chrono::year(2026) / std::chrono::December / 15), 600);
    options.passwordIterations = 1000;
    options.frameInterval = 30ms;
    auto demo = std::make_unique<DemoBroker>(ioc, options);
    std::thread thread([&] { ioc.run(); });
    const auto all = demo->engine().contractCodes();
    // Needs at least three contracts in the engine's list; the test takes the first three,
    // whatever they are.
    const std::vector<std::string> codes(all.begin(), all.begin() + 3);
    // The lambda captures nothing and takes its inputs as parameters. Parameters are kept in the
    // coroutine's own frame, while captures would live in the lambda object, which is gone at the
    // end of this statement, long before the coroutine has finished.
    auto frames = asio::co_spawn(
        ioc,
        [](unsigned short port,
           std::string subscribe) -> asio::awaitable<std::vector<std::string>> {
            auto ws = co_await openWs(port, kMarket);
            co_await ws->send(subscribe);
            std::vector<std::string> out;
            while (out.size() < 15) out.push_back(co_await ws->read());
            co_return out;
        }(demo->transport().port(), json::serialize(json::object{
                                        {"type", "7"},
                                        {"data", codes[0] + "," + codes[1] + "," + codes[2]}})),
        asio::use_future);
    const bool ready = frames.wait_for(kLimit) == std::future_status::ready;
    std::vector<std::string> got;
    if (ready) got = frames.get();
    std::map<std::string, std::string> lastTime;
    for (const auto& f : got) {
        const json::object quote = unwrapJson(f).at("data").as_object();
        const std::string code(quote.at("cd").as_string());
        const std::string text(quote.at("time").as_string());
        // For "2026-12-15 10:00:01.250" the first 19 characters are the date and time to the
        // second, position 19 is the dot, and the rest, "250", is the milliseconds.
        const auto seconds = parseDateTime(text.substr(0, 19));
        ASSERT_TRUE(seconds) << text;
        const TimePoint t = *seconds + std::chrono::milliseconds(std::stoi(text.substr(20)));
        // Works the quote out again from the market at the frame's own time and compares the whole
        // object, so every field must match, doubles exactly.
        EXPECT_EQ(quote,
                  demo->engine().market().quote(*demo->engine().reference().contract(code), t))
            << code << " at " << text;
        // The first look-up creates an empty string, which sorts before any time. The times have a
        // fixed width, so comparing them as text is comparing them in order; equal times fail too.
        EXPECT_LT(lastTime[code], text) << code;  // one frame per contract and time
        lastTime[code] = text;
    }
    // `join` waits for `run()`, which returns only when no work is left. So the broker goes first,
    // with its pending operations, then the guard, and then the thread can be joined.
    demo.reset();
    work.reset();
    thread.join();
    ASSERT_TRUE(ready);
    // Each of the three contracts must have appeared among the frames, not just one of them many
    // times.
    EXPECT_EQ(lastTime.size(), 3u);
}

// A market run faster than the machine's clock says its rate beside the server time, for the
// app's clock to keep its pace; at the real rate the answer is a real server's, without it.
TEST(DemoBrokerClock, TheServerTimeOfAFasterMarketSaysItsRate) {
    for (const double speed : {1.0, 60.0}) {
        asio::io_context ioc;
        auto work = asio::make_work_guard(ioc);
        DemoOptions options;
        // With a manual clock the market stands at 20:55 until it is advanced, so the answer can
        // be compared to the millisecond however long the request takes.
        options.manualClock = true;
        options.speed = speed;
        options.start =
            marketTime(SysDays(std::chrono::year(2026) / std::chrono::December / 14), 20 * 60 + 55);
        options.passwordIterations = 1000;
        auto demo = std::make_unique<DemoBroker>(ioc, options);
        std::thread thread([&] { ioc.run(); });
        auto answer = asio::co_spawn(
            ioc, request(demo->transport().port(), http::verb::post, "/getServerTime"),
            asio::use_future);
        // The outcome is only noted here and asserted after the join. A failing ASSERT returns
        // from the test at once, and destroying a thread that is still joinable ends the whole
        // program.
        const bool ready = answer.wait_for(kLimit) == std::future_status::ready;
        json::object envelope;
        if (ready) envelope = unwrapJson(answer.get().body()).as_object();
        demo.reset();
        work.reset();
        thread.join();
        ASSERT_TRUE(ready) << speed;
        // The server time puts a colon before the milliseconds, where the quotes' `time` has a
        // dot.
        EXPECT_EQ(envelope.at("data"), "2026-12-14 20:55:00:000") << speed;
        // The rate is compared as text because that also fixes its kind: Boost.JSON writes the
        // double 60.0 in exponent form, so "60" means that a whole rate was sent as an integer.
        if (speed == 1)
            EXPECT_FALSE(envelope.contains("clockRate"));
        else
            EXPECT_EQ(json::serialize(envelope.at("clockRate")), "60");
    }
}

// The clock rate given to the program is a plain decimal from a second an hour to an hour a
// second; nothing else is read as a rate.
TEST(DemoBrokerClock, TheRateIsAPlainDecimalWithinItsBounds) {
    // `std::nullopt` marks text that must be refused. The lower bound is 1/3600 = 0.00027777...,
    // so 0.000278 is just inside and 0.000277 just outside. Leading zeros are allowed and do not
    // make the number octal: "007.50" is 7.5.
    const struct {
        const char* text;
        std::optional<double> rate;
    } cases[] = {
        {"1", 1},
        {"60", 60},
        {"0.5", 0.5},
        {"3600", 3600},
        {"0.000278", 0.000278},
        {"007.50", 7.5},
        {"0.000277", std::nullopt},  // below 1/3600
        {"3600.001", std::nullopt},
        {"0", std::nullopt},
        {"0x10", std::nullopt},
        {"1e-300", std::nullopt},
        {"1e3", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    // The comparison is exact, so the parser must give the same double as the literal in the
    // table. The quotes in the message make the empty text and the stray spaces visible.
    for (const auto& c : cases) EXPECT_EQ(parseSpeed(c.text), c.rate) << '"' << c.text << '"';
}

// A closed market is quiet: in the midday break each subscription gets the standing quote once,
// with the time of the last deal, and nothing more until the market opens again.
TEST(DemoBrokerClock, InABreakASubscriptionGetsTheStandingQuoteOnce) {
    asio::io_context ioc;
    auto work = asio::make_work_guard(ioc);
    DemoOptions options;
    options.manualClock = true;
    // 11:31:18, a little over a minute into the midday break. The six one-second steps below bring
    // the clock to 11:31:24, still in the break.
    options.start =
        marketTime(SysDays(std::chrono::year(2026) / std::chrono::December / 15), 11 * 60 + 31) +
        std::chrono::seconds(18);
    options.passwordIterations = 1000;
    auto demo = std::make_unique<DemoBroker>(ioc, options);
    std::thread thread([&] { ioc.run(); });
    using Frames = std::vector<std::vector<std::string>>;
    auto frames = asio::co_spawn(
        ioc,
        [](DemoBroker& demo) -> asio::awaitable<Frames> {
            auto& broker = demo.transport();
            auto ws = co_await openWs(broker.port(), kMarket);
            co_await ws->send(R"({"type":"7","data":"rb2702,IF2701"})");
            co_await until([&] { return broker.subscriptions().size() == 2; });
            Frames out;
            // Three steps, but only one frame per code is expected: the first step sends the
            // standing quotes and the other two must stay silent.
            for (int i = 0; i < 3; ++i) demo.advance(std::chrono::seconds(1));
            out.push_back(co_await ws->drainUntilPong());
            co_await ws->send(R"({"type":"8","data":"rb2702"})");
            co_await until([&] { return broker.subscriptions().size() == 1; });
            // A step while rb2702 is unsubscribed. IF2701 has had its standing quote already, so
            // the next list holds rb2702 alone, sent because it was subscribed afresh.
            demo.advance(std::chrono::seconds(1));
            co_await ws->send(R"({"type":"7","data":"rb2702"})");
            co_await until([&] { return broker.subscriptions().size() == 2; });
            demo.advance(std::chrono::seconds(1));
            out.push_back(co_await ws->drainUntilPong());
            // Subscribing again to a code already subscribed asks for its quote again.
            co_await ws->send(R"({"type":"7","data":"IF2701"})");
            // The set of codes does not change on a repeated subscription, so there is no size to
            // wait for. This list must be empty: the request alone sends nothing, and the quote
            // comes with the next step of the clock.
            out.push_back(co_await ws->drainUntilPong());  // read in order: the message is in
            demo.advance(std::chrono::seconds(1));
            out.push_back(co_await ws->drainUntilPong());
            demo.advance(std::chrono::hours(2));  // 13:31:24, both markets open
            out.push_back(co_await ws->drainUntilPong());
            co_return out;
        }(*demo),
        asio::use_future);
    const bool ready = frames.wait_for(kLimit) == std::future_status::ready;
    Frames got;
    if (ready) got = frames.get();
    demo.reset();
    work.reset();
    thread.join();
    ASSERT_TRUE(ready);
    // Turns a list of frames into a map from code to time, ignoring their order. `emplace` keeps
    // the first entry for a code, so a repeated code leaves the map smaller than the list and
    // fails the size check.
    auto quotes = [](const std::vector<std::string>& list) {
        std::map<std::string, std::string> out;  // code to time
        for (const auto& f : list) {
            const json::object q = unwrapJson(f).at("data").as_object();
            out.emplace(std::string(q.at("cd").as_string()), std::string(q.at("time").as_string()));
        }
        EXPECT_EQ(out.size(), list.size()) << "one frame per contract";
        return out;
    };
    ASSERT_EQ(got.size(), 5u);
    using Times = std::map<std::string, std::string>;
    // 11:29:59 is the last second before the break. The standing quote keeps that time although
    // the clock is past 11:31.
    EXPECT_EQ(quotes(got[0]), (Times{{"IF2701", "2026-12-15 11:29:59.000"},
                                     {"rb2702", "2026-12-15 11:29:59.000"}}));
    EXPECT_EQ(quotes(got[1]), (Times{{"rb2702", "2026-12-15 11:29:59.000"}}));
    EXPECT_TRUE(got[2].empty());
    EXPECT_EQ(quotes(got[3]), (Times{{"IF2701", "2026-12-15 11:29:59.000"}}));
    EXPECT_EQ(quotes(got[4]), (Times{{"IF2701", "2026-12-15 13:31:24.000"},
                                     {"rb2702", "2026-12-15 13:31:24.000"}}));
}

// Every quote's time lies in a trading period of its contract, and the last quote of a period
// carries its last second, however far apart the frames are (a step of 20 minutes here, 30 s
// at 60 times the machine's rate): the first frame after a period ended quotes its close, ahead
// of the next period's quote where the market opened again meanwhile; then it is quiet.
TEST(DemoBrokerClock, TheLastQuoteOfATradingPeriodCarriesItsLastSecond) {
    using namespace std::chrono;
    asio::io_context ioc;
    auto work = asio::make_work_guard(ioc);
    DemoOptions options;
    options.manualClock = true;
    const SysDays day(year(2026) / December / 15);
    options.start = marketTime(day, 10 * 60 + 14) + 40s;
    options.passwordIterations = 1000;
    auto demo = std::make_unique<DemoBroker>(ioc, options);
    std::thread thread([&] { ioc.run(); });
    // The clock starts at 10:14:40 and each comment gives the time after its step. The steps are
    // long enough to jump over the end of a period, and in the second case over the whole break as
    // well.
    const std::vector<system_clock::duration> steps = {
        1s,                 // 10:14:41: both trade
        20min,              // 10:34:41: past the commodities' break, which the index futures lack
        55min + 30s,        // 11:30:11: both closed at midday
        30s,                // 11:30:41: quiet
        2h,                 // 13:30:41: both trade
        1h + 29min + 30s};  // 15:00:11: both closed
    using Frames = std::vector<std::vector<std::string>>;
    auto frames = asio::co_spawn(
        ioc,
        [](DemoBroker& demo, std::vector<system_clock::duration> steps) -> asio::awaitable<Frames> {
            auto& broker = demo.transport();
            auto ws = co_await openWs(broker.port(), kMarket);
            co_await ws->send(R"({"type":"7","data":"IF2701,rb2702"})");
            co_await until([&] { return broker.subscriptions().size() == 2; });
            Frames out;
            for (const auto step : steps) {
                // Draining after each step keeps the steps apart: every step adds one entry, empty
                // if nothing was sent, so the entries line up with `steps`.
                demo.advance(step);
                out.push_back(co_await ws->drainUntilPong());
            }
            co_return out;
        }(*demo, steps),
        asio::use_future);
    const bool ready = frames.wait_for(kLimit) == std::future_status::ready;
    Frames got;
    if (ready) got = frames.get();
    using Quotes = std::vector<std::pair<std::string, std::string>>;  // code and time, in order
    std::vector<Quotes> heard;
    for (const auto& frame : got) {
        Quotes quotes;
        for (const auto& f : frame) {
            const json::object q = unwrapJson(f).at("data").as_object();
            const std::string code(q.at("cd").as_string());
            const std::string text(q.at("time").as_string());
            // Drops the date and the space after it, 11 characters, leaving the time as in
            // "10:14:41.000".
            quotes.emplace_back(code, text.substr(11));
            const auto at = parseDateTime(text.substr(0, 19));
            if (!at) {
                // Not an ASSERT: leaving the test here would skip the join below while the thread
                // is still running.
                ADD_FAILURE() << text;
                continue;
            }
            const Contract& c = *demo->engine().reference().contract(code);
            const Market& market = demo->engine().market();
            EXPECT_TRUE(market.trading(c, *at)) << code << " at " << text;
            // `ts` must be the market's volume at the quoted second. A closing quote stamped
            // 10:14:59 but worked out for 10:34:41 would fail here.
            EXPECT_EQ(q.at("ts"), market.tick(c, *at).volume) << code << " at " << text;
        }
        heard.push_back(std::move(quotes));
    }
    demo.reset();
    work.reset();
    thread.join();
    ASSERT_TRUE(ready);
    // Order counts here, unlike in the test before. In the second entry rb2702 appears twice, with
    // its close at 10:14:59 and then its new quote at 10:34:41, while IF2701 traded straight
    // through and has one. The fourth entry is empty because the closes were already sent at
    // 11:30:11.
    EXPECT_EQ(
        heard,
        (std::vector<Quotes>{
            {{"IF2701", "10:14:41.000"}, {"rb2702", "10:14:41.000"}},
            {{"rb2702", "10:14:59.000"}, {"IF2701", "10:34:41.000"}, {"rb2702", "10:34:41.000"}},
            {{"IF2701", "11:29:59.000"}, {"rb2702", "11:29:59.000"}},
            {},
            {{"IF2701", "13:30:41.000"}, {"rb2702", "13:30:41.000"}},
            {{"IF2701", "14:59:59.000"}, {"rb2702", "14:59:59.000"}},
        }));
}

// Tests whose loop outlives a broker rely on its connections closing with it.
TEST(BrokerLifetime, DestroyingTheBrokerClosesItsConnections) {
    // Members are built in the order they are declared, so the loop and its guard exist before the
    // thread runs them. The destructor also calls `stop()`, which makes `run()` return even with
    // work left, so an ASSERT that leaves the test early still ends in a clean join. The broker is
    // declared after this object and is therefore destroyed before it.
    struct Loop {
        asio::io_context ioc;
        asio::executor_work_guard<asio::io_context::executor_type> work{ioc.get_executor()};
        std::thread thread{[this] { ioc.run(); }};
        ~Loop() {
            work.reset();
            ioc.stop();
            thread.join();
        }
    } loop;
    auto broker = std::make_unique<LoopbackBroker>(loop.ioc, BrokerOptions{});
    const auto port = broker->port();

    auto market = asio::co_spawn(
        loop.ioc,
        [](unsigned short port) -> asio::awaitable<beast::error_code> {
            auto ws = co_await openWs(port, kMarket);
            co_return co_await ws->readError();
        }(port),
        asio::use_future);
    // The stall must come after the connection is up, or it could hold back the answer to the
    // upgrade itself.
    ASSERT_TRUE(waitFor([&] { return broker->connectionCount(Stream::market) == 1; }));
    broker->setStalled(true);  // holds the next answer back
    auto rest = asio::co_spawn(loop.ioc, request(port, http::verb::post, "/getServerTime"),
                               asio::use_future);
    // The WebSocket upgrade is logged as a request too, so two means that the POST has arrived.
    // From here its answer is pending, which is the state the broker is to be destroyed in.
    ASSERT_TRUE(waitFor([&] { return broker->requests().size() == 2; }));

    broker.reset();
    // Readiness is asserted before each `get()`, which would otherwise block for good if a
    // connection were left open.
    ASSERT_EQ(market.wait_for(kLimit), std::future_status::ready);
    EXPECT_TRUE(market.get());
    ASSERT_EQ(rest.wait_for(kLimit), std::future_status::ready);
    // The client coroutine fails when its connection closes without an answer; `use_future` stores
    // that exception and `get()` throws it again here.
    EXPECT_THROW(rest.get(), boost::system::system_error);
}

TEST(BrokerTrade, RefusesUnknownTokensAndAcceptsLoggedInOnes) {
    BrokerOnThread peer;
    auto& broker = peer.broker;
    broker.addToken("T-1");
    // Tries one connection and returns the broker's refusal, or an empty optional if the upgrade
    // was accepted.
    auto attempt = [&](std::string target) {
        return peer.run([&, target]() -> asio::awaitable<std::optional<websocket::response_type>> {
            beast::error_code refused;
            auto ws = co_await openWs(broker.port(), target, &refused);
            co_return ws->refusal;
        }());
    };

    // Three ways to lack a valid token: an empty one, one never added, and no parameter at all.
    // All must give 401 with a readable error body, not just a closed connection.
    for (const std::string& target : std::vector<std::string>{
             tradeTarget(""), tradeTarget("T-2"), "/webSocket?clientType=APP&safetyType=1"}) {
        SCOPED_TRACE(target);
        const auto refusal = attempt(target);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->result_int(), 401u);
        EXPECT_EQ(unwrapJson(refusal->body()).at("errorCode"), -1);
    }
    // An unknown path is told apart from a bad token: 404, not 401.
    EXPECT_EQ(attempt("/nowhere")->result_int(), 404u);
    EXPECT_FALSE(attempt(tradeTarget("T-1")));
    // The log is searched by path alone, but the entry keeps the full target with its query.
    EXPECT_EQ(broker.requests("/webSocket").back().target, tradeTarget("T-1"));
}

TEST(BrokerTrade, AnswersInPartsPushesAndErrors) {
    BrokerOnThread peer;
    auto& broker = peer.broker;
    broker.addToken("T-1");
    // Two rows become three frames: one for each row with `bLast` false, then a closing frame with
    // `bLast` true.
    broker.onTrade("3001", [](const TradeRequest& r) {
        return listAnswer(r, {json::object{{"contractCode", "rb2410"}},
                              json::object{{"contractCode", "ag2412"}}});
    });
    // An error travels in the same envelope as an answer, with code -1 and a message, here "the
    // login is no longer valid". The non-ASCII text also has to come through the encoding
    // unchanged.
    broker.onTrade("2500", [](const TradeRequest& r) {
        return std::vector{tradeAnswer(r, json::object{}, -1, "登录已失效")};
    });

    const auto frames = peer.run([&]() -> asio::awaitable<std::vector<std::string>> {
        const std::string target = tradeTarget("T-1");
        const std::string positions = tradeRequest("3001", "S-1");
        const std::string stopLosses = tradeRequest("3004", "S-2");  // no handler: empty list
        const std::string order = tradeRequest("2500", "S-3", {{"volume", 1}});
        auto ws = co_await openWs(broker.port(), target);
        co_await ws->send(positions);
        co_await ws->send(stopLosses);
        co_await ws->send(order);
        // Holds the push back until the broker has all three requests, so that it comes after
        // their answers.
        co_await until([&] { return broker.tradeRequests().size() == 3; });
        broker.pushTrade(tradePush("7000"));
        co_return co_await ws->drainUntilPong();
    }());

    // Three frames for the positions, one for the request without a handler, one for the error and
    // one for the push: 3 + 1 + 1 + 1.
    ASSERT_EQ(frames.size(), 6u);
    std::vector<json::value> m;
    for (const auto& f : frames) m.push_back(unwrapJson(f));
    for (std::size_t i : {0u, 1u, 2u}) {
        EXPECT_EQ(m[i].at("code"), "3001");
        EXPECT_EQ(m[i].at("serialNum"), "S-1");
        EXPECT_EQ(m[i].at("errorCode"), 0);
        EXPECT_EQ(m[i].at("data").at("bLast"), i == 2);
    }
    EXPECT_EQ(m[1].at("data").at("contractCode"), "ag2412");
    EXPECT_EQ(m[3].at("serialNum"), "S-2");
    // The answer without a handler is a closing frame and nothing else, so a client waiting for
    // `bLast` still finishes.
    EXPECT_EQ(m[3].at("data"), (json::object{{"bLast", true}}));
    EXPECT_EQ(m[4].at("errorCode"), -1);
    EXPECT_EQ(m[4].at("message"), "登录已失效");
    EXPECT_EQ(m[5].at("code"), "7000");
    EXPECT_EQ(m[5].at("serialNum"), "");

    // Requests are logged in order of arrival, so index 2 is the order. Its token cannot come from
    // the message, which carries none; it is the one given in the connection's target.
    const auto requests = broker.tradeRequests();
    EXPECT_EQ(requests[2].code, "2500");
    EXPECT_EQ(requests[2].serialNum, "S-3");
    EXPECT_EQ(requests[2].data, (json::object{{"volume", 1}}));
    EXPECT_EQ(requests[2].token, "T-1");
}

// The trade stream wraps its pong in an object with a code, where the market stream answers with
// the bare text "pong". The whole object is compared, so extra fields such as `serialNum` would
// fail.
TEST(BrokerTrade, AnswersPingWithAPong) {
    BrokerOnThread peer;
    peer.broker.addToken("T-1");
    const std::string pong = peer.run([&]() -> asio::awaitable<std::string> {
        const std::string target = tradeTarget("T-1");
        const std::string ping = "ping";
        auto ws = co_await openWs(peer.broker.port(), target);
        co_await ws->send(ping);
        co_return co_await ws->read();
    }());
    EXPECT_EQ(unwrapJson(pong), (json::object{{"code", "1001"}, {"data", "pong"}}));
}

// Lets a test send a client broken data at either level: text that is not valid base64, or a
// well-encoded frame whose JSON is cut short.
TEST(BrokerFailures, MalformedFrames) {
    BrokerOnThread peer;
    auto& broker = peer.broker;
    broker.addToken("T-1");
    const auto frames = peer.run([&]() -> asio::awaitable<std::vector<std::string>> {
        const std::string target = tradeTarget("T-1");
        auto market = co_await openWs(broker.port(), kMarket);
        auto trade = co_await openWs(broker.port(), target);
        // The client's handshake can finish before the broker counts the connection, and a push
        // reaches only the connections there are, so both are waited for.
        co_await until([&] {
            return broker.connectionCount(Stream::trade) == 1 &&
                   broker.connectionCount(Stream::market) == 1;
        });
        broker.pushText(Stream::market, "not*base64");
        broker.pushEncoded(Stream::trade, "{\"code\":");
        std::string first = co_await market->read();
        std::string second = co_await trade->read();
        co_return std::vector<std::string>{first, second};
    }());
    // The first frame is compared as received, since `pushText` adds no encoding. The second is
    // decoded but not parsed, because its JSON is incomplete.
    EXPECT_EQ(frames[0], "not*base64");
    EXPECT_EQ(unwrap(frames[1]), "{\"code\":");
}

TEST(BrokerFailures, StalledStreamHoldsItsAnswersUntilResumed) {
    // Written by the test thread and read on the loop's thread, hence atomic. It is declared
    // before `peer` so that it outlives the loop whose coroutine holds a reference to it.
    std::atomic<bool> stalled = false;
    BrokerOnThread peer;
    auto& broker = peer.broker;
    // Spawned directly and not through `peer.run`, because the test thread has to act while the
    // client is still waiting for its answer.
    auto answer = asio::co_spawn(
        peer.ioc,
        [](unsigned short port, std::atomic<bool>& stalled) -> asio::awaitable<std::string> {
            auto ws = co_await openWs(port, kMarket);
            co_await until([&] { return stalled.load(); });
            const std::string ping = "ping";
            co_await ws->send(ping);
            co_return co_await ws->read();
        }(broker.port(), stalled),
        asio::use_future);

    ASSERT_TRUE(waitFor([&] { return broker.connectionCount(Stream::market) == 1; }));
    broker.setStalled(true);
    // Set after the broker is stalled, so the ping cannot go out early and be answered before the
    // stall takes hold.
    stalled = true;
    // A stalled broker still reads: the ping is logged as received while its pong is held back.
    // This makes the timeout below mean a held answer and not a ping still on its way.
    ASSERT_TRUE(waitFor([&] { return broker.received(Stream::market).size() == 1; }));
    EXPECT_EQ(answer.wait_for(150ms), std::future_status::timeout);
    broker.setStalled(false);
    ASSERT_EQ(answer.wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(unwrap(answer.get()), "pong");
}

}  // namespace
}  // namespace broker::testing
