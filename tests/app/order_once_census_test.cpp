// No order twice: every control of the app that sends an order, tapped twice at once (and its
// question answered by Enter twice, where it asks one), sends one order to the broker. The census
// reads the sources: every call of the order routines (placeOpenOrder, closePosition,
// sendCancelOrder) under src/ is a place an order leaves from, and the table of controls below
// names the places each control reaches, so a control added later fails the census until its row
// is here and its double tap has been counted.
//
// The orders that leave over REST (condition orders and stop-loss orders, their changes and
// deletions) are counted the same way: the census finds the order APIs from the one place they
// leave (net/order_posts.cpp), checks that every request of theirs goes out there, and finds the
// places under src/ that call the order operations (net/condition_order_operations.h,
// net/stop_loss_operations.h, held by every caller as its `…operations`); each control that
// reaches one, tapped twice and its question answered by Enter twice, sends one request.

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qlistview.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "charts/price_line_view.h"
#include "chartscreens/timeline_model.h"
#include "chartscreens/timeline_vc.h"
#include "conditions/add_condition_order_vc.h"
#include "conditions/condition_order_record_vc.h"
#include "conditions/condition_order_routes.h"
#include "drawing/draw_canvas.h"
#include "model/contract_cell_model.h"
#include "model/draw_line_body.h"
#include "model/order_payloads.h"
#include "net/api.h"
#include "net/condition_order_operations.h"
#include "net/order_posts.h"
#include "net/req_trade.h"
#include "net/stop_loss_operations.h"
#include "net/time_server.h"
#include "records/record_table_view.h"
#include "shell/app_context.h"
#include "shell/btns_nav_view.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/utils.h"
#include "stoploss/modify_stop_loss_vc.h"
#include "stoploss/open_with_stop_loss_vc.h"
#include "stoploss/per_lot_stop_loss_vc.h"
#include "stoploss/stop_loss_feature.h"
#include "stoploss/stop_loss_record_vc.h"
#include "stoploss/stop_loss_vc.h"
#include "store/account_info_manager.h"
#include "store/commodity_setting.h"
#include "store/drawing_display.h"
#include "store/global.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "store/price_warning_provider.h"
#include "store/system_setting.h"
#include "support/source_tree.h"
#include "trade/open_order_session.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "trade/trade_child_vc.h"
#include "trade/trade_feature.h"
#include "trade/trade_hosts.h"
#include "trade/trade_list_model.h"
#include "trade/trade_vc.h"
#include "tradelines/line_bars.h"
#include "tradelines/tradelines_feature.h"
#include "tradelines/trading_lines_view.h"
#include "ui/alert_controller.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

namespace fs = std::filesystem;
using testing::sourceText;
using testing::sourceTree;

constexpr const char* kCensusCode = "rb2702";

// The places under src/ whose code calls `sending`: each function, as
// "trade/trade_vc.cpp TradeVC::place" (the files `skipped` says left out). A function is named by
// the last line before the call that opens a definition at the start of the line.
std::set<std::string> placesCalling(const std::regex& sending,
                                    const std::function<bool(const std::string&)>& skipped) {
    static const std::regex definition(R"(^[A-Za-z][^;]*?([A-Za-z_][\w:~]*)\s*\()");
    const fs::path src = sourceTree() / "src";
    std::set<std::string> places;
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        if (file.path().extension() != ".cpp") continue;
        const std::string relative = fs::relative(file.path(), src).generic_string();
        if (skipped(relative)) continue;
        std::istringstream in(sourceText(file.path()));
        std::string function;
        for (std::string line; std::getline(in, line);) {
            if (const auto comment = line.find("//"); comment != std::string::npos) {
                line.erase(comment);
            }
            std::smatch opened;
            if (!line.starts_with("namespace") && !line.starts_with("using") &&
                std::regex_search(line, opened, definition)) {
                function = opened[1].str();
            }
            if (std::regex_search(line, sending)) places.insert(relative + " " + function);
        }
    }
    return places;
}

// The places an order leaves from over the trade socket: each function that calls an order
// routine (the routines' own files left out).
std::set<std::string> orderSendingPlaces() {
    static const std::regex routine(R"(\b(placeOpenOrder|closePosition|sendCancelOrder)\s*\()");
    return placesCalling(routine, [](const std::string& file) {
        return file == "trade/place_open_order.cpp" || file == "trade/close_position.cpp";
    });
}

// The order APIs: the cases isOrderAPI names at the one place their requests leave.
std::set<std::string> orderAPIs() {
    const std::string text = sourceText(sourceTree() / "src/net/order_posts.cpp");
    const auto from = text.find("bool isOrderAPI(");
    const auto to = text.find("return true;", from);
    std::set<std::string> apis;
    static const std::regex kase(R"(case API::(\w+):)");
    const std::string body = text.substr(from, to - from);
    for (std::sregex_iterator m(body.begin(), body.end(), kase), end; m != end; ++m) {
        apis.insert((*m)[1].str());
    }
    return apis;
}

// The places an order leaves from over REST: each function outside the connection layer that
// calls an order operation (create, modify or remove of the operations it holds) or a REST order
// call of net/rest_calls.h.
std::set<std::string> restOrderSendingPlaces() {
    static const std::regex operation(
        R"(\b\w*[Oo]perations\w*\s*(->|\.)\s*(create|modify|remove)\s*\(|\b(createStopLoss|createStopLossAsync|createConditionOrderAsync|modifyConditionOrderAsync|deleteConditionOrderAsync|postOrder|postOrderAsync)\s*\()");
    return placesCalling(operation,
                         [](const std::string& file) { return file.starts_with("net/"); });
}

using testing::StripHostPage;

class OrderOnceCensusTest : public testing::OpenOrderSessionFixture {
protected:
    void SetUp() override {
        OpenOrderSessionFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(logInAndTrade());
        const TradeChannel channel{hub.get(), &trade};
        provider = PositionDetailsProvider::create(channel);
        account = AccountInfoManager::create(channel, ScreenFixture::context().defaults(), db);
        makeContext(provider.get(), account.get());
        contract = contractOf(kCensusCode);
        ASSERT_TRUE(contract);
        ASSERT_TRUE(store({*contract}));
        // The app's trade and stop-loss parts, as the app registers them.
        registerTradeFeature(*context);
        registerStopLossFeature(*context);
        hub->addResponseHandler(TradeCode::placeOrder, answers);
    }
    void TearDown() override {
        strip.reset();
        tab.reset();
        closeScreens();
        OpenOrderSessionFixture::TearDown();
    }

    void setConfirmation(bool on) {
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::orderConfirm,
                                         on ? 1 : 0, {"关", "开"}),
            db));
    }

    // The orders, closes and cancels the broker received so far.
    std::size_t orders() const {
        std::size_t n = 0;
        for (const auto& r : demo.transport().tradeRequests()) {
            if (r.code == "2500" || r.code == "2501" || r.code == "2502") ++n;
        }
        return n;
    }

    // The broker's market a second on, the app's clock with it, until `done`.
    bool marketMovesUntil(const std::function<bool()>& done) {
        return testing::waitUntil(
            [&] {
                demo->advance(1s);
                advance(250ms, 50ms);
                return done();
            },
            20s);
    }

    // The trade tab of the traded contract, its quote come.
    void showTab() {
        context->shell().navigation().setCurrentContract(
            std::make_shared<ContractCellModel>(contract, false));
        tab = makeTradePage(*context);
        pushScreen(tab);
        ASSERT_TRUE(marketMovesUntil([&] {
            const auto current = tab->currentContract();
            return current && current->quote && quoteCache.isLive(kCensusCode);
        }));
    }

    // Sends an order of the test's own (not through the app) and waits for its answer.
    void place(Direction direction, std::int64_t lots, std::optional<int> limit = std::nullopt) {
        auto request = makeTradeRequest(
            TradeCode::placeOrder,
            PlaceOrderPayload(kCensusCode, direction, OpenOffset::open,
                              limit ? std::to_string(*limit) : "0", lots,
                              limit ? PriceType::limitPrice : PriceType::marketPrice, 0, 0, 0));
        ASSERT_TRUE(trade.sendTradeRequest(request));
        ASSERT_TRUE(testing::waitUntil([&] { return answers->count(request.serialNum) == 1; }));
    }
    // The provider's lists asked for again, and their answers come.
    void queryLists() {
        std::size_t answered = 0;
        Connection a = provider->positionsChanged.connect([&] { ++answered; });
        Connection b = provider->ordersChanged.connect([&] { ++answered; });
        Connection c = provider->dealsChanged.connect([&] { ++answered; });
        provider->queryTradeData();
        ASSERT_TRUE(testing::waitUntil([&] { return answered == 3; }));
        processUntilIdle();
    }
    // A long position held, or a limit order pending far below the market.
    void holdLong() {
        ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 1));
        ASSERT_NO_FATAL_FAILURE(queryLists());
    }
    void keepPending() {
        const auto* q = quoteCache.quote(kCensusCode);
        ASSERT_TRUE(q);
        ASSERT_NO_FATAL_FAILURE(place(Direction::buy, 1, int(q->lp) - 100));  // within the limits
        ASSERT_NO_FATAL_FAILURE(queryLists());
    }

    // Shows the tab's list of `section` and opens the menu of the traded contract's first row.
    void openMenu(int section) {
        tab->selectSection(section);
        processUntilIdle();
        auto list = tab->child(section);
        ASSERT_TRUE(list);
        testing::openRowMenu(*list, kCensusCode, driver());
    }

    // The shown button that says `text`.
    QWidget* shownButton(const char* text) {
        for (auto* b : window.widget()->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && b->text() == QString::fromUtf8(text)) return b;
        }
        return nullptr;
    }
    // Two taps at once on `widget`: the second lands where the first did, before anything was
    // answered, on whatever shows there then.
    void tapTwice(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QWidget* top = window.widget();
        const QPoint at = widget->mapTo(top, widget->rect().center());
        driver().tap(widget);
        driver().tap(top, at);
        processUntilIdle();
    }
    bool asking() const {
        for (auto* alert : window.widget()->findChildren<ui::AlertController*>()) {
            if (alert->isVisible()) return true;
        }
        return false;
    }
    void enterTwice() {
        driver().key(Qt::Key_Return, QStringLiteral("\r"));
        driver().key(Qt::Key_Return, QStringLiteral("\r"));
        processUntilIdle();
    }

    // The quick-order strip of the traded contract on a page of its own, its quote come.
    QuickPlaceOrderView& showStrip() {
        if (!strip) {
            strip = ui::Screen::make<StripHostPage>(contract, QuickOrderServices::of(*context));
            pushScreen(strip);
            processUntilIdle();
            strip->behavior().activate();
            advance(350ms);
            marketMovesUntil(
                [&] { return strip->behavior().quickOrderView()->quote().has_value(); });
        }
        return *strip->behavior().quickOrderView();
    }
    void leaveStrip() {
        if (!strip) return;
        nav->pop(false);
        strip.reset();
        processUntilIdle();
    }

    std::shared_ptr<PositionDetailsProvider> provider;
    std::shared_ptr<AccountInfoManager> account;
    std::shared_ptr<const ContractModel> contract;
    std::shared_ptr<TradeVC> tab;
    std::shared_ptr<StripHostPage> strip;
};

// A control that sends orders: the places it reaches, what readies it, its tap and the orders
// one tap sends.
struct OrderControl {
    const char* name;
    std::vector<std::string> reaches;
    std::function<void()> ready;
    std::function<QWidget*()> control;
    std::size_t orders = 1;  // a reverse closes and then opens
    bool asks = true;        // asks first while orders are confirmed
};

// The condition-order screens, the stop-loss screens and the chart's trading lines over the
// census's session.
class RestOrderOnceCensusTest : public OrderOnceCensusTest {
protected:
    void SetUp() override {
        OrderOnceCensusTest::SetUp();
        if (HasFatalFailure()) return;
        const TradeChannel channel{hub.get(), &trade};
        conditions = ConditionOrdersProvider::create(conditionOrdersConfig(), channel);
        stopLosses = StopLossDataProvider::create(stopLossConfig(), channel);
        warnings = PriceWarningProvider::create(*hub, db, ScreenFixture::context().events(),
                                                ScreenFixture::context().defaults());
        changeServices([&](AppContext::Services& services) {
            services.router = &router;
            services.providers.conditionOrders = conditions.get();
            services.providers.stopLosses = stopLosses.get();
            services.providers.priceWarnings = warnings.get();
            services.tradeLog = &tradeLog;
        });
        context = &ScreenFixture::context();
        context->shell().navigation().setCurrentContract(
            std::make_shared<ContractCellModel>(contract, false));
        conditions::registerConditionOrderScreens(*context,
                                                  std::make_shared<ConditionOrderOperations>());
        registerStopLossFeature(*context);
        registerTradeLinesFeature(*context);
        Global::loadLineSettings();
        ASSERT_TRUE(loadTradingCalendar());
    }
    void TearDown() override {
        leaveForm();
        records.reset();
        stopRecords.reset();
        page.reset();
        OrderOnceCensusTest::TearDown();
    }

    // The requests the broker received at the order APIs so far.
    std::size_t restOrders() const {
        std::size_t n = 0;
        for (const auto& api : allAPIs()) {
            if (!isOrderAPI(api)) continue;
            n += demo.transport().requests(path(api)).size();
        }
        return n;
    }

    // The condition-order records shown, their untriggered tab's model.
    conditions::ConditionOrderRecordListModel& untriggered() {
        return records->contentVC(0)->model();
    }
    void showRecords() {
        if (records) return;
        records = std::dynamic_pointer_cast<conditions::ConditionOrderRecordVC>(
            router.push(nav.get(), routes::ConditionOrderRecord{}, false));
        processUntilIdle();
    }
    // The condition-order dialog over the records, opened by "+" or by a record's "修 改".
    std::shared_ptr<conditions::AddConditionOrderVC> dialog() {
        if (!records) return nullptr;
        for (ui::Screen* s : {static_cast<ui::Screen*>(records.get()),
                              static_cast<ui::Screen*>(records->contentVC(0).get())}) {
            if (auto d = std::dynamic_pointer_cast<conditions::AddConditionOrderVC>(
                    s->presentedScreen())) {
                return d;
            }
        }
        return nullptr;
    }
    // A new order in the dialog: to buy one lot once the last price is at or above a trigger far
    // above the market.
    void fillNewOrder() {
        showRecords();
        driver().tap(records->addButton());
        advance(500ms);
        auto d = dialog();
        ASSERT_TRUE(d);
        const auto* q = quoteCache.quote(kCensusCode);
        ASSERT_TRUE(q);
        driver().tap(shownButton(">="));
        d->model().setTriggerText(std::to_string(int(q->lp) + 100));
        d->model().normalizeTrigger();
        processUntilIdle();
    }
    // One waiting order in the records, and the menu of its row open.
    void openRecordMenu() {
        showRecords();
        if (untriggered().rowCount() == 0) {
            ASSERT_NO_FATAL_FAILURE(fillNewOrder());
            driver().tap(shownButton("添加"));
            processUntilIdle();
            driver().tap(shownButton("确定"));
            ASSERT_TRUE(marketMovesUntil([&] { return untriggered().rowCount() == 1; }));
            advance(1s);
        }
        auto* table = dynamic_cast<records::RecordTableView*>(records->contentVC(0)->tableView());
        ASSERT_TRUE(table);
        tapRow(table, 0);
    }

    // The long position of the traded contract, one lot bought first when none is held.
    std::shared_ptr<RspPosition> longPosition() {
        auto held = [&]() -> std::shared_ptr<RspPosition> {
            for (const auto& p : provider->positions()) {
                if (p->contractCode == kCensusCode && p->direction == Direction::buy) return p;
            }
            return nullptr;
        };
        if (!held()) holdLong();
        return held();
    }
    // A one-sided stop of one lot 100 under the market on the long position, made by a request
    // of the test's own, and the stop-loss records showing it with the menu of its row open.
    void openStopMenu() {
        ASSERT_TRUE(longPosition());
        if (!stopRecords) {
            stopRecords = std::dynamic_pointer_cast<stoploss::StopLossRecordVC>(
                router.push(nav.get(), routes::StopLossRecord{}, false));
            ASSERT_TRUE(stopRecords);
            processUntilIdle();
        }
        auto& rows = stopRecords->contentVC(0)->model();
        if (rows.rowCount() == 0) {
            const auto* q = quoteCache.quote(kCensusCode);
            ASSERT_TRUE(q);
            StopLossCreation stop;
            stop.contractId = contract->contractId;
            stop.latestPrice = "0";
            stop.triggerLossPrice = std::to_string(int(q->lp) - 100);
            stop.triggerProfitPrice = "0";
            stop.volume = 1;
            std::optional<Result<std::string>> made;
            StopLossOperations(tradeLog).create(
                stop, [&](Result<std::string> r) { made = std::move(r); });
            ASSERT_TRUE(marketMovesUntil([&] { return made && rows.rowCount() == 1; }));
            ASSERT_TRUE(*made) << made->error().description();
        }
        advance(1s);
        auto* table =
            dynamic_cast<records::RecordTableView*>(stopRecords->contentVC(0)->tableView());
        ASSERT_TRUE(table);
        tapRow(table, 0);
    }
    // The position's stop-loss form, presented as a position row's menu presents it, its quote
    // come.
    void openPositionForm() {
        auto position = longPosition();
        ASSERT_TRUE(position);
        stopForm = std::dynamic_pointer_cast<stoploss::StopLossVC>(
            router.present(*nav->top(), routes::StopLoss{position}, false));
        ASSERT_TRUE(stopForm);
        processUntilIdle();
        ASSERT_TRUE(marketMovesUntil([&] { return stopForm->model().quote().has_value(); }));
    }
    void leaveForm() {
        if (!stopForm) return;
        if (auto over = stopForm->presentedScreen()) over->dismiss(false);
        stopForm->dismiss(false);
        stopForm.reset();
        processUntilIdle();
    }

    // The time-line page of the traded contract, every kind of line shown, its chart drawn.
    void showChart() {
        if (page) return;
        // The day the chart draws is the broker's.
        TimeServer::shared().update("2026-12-15 10:00:00:000");
        page = pushScreen(makeTimelinePage(*context));
        page->drawingDisplaySource = [] {
            std::vector<DrawingDisplaySetting> all;
            for (auto item : allDrawingDisplayItems()) all.push_back({item, 1});
            return all;
        };
        page->drawingDisplayChanged();
        ASSERT_TRUE(marketMovesUntil([&] {
            auto* c = canvas();
            return c && c->height() > 100 && c->maxPrice > c->minPrice && page->model()->quote;
        }));
        ASSERT_TRUE(untilWithClock([&] { return !page->data().waitingForAnswers(); }));
    }
    tradelines::TradingLinesView& overlay() {
        return *dynamic_cast<tradelines::TradingLinesView*>(page->drawView());
    }
    DrawCanvas* canvas() { return page && page->drawView() ? page->drawView()->canvas() : nullptr; }
    // The chart's line of `type`; of an order line, one saved (an order's) or not.
    std::shared_ptr<DrawLineBody> chartLine(DrawLineType type, bool saved = false) {
        for (const auto& l : canvas()->models) {
            if (l->lineType != type) continue;
            if (type == DrawLineType::positionLine || l->orderId.has_value() == saved) return l;
        }
        return nullptr;
    }
    // A tap on a line of the chart, as on its view, once the view shows.
    void tapLine(const std::shared_ptr<DrawLineBody>& line) {
        ASSERT_TRUE(line);
        PriceLineView* view = nullptr;
        ASSERT_TRUE(marketMovesUntil([&] {
            view = nullptr;
            for (auto* v : canvas()->lineViews()) {
                if (v->model() == line && v->isVisible()) view = v;
            }
            return view != nullptr;
        })) << "the line shows no view";
        processUntilIdle();
        driver().tap(view, QPoint(view->width() / 2,
                                  view->frameTop() - view->y() + DrawCanvas::kLineViewHeight / 2));
        processUntilIdle();
    }
    // The chart in the drawing mode of `type` alone.
    void drawing(DrawLineType type) {
        ASSERT_NO_FATAL_FAILURE(showChart());
        if (mode == type) return;
        mode = type;
        for (auto other : {DrawLineType::conditionOrder, DrawLineType::stopLoss}) {
            if (other != type) page->startDrawing(false, other);
        }
        page->startDrawing(true, type);
        processUntilIdle();
    }
    // The chart in the drawing mode of `type`, its saved line of that kind tapped once it shows.
    void tapSavedLine(DrawLineType type) {
        ASSERT_NO_FATAL_FAILURE(drawing(type));
        ASSERT_TRUE(marketMovesUntil([&] { return chartLine(type, true) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(tapLine(chartLine(type, true)));
    }
    // The current line of the chart moved halfway from the market down to the chart's bottom.
    void lineBelowTheMarket() {
        const double lp = page->model()->quote->lp;
        canvas()->updateCurrentLine(std::round(lp - (lp - canvas()->minPrice) / 2), std::nullopt,
                                    std::nullopt);
        processUntilIdle();
    }

    Router router;
    std::shared_ptr<ConditionOrdersProvider> conditions;
    std::shared_ptr<StopLossDataProvider> stopLosses;
    std::shared_ptr<PriceWarningProvider> warnings;
    std::shared_ptr<conditions::ConditionOrderRecordVC> records;
    std::shared_ptr<stoploss::StopLossRecordVC> stopRecords;
    std::shared_ptr<stoploss::StopLossVC> stopForm;
    std::shared_ptr<TimelineVC> page;
    std::optional<DrawLineType> mode;  // the chart's drawing mode
};

TEST_F(OrderOnceCensusTest, EveryControlThatSendsAnOrderSendsOneForTwoQuickTaps) {
    ASSERT_NO_FATAL_FAILURE(showTab());
    using Strip = QuickPlaceOrderView;
    const std::string tradeTab = "trade/trade_vc.cpp TradeVC::place";
    const std::string stripSend = "trade/quick_place_order_view.cpp QuickPlaceOrderView::send";
    const std::string actions = "trade/trade_actions.cpp TradingRowActions::";
    auto onTab = [&](std::function<void()> more = {}) {
        return [&, more] {
            leaveStrip();
            if (more) more();
            tab->refreshPosition();
            processUntilIdle();
        };
    };
    auto stripCell = [&](Strip::Cell cell) {
        return [&, cell]() -> QWidget* { return showStrip().cell(cell); };
    };
    auto menuButton = [&](int section, const char* button) {
        return [&, section, button]() -> QWidget* {
            openMenu(section);
            return shownButton(button);
        };
    };
    std::shared_ptr<stoploss::OpenWithStopLossVC> stopDialog;
    const std::vector<OrderControl> controls = {
        {"交易 买", {tradeTab}, onTab(), [&] { return tab->orderButton(OrderButton::buy); }},
        {"交易 卖", {tradeTab}, onTab(), [&] { return tab->orderButton(OrderButton::sell); }},
        {"交易 平",
         {tradeTab},
         onTab([&] { holdLong(); }),
         [&] { return tab->orderButton(OrderButton::close); }},
        {"快捷下单 买", {stripSend}, {}, stripCell(Strip::buyCell)},
        {"快捷下单 卖", {stripSend}, {}, stripCell(Strip::sellCell)},
        {"快捷下单 平", {stripSend}, [&] { holdLong(); }, stripCell(Strip::closeCell)},
        {"持仓 反手",
         {actions + "reversePosition", actions + "handle"},
         onTab([&] { holdLong(); }),
         menuButton(0, "反手"),
         2},
        {"持仓 市价平仓",
         {actions + "closeAtMarket"},
         onTab([&] { holdLong(); }),
         menuButton(0, "市价平仓")},
        {"持仓 对价平仓",
         {actions + "closeAtCounterPriceNow"},
         onTab([&] { holdLong(); }),
         menuButton(0, "对价平仓")},
        {"挂单 撤单", {actions + "cancel"}, onTab([&] { keepPending(); }), menuButton(1, "撤单")},
        {"开仓止损 下单",
         {"stoploss/open_with_stop_loss_model.cpp OpenWithStopLossModel::submit"},
         onTab([&] {
             const auto* q = quoteCache.quote(kCensusCode);
             stopDialog = ui::Screen::make<stoploss::OpenWithStopLossVC>(
                 *context, contract, std::to_string(int(q ? q->lp : 0)));
             tab->present(stopDialog, false);
             processUntilIdle();
             stopDialog->model().setStopLossPointsText("20");
             stopDialog->model().setTakeProfitPointsText("30");
             processUntilIdle();
         }),
         [&] { return shownButton("下单(买开仓)"); },
         1,
         false},
    };

    // The census: every place an order leaves from is reached by a control of the table.
    std::set<std::string> reached;
    for (const auto& c : controls) reached.insert(c.reaches.begin(), c.reaches.end());
    const auto places = orderSendingPlaces();
    for (const auto& place : places) {
        EXPECT_TRUE(reached.contains(place))
            << place << " sends orders, but no control of this census reaches it: add its row";
    }
    for (const auto& place : reached) {
        EXPECT_TRUE(places.contains(place)) << place << " sends no order any more";
    }

    for (const bool confirmed : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(setConfirmation(confirmed));
        for (const auto& c : controls) {
            SCOPED_TRACE(std::string(c.name) + (confirmed ? ", confirmed" : ", unconfirmed"));
            if (c.ready) {
                ASSERT_NO_FATAL_FAILURE(c.ready());
            }
            QWidget* control = c.control();
            ASSERT_NE(control, nullptr);
            const auto before = orders();
            ASSERT_NO_FATAL_FAILURE(tapTwice(control));
            if (confirmed && c.asks) {
                EXPECT_TRUE(asking());
                enterTwice();
            } else if (!c.asks) {
                enterTwice();  // a form sends on Enter as on its button
            }
            testing::waitUntil([&] { return orders() >= before + c.orders; });
            // A second order would come after the first: wait until no more arrives (the broker
            // answers in real time, slower on a loaded machine), so none is counted for the next.
            for (std::size_t seen = orders(), i = 0; i < 20; ++i, seen = orders()) {
                testing::settle(300ms);
                if (orders() == seen) break;
            }
            processUntilIdle();
            EXPECT_EQ(orders() - before, c.orders);
            // Whatever is still asked goes; the guard's time passes before the next control.
            for (int i = 0; i < 4 && asking(); ++i) {
                driver().key(Qt::Key_Escape);
                processUntilIdle();
            }
            if (stopDialog) {
                stopDialog->dismiss(false);
                stopDialog.reset();
            }
            advance(1s);
            processUntilIdle();
        }
    }
    std::cout << "The controls that send orders:\n";
    for (const auto& c : controls) std::cout << "  " << c.name << '\n';
}

TEST_F(RestOrderOnceCensusTest, EveryControlThatSendsAnOrderOverRestSendsOneForTwoQuickTaps) {
    ASSERT_NO_FATAL_FAILURE(showTab());
    // Every request of an order API leaves through the one place that holds a second tap: each
    // source naming one of them calls postOrder.
    const auto apis = orderAPIs();
    ASSERT_GE(apis.size(), 6U) << "the order APIs were not found in net/order_posts.cpp";
    const fs::path src = sourceTree() / "src";
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        if (file.path().extension() != ".cpp") continue;
        const std::string relative = fs::relative(file.path(), src).generic_string();
        if (relative == "net/api.cpp" || relative == "net/order_posts.cpp") continue;
        const std::string text = sourceText(file.path());
        for (const auto& api : apis) {
            if (!std::regex_search(text, std::regex("API::" + api + "\\b"))) continue;
            EXPECT_TRUE(std::regex_search(text, std::regex(R"(\bpostOrder(Async)?\s*\()")))
                << relative << " sends API::" << api << " without postOrder";
        }
    }

    const std::string form =
        "conditions/condition_order_form_model.cpp ConditionOrderFormModel::send";
    const std::string deletion =
        "conditions/condition_order_record_model.cpp "
        "ConditionOrderRecordListModel::deleteConfirmed";
    const std::string stoploss = "stoploss/";
    const std::string lines = "tradelines/trading_lines_model.cpp TradingLinesModel::";
    const std::vector<OrderControl> controls = {
        {"条件单 添加", {form}, [&] { fillNewOrder(); }, [&] { return shownButton("添加"); }},
        {"条件单 修改",
         {form},
         [&] {
             ASSERT_NO_FATAL_FAILURE(openRecordMenu());
             driver().tap(shownButton("修 改"));
             advance(500ms);
             ASSERT_TRUE(dialog());
             dialog()->model().setLotsText("2");
             processUntilIdle();
         },
         [&] { return shownButton("修改"); }},
        {"条件单 删除",
         {deletion},
         [&] { openRecordMenu(); },
         [&] { return shownButton("删 除"); }},
        {"止损单记录 修改",
         {stoploss + "modify_stop_loss_model.cpp ModifyStopLossModel::modify"},
         [&] {
             ASSERT_NO_FATAL_FAILURE(openStopMenu());
             driver().tap(shownButton("修 改"));
             advance(500ms);
             auto modify = std::dynamic_pointer_cast<stoploss::ModifyStopLossVC>(
                 stopRecords->contentVC(0)->presentedScreen());
             ASSERT_TRUE(modify);
             ASSERT_TRUE(marketMovesUntil([&] { return modify->model().lastPriceText() != "--"; }));
             const auto* q = quoteCache.quote(kCensusCode);
             modify->model().setTriggerText(std::to_string(int(q->lp) - 120));
             processUntilIdle();
         },
         [&] { return shownButton("修改止损单"); },
         1,
         false},
        {"止损单记录 删除",
         {stoploss + "stop_loss_row_actions.cpp StopLossRowActions::removeStopLoss"},
         [&] { ASSERT_NO_FATAL_FAILURE(openStopMenu()); },
         [&] { return shownButton("删 除"); }},
        {"持仓止损 添加止损单",
         {stoploss + "position_stop_loss_model.cpp PositionStopLossModel::addOrder"},
         [&] {
             ASSERT_NO_FATAL_FAILURE(openPositionForm());
             const auto* q = quoteCache.quote(kCensusCode);
             stopForm->view()->findChildren<QLineEdit*>().at(0)->setText(
                 QString::number(int(q->lp) - 150));
             processUntilIdle();
         },
         [&] { return shownButton("添加止损单"); },
         1,
         false},
        {"按手止损 添加止盈止损单",
         {stoploss + "per_lot_stop_loss_model.cpp PerLotStopLossModel::sendFrom"},
         [&] {
             ASSERT_NO_FATAL_FAILURE(openPositionForm());
             driver().tap(stopForm->navView()->rightButton());
             advance(500ms);
             auto perLot =
                 std::dynamic_pointer_cast<stoploss::PerLotStopLossVC>(stopForm->presentedScreen());
             ASSERT_TRUE(perLot);
             const auto* q = quoteCache.quote(kCensusCode);
             perLot->model().setStopLoss(0, std::to_string(int(q->lp) - 160));
             processUntilIdle();
         },
         [&] { return shownButton("添加止盈止损单"); },
         1,
         false},
        {"画线 条件单 保存",
         {lines + "saveConditionOrder"},
         [&] {
             ASSERT_NO_FATAL_FAILURE(drawing(DrawLineType::conditionOrder));
             auto& bar = *overlay().orderBar();
             if (!chartLine(DrawLineType::conditionOrder, false)) driver().tap(bar.addButton());
             processUntilIdle();
             driver().tap(bar.buyAndSellView()->buyButton());
             lineBelowTheMarket();
         },
         [&]() -> QWidget* { return overlay().orderBar()->saveButton(); },
         1,
         false},
        {"画线 条件单 删除",
         {lines + "deleteConditionOrder"},
         [&] { ASSERT_NO_FATAL_FAILURE(tapSavedLine(DrawLineType::conditionOrder)); },
         [&]() -> QWidget* { return overlay().orderBar()->deleteButton(); },
         1,
         false},
        {"画线 止损 保存",
         {lines + "submitStopLoss"},
         [&] {
             ASSERT_TRUE(longPosition());
             ASSERT_NO_FATAL_FAILURE(drawing(DrawLineType::stopLoss));
             ASSERT_TRUE(marketMovesUntil(
                 [&] { return chartLine(DrawLineType::positionLine, false) != nullptr; }));
             ASSERT_NO_FATAL_FAILURE(tapLine(chartLine(DrawLineType::positionLine, false)));
             auto stop = canvas()->currentLine();
             ASSERT_TRUE(stop && stop->lineType == DrawLineType::stopLoss);
             lineBelowTheMarket();
         },
         [&]() -> QWidget* { return overlay().stopLossBar()->saveButton(); },
         1,
         false},
        {"画线 止损 删除",
         {lines + "deleteStopLoss"},
         [&] { ASSERT_NO_FATAL_FAILURE(tapSavedLine(DrawLineType::stopLoss)); },
         [&]() -> QWidget* { return overlay().stopLossBar()->deleteButton(); },
         1,
         false},
    };

    std::set<std::string> reached;
    for (const auto& c : controls) reached.insert(c.reaches.begin(), c.reaches.end());
    const auto places = restOrderSendingPlaces();
    for (const auto& place : places) {
        EXPECT_TRUE(reached.contains(place))
            << place << " sends orders over REST, but no control of this census reaches it: add "
            << "its row";
    }
    for (const auto& place : reached) {
        EXPECT_TRUE(places.contains(place)) << place << " sends no order over REST any more";
    }

    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.ready());
        QWidget* control = c.control();
        ASSERT_NE(control, nullptr);
        const auto before = restOrders();
        ASSERT_NO_FATAL_FAILURE(tapTwice(control));
        if (c.asks) {
            EXPECT_TRUE(asking());
            driver().key(Qt::Key_Return, QStringLiteral("\r"));
            // The broker answers before the second Enter is handled, as on a busy main loop.
            testing::waitUntil([&] { return restOrders() >= before + c.orders; });
            testing::settle(300ms);
            processUntilIdle();
            driver().key(Qt::Key_Return, QStringLiteral("\r"));
            processUntilIdle();
            advance(1s);
            EXPECT_FALSE(asking()) << "the question stands again after the second Enter";
            // Whatever is asked again is answered as a person would, by its confirming button.
            for (const char* yes : {"确定", "是"}) {
                if (auto* again = shownButton(yes)) driver().tap(again);
            }
        } else {
            enterTwice();  // a form sends on Enter as on its button
            testing::waitUntil([&] { return restOrders() >= before + c.orders; });
        }
        // The answers come and the screens follow them: the chart's lines, the lists.
        EXPECT_TRUE(testing::waitUntil([&] { return heldOrderPosts() == 0; }))
            << heldOrderPosts() << " requests unanswered";
        testing::settle(500ms);
        processUntilIdle();
        EXPECT_EQ(restOrders() - before, c.orders);
        for (int i = 0; i < 4 && asking(); ++i) {
            driver().key(Qt::Key_Escape);
            processUntilIdle();
        }
        if (auto d = dialog()) d->dismiss(false);
        leaveForm();
        advance(1s);
        processUntilIdle();
    }
    std::cout << "The places that send orders over REST:\n";
    for (const auto& place : places) std::cout << "  " << place << '\n';
}

}  // namespace
}  // namespace fc
