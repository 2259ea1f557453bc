// The trading lines on the time-line page against the demo broker in this process: the client
// logs in, the providers follow the trade socket, and the user draws, drags, saves and deletes
// condition-order, warning and stop-loss lines with the bars at the bottom of the window.

#include <QtWidgets/qapplication.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <functional>
#include <set>

#include "base/app_clock.h"
#include "base/json_codec.h"
#include "charts/kline_view.h"
#include "charts/price_line_view.h"
#include "charts/time_line_view.h"
#include "chartscreens/chartscreens_feature.h"
#include "chartscreens/kline_vc.h"
#include "chartscreens/timeline_model.h"
#include "chartscreens/timeline_vc.h"
#include "detail/detail_feature.h"
#include "detail/details_tab_bar_controller.h"
#include "drawing/draw_order_input.h"
#include "intl/date_text.h"
#include "keyboards/number_keyboard.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/decimal_text.h"
#include "model/order_payloads.h"
#include "model/reference_tables.h"
#include "net/api.h"
#include "net/condition_order_operations.h"
#include "net/demo_client.h"
#include "net/history_operations.h"
#include "net/req_trade.h"
#include "net/stop_loss_operations.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/global.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "store/settings_tables.h"
#include "support/demo_broker_thread.h"
#include "support/screen_fixture.h"
#include "tradelines/line_rules.h"
#include "tradelines/trading_lines_view.h"
#include "ui/alert_controller.h"
#include "ui/chart/chart_renderer.h"
#include "ui/chart/chart_widget.h"
#include "ui/hud.h"
#include "ui/input_view.h"
#include "ui/window.h"

namespace fc::tradelines {
namespace {

using namespace std::chrono_literals;
using fc::testing::waitUntil;

// The contract every order in these tests is for. storeContract and last look it up in the demo
// engine's reference data, and the expected bodies carry it as their contractId.
constexpr const char* kCode = "rb2702";

// Tells apart the calls the two recorders log, so that a test can check which kind of request a
// tap caused and in which order, apart from the body. Deleting one half of a two-sided stop-loss
// order, for example, has to show up as modifyStopLoss and not as deleteStopLoss.
enum class LineRequest {
    addConditionOrder,
    modifyConditionOrder,
    deleteConditionOrder,
    addStopLoss,
    modifyStopLoss,
    deleteStopLoss,
};

// What the lines sent through the app's operations, with the bodies as they went out.
struct SentRequests {
    // The body is parsed from the text at the moment of the call, so it stays as it was sent even
    // if the line or the order changes afterwards.
    struct Sent {
        LineRequest request;
        boost::json::object body;
    };
    std::vector<Sent> sent;
    // Counts answers of either outcome, a refusal as well as a success. It adds up over the whole
    // test, and so do the numbers the tests wait for: the fourth request is waited for with 4,
    // whatever its kind.
    std::size_t answered = 0;

    // A body that is not valid JSON, or not an object, makes Boost.JSON throw here, so the test
    // fails at the request that built it instead of in a later comparison.
    void note(LineRequest request, const std::string& body) {
        sent.push_back({request, boost::json::parse(body).as_object()});
    }
    // Wraps a completion so that its answer is counted before the completion itself runs. The
    // wrapper holds a plain pointer to this log, so the log has to live until the last answer is
    // in. An empty function must not be passed, since calling it would throw; tests with no
    // interest in the answer pass an empty lambda.
    template <class T>
    std::function<void(Result<T>)> counted(std::function<void(Result<T>)> done) {
        return [this, done = std::move(done)](Result<T> r) {
            ++answered;
            done(std::move(r));
        };
    }
};

// Logs a request and then hands it to the real operation, so the broker still gets it, answers it
// and pushes the changed list. Logging comes first, which lets a test look at the sent list
// straight after the tap on a button, without waiting for the answer.
struct RecordingConditionOrders : ConditionOrderOperations {
    explicit RecordingConditionOrders(SentRequests& log) : log(log) {}
    // Borrowed, not owned. The constructor's parameter has the same name: in the initializer the
    // outer name is this member and the inner one the parameter.
    SentRequests& log;
    void create(const ConditionOrderPayload& p, Completion done) override {
        log.note(LineRequest::addConditionOrder, boost::json::serialize(p.body()));
        ConditionOrderOperations::create(p, log.counted(std::move(done)));
    }
    void modify(const ConditionOrderPayload& p, Completion done) override {
        log.note(LineRequest::modifyConditionOrder, boost::json::serialize(p.body()));
        ConditionOrderOperations::modify(p, log.counted(std::move(done)));
    }
    // There is no payload to write down, so the log builds an object from the id alone. What
    // really reached the broker is checked apart from this, through received.
    void remove(const std::string& id, Completion done) override {
        log.note(LineRequest::deleteConditionOrder,
                 boost::json::serialize(boost::json::object{{"orderId", id}}));
        ConditionOrderOperations::remove(id, log.counted(std::move(done)));
    }
};

// The same recording for stop-loss orders, over a base that is given the shared trade log. Bodies
// come from the functions that build creation and change bodies from their structs, so a logged
// change can be searched by key, as is done with the half-deleted order.
struct RecordingStopLosses : StopLossOperations {
    explicit RecordingStopLosses(SentRequests& log)
        : StopLossOperations(TradeLog::shared()), log(log) {}
    SentRequests& log;
    void create(const StopLossCreation& c, Completion<std::string> done) override {
        log.note(LineRequest::addStopLoss, stopLossCreationBody(c));
        StopLossOperations::create(c, log.counted(std::move(done)));
    }
    // The logged order is passed through untouched and is not part of the recorded body; a test
    // sees the change alone.
    void modify(const StopLossChange& c, const RspStopLoss& logged,
                Completion<std::string> done) override {
        log.note(LineRequest::modifyStopLoss, stopLossChangeBody(c));
        StopLossOperations::modify(c, logged, log.counted(std::move(done)));
    }
    void remove(const std::string& id, Completion<std::string> done) override {
        log.note(LineRequest::deleteStopLoss,
                 boost::json::serialize(boost::json::object{{"orderId", id}}));
        StopLossOperations::remove(id, log.counted(std::move(done)));
    }
};

// The body has exactly the keys expected, each a text where a text is expected and a number
// where a number is, and of the value expected.
void expectBody(const boost::json::object& body, const boost::json::object& expected) {
    // Two passes: this one finds missing keys and wrong values, the one below finds keys nobody
    // expected. The checks are not fatal, so one run reports all differences of a body at once.
    for (const auto& [key, want] : expected) {
        const auto* got = body.if_contains(key);
        if (!got) {
            ADD_FAILURE() << "no " << key << " in " << body;
        } else if (want.is_string()) {
            EXPECT_TRUE(got->is_string() && got->get_string() == want.get_string())
                << key << ": " << *got << " where " << want << " is expected";
        } else {
            // The kind is tested first because to_number throws on a text. Comparing as double
            // lets an integer 2 equal a 2.0, while the text "2" fails where the number 2 is
            // expected. An expected value therefore has to be a text or a number, nothing else.
            EXPECT_TRUE(got->is_number() && got->to_number<double>() == want.to_number<double>())
                << key << ": " << *got << " where the number " << want << " is expected";
        }
    }
    for (const auto& [key, value] : body)
        EXPECT_TRUE(expected.contains(key)) << "unexpected " << key << ": " << value;
}

// Keeps the answers to orders sent over the trade socket in the order they arrive. place notes how
// many there are before it sends and waits for the list to grow, so the last entry is then the
// answer to its own order.
struct AnswerSink : ResponseHandler {
    std::vector<std::shared_ptr<const RspTrade>> messages;
    void handle(const std::shared_ptr<const RspTrade>& m) override { messages.push_back(m); }
};

// Puts the client, the providers and a recording overlay maker together before a test starts. A
// test then places orders with place, opens a screen with showPage or openDetail, works the lines
// through tapLine, dragTo and the bars, and compares three views of the result: what was sent,
// what the broker received and what lines the pushes leave on the canvas.
class ChartLinesBrokerTest : public fc::testing::ScreenFixture {
protected:
    // The steps build on one another: tables before settings, login before the trade connection,
    // providers before the connection that feeds them. A failed ASSERT directly in here ends
    // SetUp, and GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        Global::loadLineSettings();
        socketsFollowEnv = true;
        demo.chooseAccount();
        TimeServer::shared().update("2026-12-15 10:00:00:000");
        ASSERT_TRUE(loadTradingCalendar());
        const auto account = demo.engine().demoAccounts()[0];
        const auto login = fc::testing::loginWithCaptcha(account.loginName, account.password);
        ASSERT_TRUE(login && login->errorCode == 0);
        storeContract();

        // One channel serves the three trade lists, so positions, stop-losses and condition orders
        // all follow the same socket and the same hub.
        const TradeChannel channel{hub.get(), &trade};
        positions = PositionDetailsProvider::create(channel);
        stopLosses = StopLossDataProvider::create(stopLossConfig(), channel);
        conditions = ConditionOrdersProvider::create(conditionOrdersConfig(), channel);
        warnings = PriceWarningProvider::create(*hub, db, context().events(), context().defaults());
        // The services hold plain pointers; the fixture's shared pointers remain the owners. That
        // is why the providers are members and not locals of SetUp.
        changeServices([&](AppContext::Services& s) {
            s.providers.positions = positions.get();
            s.providers.stopLosses = stopLosses.get();
            s.providers.conditionOrders = conditions.get();
            s.providers.priceWarnings = warnings.get();
        });
        // Here the recorders get into the app: the overlay maker is given them in place of plain
        // operations, so a save or delete on a bar goes through the log. It has to be provided
        // before a chart page is built.
        context().router().provide<TradingLineOverlays>(std::make_shared<TradingLineOverlayMaker>(
            context(), stopLossOperations, conditionOrderOperations));
        // Registered before the socket connects and before any order is placed, because place
        // relies on this handler to learn the outcome.
        hub->addResponseHandler(TradeCode::placeOrder, answers);
        trade.connectIfNeeded();
        ASSERT_TRUE(waitUntil([&] { return trade.isConnected(); }));
        // The signals are connected before the queries go out, so a list that arrives at once is
        // counted too. Waiting for three of them lets the tests start from lists the broker has
        // already filled, not from empty ones that a late answer would replace in the middle of a
        // drag.
        std::size_t lists = 0;
        Connection a = positions->positionsChanged.connect([&] { ++lists; });
        Connection b = stopLosses->recordsChanged.connect([&] { ++lists; });
        Connection c = conditions->recordsChanged.connect([&] { ++lists; });
        positions->queryTradeData();
        stopLosses->query();
        conditions->query();
        ASSERT_TRUE(waitUntil([&] { return lists >= 3; }));
    }
    // The window lets go of its screen first, then the fixture drops its own references, and the
    // event loop runs until deferred work is done. The providers are members and are destroyed
    // after TearDown, so whatever the dying screens still do finds them alive.
    void TearDown() override {
        window.setRootScreen(nullptr);
        page.reset();
        nav.reset();
        processUntilIdle();
        ScreenFixture::TearDown();
    }

    // Builds the contract from the broker's own reference data and keeps it in row, which the
    // screens are opened with; it also takes over the contract's tick. Id and code are set to the
    // same text for both the contract and the product, so a lookup by either one matches.
    void storeContract() {
        const auto* c = demo.engine().reference().contract(kCode);
        ASSERT_NE(c, nullptr);
        const auto& com = demo.engine().reference().commodityOf(*c);
        auto contract = std::make_shared<ContractModel>();
        contract->contractId = contract->contractCode = c->code;
        contract->contractName = c->name;
        contract->productId = contract->productCode = com.productId;
        contract->exchangeId = demo.engine().reference().exchange(com.exchangeCode)->id;
        contract->precisions = com.precision;
        contract->multiple = com.multiple;
        contract->tickSize = com.tickText();
        tick = com.tickSize;
        row = std::make_shared<ContractCellModel>(contract, false);
    }

    // The engine's price at its own present second. It can be ahead of the quote on the page,
    // which waits for a push, so it is the one to use when a price must lie right at the market.
    // The time is cut to whole seconds, as the market's tick lookup takes it.
    double last() {
        const auto* c = demo.engine().reference().contract(kCode);
        return demo.engine()
            .market()
            .tick(*c, floor<std::chrono::seconds>(demo.engine().now()))
            .last;
    }

    // Opens a position or leaves a pending order, straight over the trade socket, so nothing of it
    // shows in the recorded requests. Without a limit it is a market order with price "0"; a limit
    // is rounded to a whole number, 3312.4 going out as "3312". It waits for the acceptance, not
    // for a fill: the caller waits for the position or pending line itself. Call it inside
    // ASSERT_NO_FATAL_FAILURE, since a failed ASSERT leaves just this function.
    void place(Direction direction, std::int64_t lots, std::optional<double> limit = {}) {
        const auto before = answers->messages.size();
        trade.sendTradeRequest(makeTradeRequest(
            TradeCode::placeOrder,
            PlaceOrderPayload(kCode, direction, OpenOffset::open,
                              limit ? std::to_string(std::lround(*limit)) : "0", lots,
                              limit ? PriceType::limitPrice : PriceType::marketPrice, 0, 0, 0)));
        ASSERT_TRUE(waitUntil([&] { return answers->messages.size() > before; }));
        ASSERT_EQ(answers->messages.back()->errorCode(), 0) << answers->messages.back()->message();
    }

    // The body of the last request of `api` the broker received.
    boost::json::object received(API api) {
        // No request gives an empty object. expectBody then reports every expected key as missing,
        // while a direct at on the result throws.
        const auto requests = demo.transport().requests(path(api));
        if (requests.empty()) return {};
        return boost::json::parse(requests.back().body).as_object();
    }
    // A line's price as its order's text: on the tick, with the quote's decimals.
    std::string priceTextOf(const DrawLineBody& line) {
        // A finger leaves a line at a pixel's price, not at a valid order price, so the expected
        // text is worked out the same way the order's is: with a tick of 1 and no decimals, 3312.4
        // becomes "3312"; with two decimals it would be "3312.00". The line needs a price, and the
        // page has to be shown and have its quote.
        const double snapped = std::round(*line.price / tick) * tick;
        return QString::number(snapped, 'f', int(page->model()->quote->py)).toStdString();
    }
    // Looks in the provider's list, so it shows what the broker has confirmed by its pushes and
    // not what the line asked for. Null while the order is not there, which lets it be polled.
    std::shared_ptr<const RspConditionOrder> conditionOrder(const std::string& id) {
        for (const auto& o : conditions->orders())
            if (o->orderId == id) return o;
        return nullptr;
    }

    // The time-line page of the contract, its lines shown whatever kind.
    void showPage() {
        ShellEnv::navigation().setCurrentContract(row);
        showStack();
        page = pushScreen(makeTimelinePage(context()));
        // Replaces the stored display choices with a list that turns each item on, so the tests do
        // not depend on the settings' defaults. The source is read when drawingDisplayChanged is
        // called, so the two lines belong together.
        page->drawingDisplaySource = [] {
            std::vector<DrawingDisplaySetting> all;
            for (auto item : allDrawingDisplayItems()) all.push_back({item, 1});
            return all;
        };
        page->drawingDisplayChanged();
        // The demo market's clock is moved on only after the broker knows of the subscription; a
        // quote produced earlier would have nobody to go to.
        ASSERT_TRUE(
            untilWithClock([&] { return demo.transport().subscriptions().contains(kCode); }));
        // A quote may have come with the subscription, and then the loop does nothing. Otherwise
        // the market is moved by a second at a time, at most five, with a bounded wait after each
        // for the push to reach the page.
        for (int i = 0; i < 5 && !page->model()->quote; ++i) {
            demo->advance(1s);
            untilWithClock([&] { return page->model()->quote.has_value(); }, 40);
        }
        // Prices turn into pixels only on a canvas that has a height and a range wider than
        // nothing, so dragging has to wait for both. If this times out, the message gives height,
        // lowest and highest price and whether a quote came, with -1 standing for a canvas that
        // does not exist yet.
        ASSERT_TRUE(untilWithClock([&] {
            auto* c = canvas();
            return c && c->height() > 100 && c->maxPrice > c->minPrice && page->model()->quote;
        })) << (canvas() ? canvas()->height() : -1)
            << " " << (canvas() ? canvas()->minPrice : -1) << " "
            << (canvas() ? canvas()->maxPrice : -1) << " " << page->model()->quote.has_value();
        // Every day's answer in and the chart's range placed after the last one: a later answer
        // places the line views anew, under a finger that drags one.
        ASSERT_TRUE(untilWithClock([&] { return !page->data().waitingForAnswers(); }));
        // The condition is false on purpose: the call runs its full limit and gives queued layout
        // and socket work a chance to finish before the first touch.
        untilWithClock([] { return false; }, 10);
    }

    // Expects the page to be shown with an overlay of this type; the cast's result is used without
    // a check. canvas below, by contrast, gives null until the page and its draw view exist, which
    // is what lets showPage poll it.
    TradingLinesView& overlay() { return *dynamic_cast<TradingLinesView*>(page->drawView()); }
    DrawCanvas* canvas() { return page && page->drawView() ? page->drawView()->canvas() : nullptr; }

    // The first match in the canvas's order, or null. A push may put new models in place of the
    // old ones, so the tests search again after each saved change. A pointer kept from before
    // still lets its price be read, but viewOf no longer finds a view for it.
    std::shared_ptr<DrawLineBody> lineWhere(const std::function<bool(const DrawLineBody&)>& is) {
        for (const auto& l : canvas()->models)
            if (is(*l)) return l;
        return nullptr;
    }
    // Compares the model's address, not its contents: two lines at the same price are still told
    // apart.
    PriceLineView* viewOf(const std::shared_ptr<DrawLineBody>& line) {
        for (auto* v : canvas()->lineViews())
            if (v->model() == line) return v;
        return nullptr;
    }
    // A line whose type is not set equals no type and is not counted. Most waits in these tests
    // are built on this count, since it changes when the pushed list has reached the canvas.
    std::size_t count(DrawLineType type) {
        std::size_t n = 0;
        for (const auto& l : canvas()->models) n += l->lineType == type;
        return n;
    }

    // A price between the market's last price and the top (above) or the bottom of the chart.
    double above(double steps = 0.5) {
        // The argument is the share of the way from the market to the edge, not a number of ticks:
        // with a last price of 3350 and a top of 3400, 0.5 gives 3375. The result is a whole
        // number. Both functions read the quote and the range afresh, so two calls can differ
        // after a push.
        const double lp = page->model()->quote->lp;
        return std::round(lp + (canvas()->maxPrice - lp) * steps);
    }
    // With a last price of 3350 and a bottom of 3300, 0.25 gives 3337.5, rounded to 3338, and 0.8
    // gives 3310. Different shares keep several lines of one test apart, so that a tap meets the
    // one it is meant for.
    double below(double steps = 0.5) {
        const double lp = page->model()->quote->lp;
        return std::round(lp - (lp - canvas()->minPrice) * steps);
    }

    // Drags the line's view by the finger so that its middle comes to `price`; the view moves
    // under the finger.
    void dragTo(const std::shared_ptr<DrawLineBody>& line, double price) {
        // Start and end are both the middle of a line view, its top plus half its height, at the
        // same x, so the finger moves by just the distance between the two prices. The end is
        // rounded to a whole pixel, so the line comes to rest near the price and not exactly on
        // it; tests read the price back from the line.
        PriceLineView* view = viewOf(line);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        const auto top = canvas()->lineViewTop(price);
        ASSERT_TRUE(top);
        const int x = view->width() / 2;
        const QPoint from(x, view->frameTop() + DrawCanvas::kLineViewHeight / 2);
        // Line views can overlap. If another one lay on top at this point, the drag would move
        // that line instead, so the test stops here rather than fail later with a confusing price.
        ASSERT_EQ(canvas()->childAt(from), view);
        driver().dragOver(
            canvas(), from,
            QPoint(x, static_cast<int>(std::lround(*top)) + DrawCanvas::kLineViewHeight / 2));
        processUntilIdle();
    }
    // Taps half way along the line, ten pixels below the top of its view. Depending on the drawing
    // mode this selects the line, starts a stop-loss line from a position, or raises the question
    // about unsaved changes.
    void tapLine(const std::shared_ptr<DrawLineBody>& line) {
        PriceLineView* view = viewOf(line);
        ASSERT_NE(view, nullptr);
        driver().tap(view, QPoint(view->width() / 2, 10));
        processUntilIdle();
    }
    void tap(QWidget* w) {
        driver().tap(w);
        processUntilIdle();
    }
    // Waits for the answer of the last request and the push that follows it.
    bool answeredAndPushed(std::size_t requests, const std::function<bool()>& pushed) {
        // The number is the total since the test began. Answer and push are looked at together,
        // because they are separate messages and a test that went on after the first could still
        // see the old lines.
        return untilWithClock([&] { return operations->answered >= requests && pushed(); });
    }
    // A toast of an earlier step with the same text would satisfy this too, so the tests call
    // hideAll between two refusals.
    bool toastShown(const QString& text) {
        QWidget* w = driver().byText(text);
        return w && w->isVisible();
    }
    // Works the on-screen keyboard as a user would. Three backspaces clear up to three digits,
    // which is enough for the small numbers used here; the keyboard stays open until the caller
    // ends the input.
    void setLots(DrawBar& bar, const QString& lots) {
        tap(bar.input()->tapArea());
        for (int i = 0; i < 3; ++i) driver().tapKey("⌫");
        for (QChar ch : lots) driver().tapKey(QString(ch));
        processUntilIdle();
    }
    // Dismissed alerts can still hang in the widget tree, so hidden ones are passed over, and the
    // search runs backwards to find the latest child first.
    ui::AlertController* shownAlert() {
        const auto alerts = window.widget()->findChildren<ui::AlertController*>();
        for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
            if (!(*it)->isHidden()) return *it;
        return nullptr;
    }
    // Finds an order by its id as long as its state is 0, so one that has left that state counts
    // as gone. The plain pointer belongs to the provider's list: ask again after a push instead of
    // keeping it.
    const RspStopLoss* stopLossOrder(const std::string& id) {
        for (const auto& o : stopLosses->orders())
            if (o->orderId == id && o->state == 0) return o.get();
        return nullptr;
    }
    // The contract's detail on `tab`, with the app's chart pages.
    DetailsTabBarController* openDetail(DetailTab tab) {
        // The features are registered before the push, because the router needs them to build the
        // detail and its chart pages. The navigation stack keeps the screen alive after the local
        // pointer ends; the result is null if the router gave something of another type.
        registerChartScreensFeature(context());
        registerDetailFeature(context());
        ShellEnv::navigation().setCurrentContract(row);
        showStack();
        auto screen = context().router().push(nav.get(), routes::ContractDetail{row, tab}, false);
        advance(3s);  // the toast of the trading page nobody builds here is gone
        return dynamic_cast<DetailsTabBarController*>(screen.get());
    }
    // The enumerator's value serves as the button's index. The half second lets the change of tabs
    // finish before the caller measures or touches anything.
    void tapTab(DetailsTabBarController& detail, DetailTab tab) {
        driver().tap(detail.tabButton(static_cast<int>(tab)));
        advance(500ms);
    }

    // Every trading line of `lines` whose price lies on the chart is drawn at the chart's pixel
    // for that price (within a pixel, in the chart widget `chart`), with its title beside it
    // wholly inside the chart's content; a line off the chart's range is hidden. The number of
    // lines drawn.
    std::size_t expectOnTheChart(DrawCanvas& lines, QWidget& chart,
                                 const ui::chart::CombinedChart& scale, const std::string& when) {
        // Canvas and chart are different widgets, so both are related through the window: origin
        // is the canvas's top left corner in the chart's coordinates. A view 40 pixels down a
        // canvas that starts 10 below the chart is thus compared at 50.
        QWidget* top = window.widget();
        const QPoint origin = chart.mapFrom(top, lines.mapTo(top, QPoint(0, 0)));
        const auto& content = scale.viewPortHandler().contentRect();
        const double low = scale.leftAxis().axisMinimum(), high = scale.leftAxis().axisMaximum();
        std::size_t drawn = 0;
        for (PriceLineView* view : lines.lineViews()) {
            const auto& line = view->model();
            // Views that have no line or no price yet have no place to be checked against.
            if (!line || !line->price) continue;
            // A line with an unsaved drag stands at its changed price, not at the one its order
            // has.
            const double price = line->isChange ? line->changePrice.value_or(0) : *line->price;
            const std::string what =
                when + " " + view->look().title + " at " + std::to_string(price);
            // The ends of the axis count as on the chart. A line beyond them must be hidden and is
            // left out of the count, so the returned number is of lines actually measured.
            if (price < low || price > high) {
                EXPECT_TRUE(view->isHidden()) << what;
                continue;
            }
            EXPECT_TRUE(view->isVisible()) << what;
            ++drawn;
            // The price runs through the middle of the view, not along its top. One pixel of
            // tolerance covers the rounding, as widgets sit at whole pixels while the chart's
            // scale gives fractions.
            const double y = origin.y() + view->frameTop() + DrawCanvas::kLineViewHeight / 2.0;
            EXPECT_NEAR(y, scale.pixelForValues(0, price).y, 1) << what;
            const QRectF title = view->titleRect().translated(view->pos() + origin);
            EXPECT_GE(title.top(), content.top() - 0.5) << what;
            EXPECT_LE(title.bottom(), content.bottom() + 0.5) << what;
            // Hanging from the line's top edge, or standing on it.
            EXPECT_NEAR(view->titleAbove() ? title.bottom() : title.top(), y - 0.5, 0.01) << what;
        }
        return drawn;
    }

    // No line of `lines` covers an axis label of `chart` with its stroke or its title: what
    // each line's view draws leaves every label's box bare. The number of labels a line's stroke
    // passes by.
    std::size_t expectLabelsBare(DrawCanvas& lines, ui::chart::ChartWidget& chart,
                                 const std::string& when) {
        QWidget* top = window.widget();
        // The opposite direction from expectOnTheChart: here the chart's corner is put into the
        // canvas's coordinates, because the label boxes are moved over to the line views.
        const QPoint origin = lines.mapFrom(top, chart.mapTo(top, QPoint(0, 0)));
        std::size_t met = 0;
        for (PriceLineView* view : lines.lineViews()) {
            if (view->isHidden()) continue;
            // Each view is painted on its own into a transparent picture, at twice the size for
            // finer edges. Whatever pixel is not fully transparent afterwards was drawn by the
            // line, so no colours have to be known.
            QImage drawn(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
            drawn.setDevicePixelRatio(2);
            drawn.fill(Qt::transparent);
            // DrawChildren without the window background flag: a painted background would fill the
            // picture and make each label look covered.
            view->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            const double stroke = view->frameTop() + DrawCanvas::kLineViewHeight / 2.0;
            for (const QRectF& label : ui::chart::valueLabelBoxes(chart.chart())) {
                const QRectF box = label.translated(origin);
                // Counts labels the stroke's height falls into, covered or not. A caller can
                // demand a minimum, which proves that the check had labels to look at and did not
                // pass for want of any.
                met += box.top() < stroke && stroke < box.bottom();
                // Into the view's own pixels: a label from 10 to 22 on the canvas, with the view
                // at 4, lies at 6 to 18 in the view and at 12 to 36 in the doubled picture.
                // Rounding goes outwards so that edge pixels count, and a label that does not meet
                // the view leaves an empty area and no loop.
                const QRect pixels =
                    QRectF(box.translated(-view->pos()).topLeft() * 2, box.size() * 2)
                        .toAlignedRect()
                        .intersected(drawn.rect());
                std::size_t covered = 0;
                for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                    for (int x = pixels.left(); x <= pixels.right(); ++x)
                        covered += qAlpha(drawn.pixel(x, y)) != 0;
                EXPECT_EQ(covered, 0u) << when << ": " << view->look().title
                                       << " covers the label at " << box.x() << "," << box.y();
            }
        }
        return met;
    }

    // Of the prices the left labels of `scale` write under the market `lp`, the one whose line
    // runs nearest the middle of its label's text.
    std::optional<double> priceAtALabel(const ui::chart::CombinedChart& scale, double lp) {
        const auto& left = *scale.leftYAxisRenderer;
        const auto values = left.labelValues();
        const auto boxes = ui::chart::valueLabelBoxes(scale);
        std::optional<double> price;
        double nearest = 1e9;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The text is parsed, not the value behind it, since the label may round it and the
            // order is to stand at the price a reader sees.
            const double written = std::stod(left.axisLabelText(values[i], i));
            // A buy order needs to be clear of the market to remain pending: with a last price of
            // 3350 and a tick of 1, 3348 is still too near and 3347 will do. Prices at or under
            // the axis's lower end are left out as well.
            if (written >= lp - 2 * tick || written <= scale.leftAxis().axisMinimum()) continue;
            const double y = scale.pixelForValues(0, written).y;
            for (const QRectF& box : boxes) {
                const double off = std::abs(y - box.center().y());
                // The line has to run through the box, and the label it meets nearest the middle
                // wins; that is the hardest case for keeping the text readable. If no line would
                // cross a box, the result stays empty and the caller reports it.
                if (box.top() < y && y < box.bottom() && off < nearest) {
                    nearest = off;
                    price = written;
                }
            }
        }
        return price;
    }

    // Expects the dark theme to be on, as the first picture is taken without setting it, and
    // leaves it on again. The event loop runs after both changes so that the widgets have taken
    // the theme before the next step.
    void savePictures(const std::string& name) {
        savePicture(name + "-dark");
        applyTheme(false);
        processUntilIdle();
        savePicture(name + "-light");
        applyTheme(true);
        processUntilIdle();
    }

    // Started while the fixture is constructed, so the broker is there before SetUp asks it for
    // accounts and reference data.
    fc::testing::DemoBrokerThread& demo = startBroker();
    std::shared_ptr<ContractCellModel> row;
    double tick = 1;
    std::shared_ptr<PositionDetailsProvider> positions;
    std::shared_ptr<StopLossDataProvider> stopLosses;
    std::shared_ptr<ConditionOrdersProvider> conditions;
    std::shared_ptr<PriceWarningProvider> warnings;
    // Has to be declared before the two recorders: members are initialized in this order, and both
    // of them bind a reference to it. For the same reason it is destroyed after them.
    std::shared_ptr<SentRequests> operations = std::make_shared<SentRequests>();
    std::shared_ptr<RecordingStopLosses> stopLossOperations =
        std::make_shared<RecordingStopLosses>(*operations);
    std::shared_ptr<RecordingConditionOrders> conditionOrderOperations =
        std::make_shared<RecordingConditionOrders>(*operations);
    std::shared_ptr<AnswerSink> answers = std::make_shared<AnswerSink>();
    // Null until showPage. The K-line tests never set it, so helpers that go through it, such as
    // overlay, above, below, dragTo and priceTextOf, are not for them; they work on the K-line
    // screen's own canvas and chart.
    std::shared_ptr<TimelineVC> page;
};

// Follows one condition order from its line to the broker and back: refused saves, creation,
// change, leaving and entering the mode again, deletion, and at last a line that the market
// triggers.
TEST_F(ChartLinesBrokerTest, ConditionOrderLinesCreateMoveAndCancelOrders) {
    ASSERT_NO_FATAL_FAILURE(showPage());
    // The mode without orders: a new line at the centre price, the bar shown.
    page->startDrawing(true, DrawLineType::conditionOrder);
    processUntilIdle();
    DrawOrderButtonsView& bar = *overlay().orderBar();
    ASSERT_TRUE(bar.isVisible());
    auto line = lineWhere([](const DrawLineBody& l) { return !l.orderId; });
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->price, canvas()->centerPrice);
    EXPECT_EQ(line->status, DrawLineStatus::drawing);

    // No side is chosen in either of these two attempts. The first, with the lots left as they
    // are, asks for the side; the second, with 0 lots, asks for the lots. So the lots are checked
    // before the side.
    tap(bar.saveButton());
    EXPECT_TRUE(toastShown("请选择买卖方向"));
    ui::HUD::hideAll();
    setLots(bar, "0");
    tap(bar.saveButton());
    EXPECT_TRUE(toastShown("请输入手数"));
    ui::HUD::hideAll();
    EXPECT_TRUE(operations->sent.empty());

    // Buy 2 lots a little below the market, saved: one create with the line's body.
    tap(bar.buyAndSellView()->buyButton());
    setLots(bar, "2");
    advance(400ms);
    EXPECT_NE(ui::shownInputView(bar.input()->numInput()), nullptr);
    expectReadable(&bar, "the order bar");
    savePictures("chart-lines-order-bar-keyboard");
    bar.endInput();
    ASSERT_NO_FATAL_FAILURE(dragTo(line, below()));
    tap(bar.saveButton());
    tap(bar.saveButton());  // a second tap while the first is out sends nothing
    ASSERT_EQ(operations->sent.size(), 1u);
    EXPECT_EQ(operations->sent[0].request, LineRequest::addConditionOrder);
    ASSERT_TRUE(answeredAndPushed(1, [&] { return count(DrawLineType::conditionOrder) == 1; }));
    // A market order of the line's lots when the price falls to the line, for the day.
    const std::string created = priceTextOf(*line);
    boost::json::object body{{"contractId", kCode},
                             {"dealControlCondition", 2},
                             {"dealLossPoint", 0},
                             {"dealLossTriggerPrice", 0},
                             {"dealOrderType", "L"},
                             {"dealOrderVolume", 0},
                             {"dealProfitPoint", 0},
                             {"dealProfitTriggerPrice", 0},
                             {"dealTimeConditionType", "0"},
                             {"dealTriggerConditionType", "N"},
                             {"direction", "B"},
                             {"orderPrice", created},
                             {"orderType", "M"},
                             {"timeConditionType", "0"},
                             {"triggerCondition", "2"},
                             {"triggerConditionType", "N"},
                             {"triggerPrice", created},
                             {"volume", 2}};
    expectBody(received(API::addConditionOrder), body);
    auto saved = lineWhere([](const DrawLineBody& l) { return l.orderId.has_value(); });
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->lineType, DrawLineType::conditionOrder);
    // After the save the bar is back at its starting values, ready for another line, and there is
    // nothing to save until a line is selected.
    EXPECT_EQ(bar.lotsText(), "1");
    EXPECT_FALSE(bar.saveEnabled());

    // Tapped, dragged and saved: a change of that order.
    const std::string id = *saved->orderId;
    tapLine(saved);
    EXPECT_EQ(saved->status, DrawLineStatus::drawing);
    EXPECT_EQ(bar.buyAndSellView()->direction(), TradeDirection::buy);
    EXPECT_EQ(bar.lotsText(), "2");  // the line's own lots
    ASSERT_NO_FATAL_FAILURE(dragTo(saved, below(0.25)));
    // Taken as late as possible, right before the save, because the side of the market the line is
    // on decides the trigger condition, and the market may have moved during the drag.
    const double lp = page->model()->quote->lp;
    tap(bar.saveButton());
    ASSERT_EQ(operations->sent.size(), 2u);
    EXPECT_EQ(operations->sent[1].request, LineRequest::modifyConditionOrder);
    const std::string moved(operations->sent[1].body.at("triggerPrice").as_string());
    ASSERT_NE(moved, created);
    // The number of lines is 1 before and after a change, so it cannot tell that the push has
    // come; the wait looks for the new price in the provider's order instead.
    ASSERT_TRUE(answeredAndPushed(2, [&] {
        auto o = conditionOrder(id);
        return o && o->triggerPrice == moved;
    })) << received(API::modifyConditionOrder);
    EXPECT_FALSE(toastShown("合约不存在"));
    // The change names the order, not its contract, which the broker keeps.
    body.erase("contractId");
    body["orderId"] = id;
    body["orderPrice"] = body["triggerPrice"] = moved;
    // A market at 3350 with the line at 3338 has to fall to reach it, condition "2", less than or
    // equal; a market already below the line has to rise, condition "1". The test works it out
    // instead of fixing one, as the price is live.
    const bool falling = lp > std::stod(moved);
    body["triggerCondition"] = falling ? "2" : "1";
    expectBody(received(API::modifyConditionOrder), body);
    auto order = conditionOrder(id);
    EXPECT_EQ(order->contractCode, kCode);
    EXPECT_EQ(order->triggerCondition,
              falling ? TriggerCondition::lessThanOrEqual : TriggerCondition::greaterThanOrEqual);
    EXPECT_EQ(order->volume, 2);

    // Out of the mode and back, the line stands at the price it was moved to.
    page->startDrawing(false, DrawLineType::conditionOrder);
    processUntilIdle();
    saved = lineWhere([&](const DrawLineBody& l) { return l.orderId == id; });
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(priceTextOf(*saved), moved);
    page->startDrawing(true, DrawLineType::conditionOrder);
    processUntilIdle();

    // Deleted: the order is cancelled and its line goes.
    saved = lineWhere([&](const DrawLineBody& l) { return l.orderId == id; });
    ASSERT_NE(saved, nullptr);
    tapLine(saved);
    tap(bar.deleteButton());
    ASSERT_EQ(operations->sent.size(), 3u);
    EXPECT_EQ(operations->sent[2].request, LineRequest::deleteConditionOrder);
    ASSERT_TRUE(answeredAndPushed(3, [&] { return count(DrawLineType::conditionOrder) == 0; }));
    expectBody(received(API::deleteConditionOrder), {{"orderId", id}});

    // A line at the market fires as the market reaches it; a position line takes its place.
    tap(bar.addButton());
    auto near = canvas()->currentLine();
    ASSERT_NE(near, nullptr);
    tap(bar.buyAndSellView()->buyButton());
    // One tick over the engine's price, so the ordinary movement of the demo market is enough to
    // reach it.
    const double price = last() + tick;
    ASSERT_NO_FATAL_FAILURE(dragTo(near, price));
    tap(bar.saveButton());
    ASSERT_TRUE(answeredAndPushed(4, [&] { return count(DrawLineType::conditionOrder) == 1; }))
        << operations->sent.back().body;
    bool fired = false;
    // At most 120 steps of five seconds, ten minutes of market time, stopping as soon as it fires.
    // The short waits in between let the pushes in; both the vanished order line and the new
    // position line are needed, since either alone could be seen half way through.
    for (int i = 0; i < 120 && !fired; ++i) {
        demo->advance(5s);
        untilWithClock([&] { return false; }, 4);
        fired = count(DrawLineType::conditionOrder) == 0 && count(DrawLineType::positionLine) > 0;
    }
    EXPECT_TRUE(fired);
}

// Price warnings are kept by the client's own provider and not sent as line requests, so the
// checks follow the tap directly, with no answer or push to wait for. The same line is refused at
// the market, saved above it, moved below it and deleted.
TEST_F(ChartLinesBrokerTest, WarningLinesSetMoveAndClearBounds) {
    ASSERT_NO_FATAL_FAILURE(showPage());
    page->startDrawing(true, DrawLineType::warning);
    processUntilIdle();
    DrawWarningButtonsView& bar = *overlay().warningBar();
    ASSERT_TRUE(bar.isVisible());
    auto line = canvas()->currentLine();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->lineType, DrawLineType::warning);

    // At the last price the bound is already reached: refused, the line stays unsaved.
    const double lp = page->model()->quote->lp;
    // Set through the canvas instead of a drag, because a finger reaches just the nearest pixel
    // and the case needs the last price itself.
    canvas()->updateCurrentLine(lp, std::nullopt, std::nullopt);
    tap(bar.saveButton());
    EXPECT_TRUE(toastShown("已达到价格上限"));
    EXPECT_TRUE(warnings->priceWarnings().empty());
    EXPECT_TRUE(line->isChange);
    ui::HUD::hideAll();

    // Above the market: the upper bound of a new warning.
    ASSERT_NO_FATAL_FAILURE(dragTo(line, above()));
    tap(bar.saveButton());
    ASSERT_EQ(warnings->priceWarnings().size(), 1u);
    // The warning is kept and read again after the second save, which shows that moving the line
    // changes the stored warning in place and does not add another. A bound of 0 means that it is
    // not set.
    const auto warning = warnings->priceWarnings()[0];
    EXPECT_GT(warning->maxPrice, lp);
    EXPECT_EQ(warning->minPrice, 0);
    EXPECT_FALSE(bar.saveEnabled());
    // isDown may be unset, and the comparison with false does not match then; negating it would
    // take a line of no known side for an upper bound.
    auto upper = lineWhere([](const DrawLineBody& l) { return l.isDown == false; });
    ASSERT_NE(upper, nullptr);
    savePictures("chart-lines-warning-bar");

    // Dragged below the market and saved again: the lower bound, the upper one cleared.
    tapLine(upper);
    ASSERT_NO_FATAL_FAILURE(dragTo(upper, below()));
    tap(bar.saveButton());
    ASSERT_EQ(warnings->priceWarnings().size(), 1u);
    EXPECT_EQ(warning->maxPrice, 0);
    EXPECT_LT(warning->minPrice, lp);
    EXPECT_EQ(count(DrawLineType::warning), 1u);

    // Deleting the last bound removes the warning.
    auto lower = lineWhere([](const DrawLineBody& l) { return l.isDown == true; });
    ASSERT_NE(lower, nullptr);
    tapLine(lower);
    tap(bar.deleteButton());
    EXPECT_TRUE(warnings->priceWarnings().empty());
    EXPECT_EQ(count(DrawLineType::warning), 0u);
}

// Takes stop-loss lines through their life: from a tap on a position to an order, across the
// market into a take-profit, deletion, then an order with both triggers, the question about
// unsaved changes and the deletion of one half. The numbers passed to answeredAndPushed count on
// through all of it.
TEST_F(ChartLinesBrokerTest, StopLossLinesSetMoveAndDeleteOrders) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 2));
    ASSERT_NO_FATAL_FAILURE(showPage());
    ASSERT_TRUE(untilWithClock([&] { return count(DrawLineType::positionLine) == 1; }));
    page->startDrawing(true, DrawLineType::stopLoss);
    processUntilIdle();
    DrawStopLossButtonsView& bar = *overlay().stopLossBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_FALSE(bar.saveEnabled());

    // A tap on the long position's line starts a stop-loss line at its price.
    auto position =
        lineWhere([](const DrawLineBody& l) { return l.lineType == DrawLineType::positionLine; });
    tapLine(position);
    auto line = canvas()->currentLine();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->lineType, DrawLineType::stopLoss);
    EXPECT_EQ(line->price, position->price);
    EXPECT_EQ(bar.lotsText(), "2");
    EXPECT_TRUE(bar.saveEnabled());

    // Below the market with one lot: a stop-loss order.
    ASSERT_NO_FATAL_FAILURE(dragTo(line, below()));
    ASSERT_NO_FATAL_FAILURE(setLots(bar, "1"));
    bar.endInput();
    EXPECT_EQ(line->volume, 1);
    // The request carries the market's price, so the quote is read with nothing but the tap after
    // it; a value from before the drag could be out of date.
    double lp = page->model()->quote->lp;
    tap(bar.saveButton());
    ASSERT_EQ(operations->sent.size(), 1u);
    EXPECT_EQ(operations->sent[0].request, LineRequest::addStopLoss);
    ASSERT_TRUE(answeredAndPushed(1, [&] { return count(DrawLineType::stopLoss) == 1; }))
        << operations->sent[0].body;
    // The line is below the market on a long position, so its price goes out as the loss trigger
    // and the profit trigger as the text "0". Volume and latest price are numbers, the triggers
    // are texts.
    expectBody(received(API::addStopLoss), {{"contractId", kCode},
                                            {"direction", "B"},
                                            {"latestPrice", lp},
                                            {"timeConditionType", "2"},
                                            {"triggerLossPrice", priceTextOf(*line)},
                                            {"triggerProfitPrice", "0"},
                                            {"volume", 1}});
    auto stop =
        lineWhere([](const DrawLineBody& l) { return l.lineType == DrawLineType::stopLoss; });
    EXPECT_EQ(stop->hasTriggerLossPrice, true);
    const std::string id = *stop->orderId;

    // Dragged across the market and saved: the order becomes a take-profit. The change names
    // the order, not its contract or side, which the broker keeps.
    tapLine(stop);
    ASSERT_NO_FATAL_FAILURE(dragTo(stop, above()));
    // Put together before the save, while the order still shows the trailing distance it had; the
    // distance is expected only if the order has one. The two values that depend on the moment of
    // saving hold places here and are filled in after the push.
    boost::json::object change{{"orderId", id},    {"timeConditionType", "2"},
                               {"volume", 1},      {"triggerLossPrice", "0"},
                               {"latestPrice", 0}, {"triggerProfitPrice", ""}};
    if (!stopLossOrder(id)->floatLoss.empty()) change["floatLoss"] = stopLossOrder(id)->floatLoss;
    lp = page->model()->quote->lp;
    tap(bar.saveButton());
    ASSERT_EQ(operations->sent.size(), 2u);
    EXPECT_EQ(operations->sent[1].request, LineRequest::modifyStopLoss);
    const std::string target = priceTextOf(*stop);
    // One line stands on the canvas before and after, so the wait also asks that the order's two
    // triggers have changed places.
    ASSERT_TRUE(answeredAndPushed(2, [&] {
        auto* o = stopLossOrder(id);
        return o && !isSetPrice(o->triggerLossPrice) && isSetPrice(o->triggerProfitPrice) &&
               count(DrawLineType::stopLoss) == 1;
    })) << operations->sent[1].body;
    change["latestPrice"] = lp;
    change["triggerProfitPrice"] = target;
    expectBody(received(API::modifyStopLoss), change);
    EXPECT_EQ(stopLossOrder(id)->contractId, kCode);
    // Compared as numbers, so that a different number of decimals in the broker's text does not
    // matter.
    EXPECT_EQ(std::stod(stopLossOrder(id)->triggerProfitPrice), std::stod(target));
    stop = lineWhere([](const DrawLineBody& l) { return l.lineType == DrawLineType::stopLoss; });
    EXPECT_EQ(stop->hasTriggerLossPrice, false);

    // A one-sided order's line deleted: the order is deleted.
    tapLine(stop);
    tap(bar.deleteButton());
    ASSERT_EQ(operations->sent.size(), 3u);
    EXPECT_EQ(operations->sent[2].request, LineRequest::deleteStopLoss);
    ASSERT_TRUE(answeredAndPushed(3, [&] { return count(DrawLineType::stopLoss) == 0; }));
    expectBody(received(API::deleteStopLoss), {{"orderId", id}});

    // An order with both triggers and a trailing stop, made by the stop-loss call: two lines.
    lp = last();
    // A plain operation and not the recorder: this order is set-up, and the list of sent requests
    // stays at three.
    StopLossOperations rest(TradeLog::shared());
    std::optional<Result<std::string>> made;
    StopLossCreation creation;
    creation.contractId = kCode;
    creation.direction = Direction::buy;
    creation.latestPrice = std::to_string(lp);
    // to_string writes six decimals, so a price of 3320 goes out as "3320.000000". The shares of
    // 0.6 put the triggers on either side of the market, and the trailing distance is 60 ticks.
    creation.triggerLossPrice = std::to_string(below(0.6));
    creation.triggerProfitPrice = std::to_string(above(0.6));
    creation.volume = 1;
    creation.floatLoss = std::to_string(60 * tick);
    rest.create(creation, [&](Result<std::string> r) { made = std::move(r); });
    // The callback writes to a local of the test, so the answer is awaited before going on. Two
    // lines for one order: both triggers have been pushed and drawn.
    ASSERT_TRUE(untilWithClock([&] { return made && count(DrawLineType::stopLoss) == 2; }));
    ASSERT_TRUE(*made) << made->error().description();
    auto loss = lineWhere([](const DrawLineBody& l) { return l.hasTriggerLossPrice == true; });
    auto profit = lineWhere([](const DrawLineBody& l) { return l.hasTriggerLossPrice == false; });
    ASSERT_TRUE(loss && profit);
    const std::string both = *loss->orderId;
    const std::string floatLoss = stopLossOrder(both)->floatLoss;
    EXPECT_FALSE(floatLoss.empty());

    // An unsaved drag, then a tap on the other line: the question; "不保存" reverts.
    tapLine(loss);
    // The price before the drag, to which the line has to return when the change is thrown away.
    const double lossPrice = *loss->price;
    ASSERT_NO_FATAL_FAILURE(dragTo(loss, below(0.3)));
    EXPECT_TRUE(loss->isChange);
    tapLine(profit);
    ui::AlertController* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), "是否保存刚才修改的画线?");
    savePictures("chart-lines-save-changes");
    tap(alert->button(0));  // "不保存"
    advance(500ms);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_FALSE(loss->changePrice);
    EXPECT_EQ(loss->price, lossPrice);
    // The question does not swallow the tap: once it is answered, the line that was tapped is the
    // selected one, and nothing has been sent for the other.
    EXPECT_EQ(profit->status, DrawLineStatus::drawing);
    EXPECT_EQ(operations->sent.size(), 3u);

    // Deleting the take-profit half keeps the stop-loss half and the trailing distance.
    tap(bar.deleteButton());
    ASSERT_EQ(operations->sent.size(), 4u);
    const auto& half = operations->sent[3];
    EXPECT_EQ(half.request, LineRequest::modifyStopLoss);
    EXPECT_EQ(half.body.at("triggerProfitPrice"), "0");
    EXPECT_NE(half.body.at("triggerLossPrice"), "0");
    EXPECT_EQ(half.body.at("floatLoss").as_string(), floatLoss);
    ASSERT_TRUE(answeredAndPushed(4, [&] { return count(DrawLineType::stopLoss) == 1; }))
        << half.body;

    // A new line from the position, then a tap on the order's line: "保存" saves the new one.
    position =
        lineWhere([](const DrawLineBody& l) { return l.lineType == DrawLineType::positionLine; });
    tapLine(position);
    auto fresh = canvas()->currentLine();
    // A new line counts as changed from the start, before any drag, which is why leaving it raises
    // the question as well.
    ASSERT_TRUE(fresh && !fresh->orderId && fresh->isChange);
    ASSERT_NO_FATAL_FAILURE(dragTo(fresh, below(0.8)));
    loss = lineWhere([](const DrawLineBody& l) { return l.hasTriggerLossPrice == true; });
    ASSERT_NE(loss, nullptr);
    tapLine(loss);
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    tap(alert->button(1));  // "保存"
    advance(500ms);
    ASSERT_EQ(operations->sent.size(), 5u);
    EXPECT_EQ(operations->sent[4].request, LineRequest::addStopLoss);
    // The new line is an order of its own: two stop-loss lines, one left from the halved order and
    // one just made.
    ASSERT_TRUE(answeredAndPushed(5, [&] { return count(DrawLineType::stopLoss) == 2; }))
        << operations->sent[4].body;
}

// A stop-loss line for more lots than the position holds is refused by the broker: the bar says
// why, and no order is made.
TEST_F(ChartLinesBrokerTest, AStopLossLineForMoreLotsThanHeldShowsTheRefusal) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 1));
    ASSERT_NO_FATAL_FAILURE(showPage());
    ASSERT_TRUE(untilWithClock([&] { return count(DrawLineType::positionLine) == 1; }));
    page->startDrawing(true, DrawLineType::stopLoss);
    processUntilIdle();
    DrawStopLossButtonsView& bar = *overlay().stopLossBar();
    tapLine(
        lineWhere([](const DrawLineBody& l) { return l.lineType == DrawLineType::positionLine; }));
    auto line = canvas()->currentLine();
    ASSERT_TRUE(line && line->lineType == DrawLineType::stopLoss);
    ASSERT_NO_FATAL_FAILURE(dragTo(line, below()));
    ASSERT_NO_FATAL_FAILURE(setLots(bar, "2"));
    bar.endInput();
    ASSERT_EQ(line->volume, 2);
    tap(bar.saveButton());
    ASSERT_EQ(operations->sent.size(), 1u);
    // A refused order brings no push, so the wait is for the answer alone. The counter goes up for
    // an error too.
    ASSERT_TRUE(untilWithClock([&] { return operations->answered == 1; }));
    EXPECT_TRUE(toastShown("可平仓位不足"));
    // Where it hides nothing of the bar.
    auto inWindow = [&](const QWidget* w) {
        return QRect(w->mapTo(window.widget(), QPoint(0, 0)), w->size());
    };
    EXPECT_FALSE(inWindow(driver().byText("可平仓位不足")).intersects(inWindow(&bar)));
    EXPECT_EQ(received(API::addStopLoss).at("volume"), 2);
    EXPECT_TRUE(stopLosses->orders().empty());
    EXPECT_EQ(count(DrawLineType::stopLoss), 1);  // the line drawn stays, unsaved
    advance(300ms);                               // the toast has faded in
    savePictures("chart-lines-stop-loss-refused");
}

// The lots of both order bars are whole: "2.5" typed on the computer's keyboard keeps 2 and says
// why, and the order and the stop leave for 2 lots, never 25.
TEST_F(ChartLinesBrokerTest, TypedLotsOfTheOrderBarsStayWhole) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 2));
    ASSERT_NO_FATAL_FAILURE(showPage());
    ASSERT_TRUE(untilWithClock([&] { return count(DrawLineType::positionLine) == 1; }));
    // Types as on a real keyboard into the field, unlike setLots, which taps the keys on the
    // screen. The toast is cleared at the end, so that the second bar has to show its own.
    const auto typeLots = [&](DrawBar& bar) {
        tap(bar.input()->tapArea());
        driver().type(bar.input()->numInput(), "2.5");
        processUntilIdle();
        EXPECT_EQ(bar.lotsText(), "2");
        EXPECT_TRUE(toastShown("请输入手数"));
        ui::HUD::hideAll();
        bar.endInput();
    };

    page->startDrawing(true, DrawLineType::conditionOrder);
    processUntilIdle();
    DrawOrderButtonsView& orderBar = *overlay().orderBar();
    auto order = lineWhere([](const DrawLineBody& l) {
        return l.lineType == DrawLineType::conditionOrder && !l.orderId;
    });
    ASSERT_NE(order, nullptr);
    tap(orderBar.buyAndSellView()->buyButton());
    // Here the lots come before the drag, with the stop-loss bar below after it, so the typed
    // number is shown to survive in either order.
    ASSERT_NO_FATAL_FAILURE(typeLots(orderBar));
    ASSERT_NO_FATAL_FAILURE(dragTo(order, below()));
    tap(orderBar.saveButton());
    ASSERT_TRUE(answeredAndPushed(1, [&] { return count(DrawLineType::conditionOrder) == 1; }));
    EXPECT_EQ(received(API::addConditionOrder).at("volume"), 2);
    page->startDrawing(false, DrawLineType::conditionOrder);
    processUntilIdle();

    page->startDrawing(true, DrawLineType::stopLoss);
    processUntilIdle();
    DrawStopLossButtonsView& stopBar = *overlay().stopLossBar();
    auto position =
        lineWhere([](const DrawLineBody& l) { return l.lineType == DrawLineType::positionLine; });
    ASSERT_NE(position, nullptr);
    tapLine(position);
    auto stop = canvas()->currentLine();
    ASSERT_NE(stop, nullptr);
    ASSERT_NO_FATAL_FAILURE(dragTo(stop, below()));
    ASSERT_NO_FATAL_FAILURE(typeLots(stopBar));
    tap(stopBar.saveButton());
    ASSERT_TRUE(answeredAndPushed(2, [&] { return count(DrawLineType::stopLoss) == 1; }));
    EXPECT_EQ(received(API::addStopLoss).at("volume"), 2);
}

// Makes one line of each kind, the position by a market order and the rest at different shares of
// the way down so that they do not lie on one another, then checks which of them the display
// settings can hide.
TEST_F(ChartLinesBrokerTest, ShowsTheLinesOfAllFiveKinds) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 2));
    ASSERT_NO_FATAL_FAILURE(showPage());
    // Placed after the page is shown, since below needs the chart's range. A buy limit under the
    // market stays pending and gives the fifth kind of line.
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 1, below(0.7)));
    const auto quote = page->model()->quote;
    DrawLineBody order;
    order.price = below(0.4);
    order.direction = TradeDirection::sell;
    order.volume = 3;
    // Built by the function that turns a line into an order's payload, but without a bar. The
    // answer is of no interest; the wait below is for the lines that the pushes bring.
    conditionOrderOperations->create(*conditionOrderPayload(order, quote, tick),
                                     [](Result<ConditionOrderAnswer>) {});
    DrawLineBody stop;
    stop.price = below(0.2);
    stop.direction = TradeDirection::buy;
    stop.volume = 1;
    stopLossOperations->create(stopLossPayload(stop, false, quote, tick, nullptr).creation,
                               [](Result<std::string>) {});
    warnings->saveLineWarning(std::nullopt, quote, below(0.9), std::nullopt, "螺纹钢", tick);
    ASSERT_TRUE(untilWithClock([&] {
        for (auto type :
             {DrawLineType::conditionOrder, DrawLineType::warning, DrawLineType::stopLoss,
              DrawLineType::positionLine, DrawLineType::pendingLine})
            if (count(type) == 0) return false;
        return true;
    }));
    // Out of the drawing modes every kind shows; the warning line whatever the settings say.
    page->drawingDisplaySource = [] {
        std::vector<DrawingDisplaySetting> none;
        for (auto item : allDrawingDisplayItems()) none.push_back({item, 0});
        return none;
    };
    // The source has been replaced, but the page has not been told yet, so the picture still holds
    // all five kinds. The settings take effect with the next line.
    savePictures("chart-lines-all-kinds");
    page->drawingDisplayChanged();
    EXPECT_EQ(count(DrawLineType::warning), 1u);
    EXPECT_EQ(canvas()->models.size(), 1u);

    // The stop-loss bar with a line from the position.
    page->drawingDisplaySource = [] {
        std::vector<DrawingDisplaySetting> all;
        for (auto item : allDrawingDisplayItems()) all.push_back({item, 1});
        return all;
    };
    page->drawingDisplayChanged();
    page->startDrawing(true, DrawLineType::stopLoss);
    processUntilIdle();
    tapLine(
        lineWhere([](const DrawLineBody& l) { return l.lineType == DrawLineType::positionLine; }));
    expectReadable(overlay().stopLossBar(), "the stop-loss bar");
    savePictures("chart-lines-stop-loss-bar");
}

TEST_F(ChartLinesBrokerTest, AWarningLineWithoutAQuoteStaysUnsaved) {
    // The overlay is made and shown alone, without a page that would subscribe and bring a quote.
    // What a page sets up for it has to be done by hand here: contract, geometry, price range and
    // drawing type, the type before the two updates that act on it.
    auto overlay = TradingLineOverlayMaker(context(), stopLossOperations, conditionOrderOperations)
                       .make(20, 0.5);
    showRoot(std::static_pointer_cast<ui::Screen>(overlay));
    overlay->model = row;
    overlay->canvas()->setGeometry(0, 0, 390, 400);
    // Lowest, highest and centre price, so the new line has somewhere to stand even with no market
    // data.
    overlay->canvas()->setPriceRange(3300, 3400, 3350);
    overlay->setUserInteractionEnabled(true);
    overlay->lineType = DrawLineType::warning;
    overlay->updateInteractionState();
    overlay->updateButtons(DrawLineType::warning);
    processUntilIdle();
    auto line = overlay->canvas()->currentLine();
    ASSERT_NE(line, nullptr);
    tap(dynamic_cast<TradingLinesView&>(*overlay).warningBar()->saveButton());
    EXPECT_TRUE(toastShown("未得到当前合约行情信息"));
    EXPECT_TRUE(line->isChange);
    EXPECT_EQ(line->status, DrawLineStatus::drawing);
    EXPECT_TRUE(warnings->priceWarnings().empty());
}

// A pending order at the price an axis label writes leaves the label readable: its line breaks
// off at the price on the left and at the percentage on the right, and its title stands past them.
TEST_F(ChartLinesBrokerTest, ALineAtAnAxisLabelsPriceLeavesTheLabelsReadable) {
    ASSERT_NO_FATAL_FAILURE(showPage());
    TimeLineView& chart = *page->timeLineView();
    const ui::chart::CombinedChart& scale = chart.priceChart();
    const auto price = priceAtALabel(scale, page->model()->quote->lp);
    ASSERT_TRUE(price) << "no label under the market to put an order at";
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 1, *price));
    ASSERT_TRUE(untilWithClock([&] { return count(DrawLineType::pendingLine) == 1; }));
    processUntilIdle();
    // The left price and the right percentage.
    EXPECT_GE(expectLabelsBare(*canvas(), chart.priceWidget(), "at " + std::to_string(*price)), 2u);
    savePictures("chart-lines-at-an-axis-label");
}

// Between two loads of the days the quotes move the time line's price axis: a quote far above
// the day's range widens it, and the lines move with the scale.
TEST_F(ChartLinesBrokerTest, TimeLineTradingLinesFollowARangeWidenedByAQuote) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 4));
    ASSERT_NO_FATAL_FAILURE(showPage());
    ASSERT_TRUE(untilWithClock([&] { return count(DrawLineType::positionLine) == 1; }));
    // Time for the chart to settle, so that the upper end read next is the one the quote has to
    // widen.
    advance(1s);
    TimeLineView& chart = *page->timeLineView();
    const double before = chart.priceChart().leftAxis().axisMaximum();
    RspQuote far = *page->model()->quote;
    // The axis's top is first brought up to a tick and then raised by 60 more: from 3400.3 with a
    // tick of 1 it becomes 3401 and then 3461. The day's high moves with the last price, to keep
    // the quote consistent.
    far.lp = far.hp = std::ceil(before / tick) * tick + 60 * tick;
    // Stamped a second ahead of the app's clock, so it is later than the quote it was copied from.
    far.time = formatDate(appNow() + 1s, "yyyy-MM-dd HH:mm:ss") + ".000";
    // Handed to the page directly, since the demo market would not make such a jump. The
    // position's price does not depend on it, so its one line has to move with the scale alone.
    page->didReceiveQuotes({far});
    advance(1s);
    ASSERT_GT(chart.priceChart().leftAxis().axisMaximum(), before);
    EXPECT_EQ(expectOnTheChart(*canvas(), chart.priceWidget(), chart.priceChart(), "widened"), 1u);
    savePictures("timeline-trading-lines-after-a-far-quote");
}

}  // namespace
}  // namespace fc::tradelines

namespace fc::tradelines {
namespace {

// On the K-line the position, a waiting condition order and a stop line lie at the chart's pixel
// for their prices, on its own content and axis, whatever moves the chart.
TEST_F(ChartLinesBrokerTest, KLineTradingLinesLieOnTheChartsPricesThroughTabsResizesZoomsAndPans) {
    // Starts on the time line and goes to the K-line by its tab, as a user does, so the K-line is
    // laid out while already part of the detail.
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 4));
    DetailsTabBarController* detail = openDetail(DetailTab::timeLine);
    ASSERT_NE(detail, nullptr);
    auto* kline = dynamic_cast<KlineVC*>(detail->screens()[2].get());
    ASSERT_NE(kline, nullptr);
    tapTab(*detail, DetailTab::kLine);
    ASSERT_TRUE(untilWithClock(
        [&] { return !kline->bars().inFlight() && !kline->kLineView()->models().empty(); }));
    for (int i = 0; i < 5 && !kline->model()->quote; ++i) {
        demo->advance(1s);
        untilWithClock([&] { return kline->model()->quote.has_value(); }, 40);
    }
    ASSERT_TRUE(kline->model()->quote);
    // References to the live canvas, chart and axis: the checks after each step read the present
    // state through them, not a copy from the start.
    DrawCanvas& lines = *kline->drawView().canvas();
    KLineView& chart = *kline->kLineView();
    const auto& axis = chart.mainChart().leftAxis();
    // A condition order and a stop of one lot, a third and two thirds of the way down.
    const auto quote = kline->model()->quote;
    const double lp = quote->lp;
    DrawLineBody order;
    // With a last price of 3350 and the axis starting at 3290 the order goes to 3330 and the stop
    // to 3310. Both lie under the market and wait, and they are far enough from each other and
    // from the position.
    order.price = std::round(lp - (lp - axis.axisMinimum()) / 3);
    order.direction = TradeDirection::buy;
    order.volume = 1;
    conditionOrderOperations->create(*conditionOrderPayload(order, quote, tick),
                                     [](Result<ConditionOrderAnswer>) {});
    DrawLineBody stop;
    stop.price = std::round(lp - (lp - axis.axisMinimum()) * 2 / 3);
    stop.direction = TradeDirection::buy;
    stop.volume = 1;
    stopLossOperations->create(stopLossPayload(stop, false, quote, tick, nullptr).creation,
                               [](Result<std::string>) {});
    auto kinds = [&] {
        std::set<DrawLineType> shown;
        for (const auto& line : lines.models)
            if (line->lineType) shown.insert(*line->lineType);
        return shown;
    };
    // The set has to be equal, so an additional kind would keep this waiting just as a missing one
    // does.
    ASSERT_TRUE(untilWithClock([&] {
        return kinds() == std::set<DrawLineType>{DrawLineType::positionLine,
                                                 DrawLineType::conditionOrder,
                                                 DrawLineType::stopLoss};
    }));
    advance(1s);
    QWidget& main = chart.mainWidget();
    EXPECT_EQ(expectOnTheChart(lines, main, chart.mainChart(), "shown"), 3u);
    expectLabelsBare(lines, chart.mainWidget(), "shown");
    savePictures("kline-trading-lines");

    // The steps run in this order on the same screen, and each starts from what the last one left:
    // the pan moves a chart that is already zoomed in. The name goes into the failure messages.
    const struct {
        const char* when;
        std::function<void()> act;
    } steps[] = {
        {"after 分时 and back",
         [&] {
             tapTab(*detail, DetailTab::timeLine);
             tapTab(*detail, DetailTab::kLine);
         }},
        {"resized",
         [&] {
             window.resize(ui::Size{430, 932});
         }},
        {"resized back", [&] { window.resize(ui::Window::phoneSize); }},
        {"zoomed in",
         [&] { driver().pinch(&main, QPoint(main.width() / 2, main.height() / 2), 60, 160); }},
        {"panned",
         [&] {
             const int y = main.height() / 2;
             driver().drag(&main, QPoint(main.width() / 3, y), QPoint(main.width() / 2, y));
         }},
        {"new bars",
         [&] {
             const auto newest = chart.models().back().time;
             // The market's clock and the client's time are moved on by two minutes together, so
             // that new bars are due on both sides; the step is done when the newest bar has
             // another time.
             demo->advance(std::chrono::minutes(2));
             TimeServer::shared().update(
                 formatDate(appNow() + std::chrono::minutes(2), "yyyy-MM-dd HH:mm:ss") + ":000");
             EXPECT_TRUE(untilWithClock([&] { return chart.models().back().time != newest; }));
         }},
    };
    std::size_t drawn = 0;
    for (const auto& step : steps) {
        step.act();
        advance(1s);
        // A step may make the chart load bars, and an answer that came later would move the range
        // between the measuring of two lines.
        ASSERT_TRUE(untilWithClock([&] { return !kline->bars().inFlight(); })) << step.when;
        drawn += expectOnTheChart(lines, main, chart.mainChart(), step.when);
        expectLabelsBare(lines, chart.mainWidget(), step.when);
    }
    // Six steps with three lines would give 18 at most, but zooming and panning can put prices off
    // the axis, where lines are rightly hidden. The lower limit keeps the test from passing with
    // nothing drawn.
    EXPECT_GE(drawn, 6u);  // most steps keep lines in view
    savePictures("kline-trading-lines-after-layouts");
}

// On the time line a line at the bottom of the chart, where the volume panel begins, has its
// title above it, inside the chart.
TEST_F(ChartLinesBrokerTest, TimeLineTitlesStayInsideTheChartAtItsLowestPrice) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 4));
    ASSERT_NO_FATAL_FAILURE(showPage());
    // A pending order at the chart's lowest whole tick.
    const double lowest = std::ceil(canvas()->minPrice / tick) * tick;
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 1, lowest));
    ASSERT_TRUE(untilWithClock([&] {
        return count(DrawLineType::positionLine) == 1 && count(DrawLineType::pendingLine) == 1;
    }));
    advance(1s);
    TimeLineView& chart = *page->timeLineView();
    auto pending =
        lineWhere([](const DrawLineBody& l) { return l.lineType == DrawLineType::pendingLine; });
    ASSERT_NE(pending, nullptr);
    // The order's line must still be within a tick of the bottom; had the range moved in the
    // meantime, there would be room under the line and the title would not need to go above it.
    ASSERT_LE(*pending->price - canvas()->minPrice, tick);
    EXPECT_EQ(expectOnTheChart(*canvas(), chart.priceWidget(), chart.priceChart(), "time line"),
              2u);
    EXPECT_TRUE(viewOf(pending)->titleAbove());
    savePictures("timeline-trading-lines-at-the-bottom");
}

// The cross-hair's read-out panel, held at the right edge, stands at the left where the position's
// title is: the title moves past the panel and the line breaks off at it, so every row of the
// panel stays readable.
TEST_F(ChartLinesBrokerTest, TheCrossHairsReadOutStaysClearOfTheLines) {
    ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 4));
    DetailsTabBarController* detail = openDetail(DetailTab::kLine);
    ASSERT_NE(detail, nullptr);
    auto* kline = dynamic_cast<KlineVC*>(detail->screens()[2].get());
    ASSERT_NE(kline, nullptr);
    ASSERT_TRUE(untilWithClock(
        [&] { return !kline->bars().inFlight() && !kline->kLineView()->models().empty(); }));
    for (int i = 0; i < 5 && !kline->model()->quote; ++i) {
        demo->advance(1s);
        untilWithClock([&] { return kline->model()->quote.has_value(); }, 40);
    }
    DrawCanvas& lines = *kline->drawView().canvas();
    // Exactly one line, the position's, so the first line view is known to be its view below.
    ASSERT_TRUE(untilWithClock([&] {
        return lines.models.size() == 1 && lines.models[0]->lineType == DrawLineType::positionLine;
    }));
    advance(1s);
    KLineView& chart = *kline->kLineView();
    PriceLineView* position = lines.lineViews().at(0);
    ASSERT_TRUE(position->isVisible());
    // Taken once and used for all three title positions, since the canvas stays where it is in the
    // window during the test; just the title moves within it.
    const QPoint top = lines.mapTo(window.widget(), QPoint(0, 0));
    const QRectF title = position->titleRect().translated(position->pos() + top);
    // The finger at the right edge, level with the title: the panel goes to the left.
    const QPoint finger = chart.mapFrom(
        window.widget(), QPoint(window.widget()->width() - 20, int(title.center().y())));
    driver().longPress(&chart, 600ms, finger);
    advance(300ms);
    ASSERT_TRUE(chart.xyView().alertShown());
    const auto panel = chart.xyView().alertBox();
    ASSERT_TRUE(panel);
    const QRectF box = panel->translated(chart.xyView().mapTo(window.widget(), QPoint(0, 0)));
    // Makes sure that the panel really is at the left end, where the title was. At the other side
    // the two would be clear of each other without the title having moved.
    ASSERT_EQ(box.left(), 0);
    const QRectF moved = position->titleRect().translated(position->pos() + top);
    EXPECT_FALSE(moved.intersects(box)) << position->look().title;
    // The title gives way sideways alone; its height still belongs to the line's price.
    EXPECT_NEAR(moved.center().y(), title.center().y(), 0.5);
    savePictures("kline-cross-hair-over-a-position");

    // Let go, the title goes back to the left end.
    driver().tap(&chart, finger);
    advance(300ms);
    ASSERT_FALSE(chart.xyView().alertShown());
    // Compared exactly: the title returns to the very place it had before the finger came down.
    EXPECT_EQ(position->titleRect().translated(position->pos() + top), title);
}

}  // namespace
}  // namespace fc::tradelines
