// The condition-order records and dialog against the demo broker in this process: the client
// logs in, the dialog sends orders over REST, and the lists fill from the trade stream.

#include <QtCore/qpointer.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <memory>
#include <string>

#include "conditions/add_condition_order_vc.h"
#include "conditions/condition_choice_views.h"
#include "conditions/condition_order_record_vc.h"
#include "conditions/condition_order_routes.h"
#include "conditions/condition_order_session.h"
#include "conditions/condition_stop_loss_row.h"
#include "intl/number_text.h"
#include "keyboards/stop_loss_price_keyboard.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "net/condition_order_operations.h"
#include "records/record_table_view.h"
#include "shell/base_view.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/theme.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "support/link_proxy.h"
#include "support/number_typing.h"
#include "trade/open_order_session.h"
#include "trade/time_limit_view.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/input_view.h"
#include "ui/navigation_controller.h"
#include "ui/window.h"

namespace fc::conditions {
namespace {

using fc::testing::waitUntil;

TEST_F(ConditionOrderScreenTest, AnOrderMadeInTheDialogFiresOnTheNextMarketStep) {
    cacheMarket();
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isRoute(screen.get(), RouteKind::conditionOrderRecord));
    const auto notes =
        QString::fromUtf8(ConditionOrderRecordVC::kNotes.data(),
                          static_cast<qsizetype>(ConditionOrderRecordVC::kNotes.size()));
    const auto labels = screen->view()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](QLabel* l) { return l->isVisible() && l->text() == notes; }));
    driver().tap(screen->addButton());
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    auto& m = dialog->model();
    EXPECT_EQ(m.contractText(), contract->contractName);
    EXPECT_EQ(m.triggerText(), price(lastPrice()));
    EXPECT_EQ(dialog->dialog()->height(), kOrderDialogNormalHeight);
    EXPECT_TRUE(driver().shownTexts().contains("持仓不足按持仓数下单"));

    // The follow-up row opens; its keypad steps by the contract's tick.
    driver().tap(button("关闭"));
    EXPECT_EQ(dialog->dialog()->height(), kOrderDialogNormalHeight + kOrderDialogRowHeight);
    auto* row = dialog->stopLossRow();
    row->tf0()->setFocus();
    processUntilIdle();
    auto* keypad = dynamic_cast<StopLossPriceKeyboard*>(ui::inputView(row->tf0()));
    ASSERT_TRUE(keypad);
    EXPECT_EQ(keypad->topLabel0()->text().toStdString(),
              "价格(最小变动价位:" + contract->tickSize + ")");
    row->tf0()->clearFocus();
    processUntilIdle();
    // Three taps bring the trigger type back.
    for (int i = 0; i < 3; ++i) dialog->triggerTypeView()->tapAction(ui::GestureState::ended);
    EXPECT_EQ(dialog->triggerTypeView()->lblValue()->text(), QStringLiteral("最新价"));
    saveLightAndDark("condition-order-new");
    driver().tap(button("开启"));

    // "<=" above the market: the market has reached it already.
    driver().tap(button(">="));
    m.setTriggerText(price(lastPrice() + 20 * tick));
    m.normalizeTrigger();
    processUntilIdle();
    driver().tap(button("添加"));
    processUntilIdle();
    auto* confirm = button("确定");
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(driver().shownTexts().contains("条件单设置确认"));
    saveLightAndDark("condition-order-confirm");
    driver().tap(confirm);
    ASSERT_TRUE(waitUntil([&] { return !m.isSending(); }));
    EXPECT_EQ(toasts().back(), "条件单设置成功");
    ASSERT_TRUE(untilWithClock([&] { return presentedDialog(*screen) == nullptr; }));

    auto& untriggered = screen->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 1; }));
    EXPECT_EQ(untriggered.text(0, 3).substr(0, 3), "最");  // the condition's name comes first

    // The next market step fires it: it moves to the history and the position appears.
    auto& history = screen->contentVC(1)->model();
    demo->advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 0 && history.rowCount() == 1; }));
    ASSERT_TRUE(waitUntil([&] {
        positions->queryTradeData();
        processUntilIdle();
        return std::any_of(positions->positions().begin(), positions->positions().end(),
                           [](const auto& p) { return p->contractCode == kCode; });
    }));
    driver().tap(screen->historyButton());
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(screen->currentSection(), 1);
    EXPECT_EQ(screen->navView()->title(), std::optional<std::string>("已触发历史记录"));
    EXPECT_FALSE(screen->addButton()->isVisible());
    saveLightAndDark("condition-order-history");
    screen->handleBack();
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(screen->currentSection(), 0);
    EXPECT_TRUE(screen->addButton()->isVisible());
}

TEST_F(ConditionOrderScreenTest, AnOrderIsModifiedAndCancelledFromItsMenuRow) {
    ASSERT_TRUE(createWaiting(3));
    cacheMarket();
    auto screen = open();
    auto& model = screen->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 1; }));
    const auto order = model.storedOrders().at(0);
    auto* t = table(*screen, 0);
    tapRow(t, 0);
    ASSERT_TRUE(model.isMenuRow(1));
    saveLightAndDark("condition-order-records-menu");

    driver().tap(button("修 改"));
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(model.rowCount(), 1);  // the menu closed
    EXPECT_TRUE(dialog->model().isContractLocked());
    EXPECT_TRUE(button("修改"));
    // Each figure from its own source: the market's last price, the order's trigger price, its
    // order price and its lots.
    auto* last = qobject_cast<QLabel*>(driver().byName(QStringLiteral("lastPrice")));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text().toStdString(), latestPriceText(*quoteCache.quote(kCode)));
    QStringList fields;
    for (auto* field : dialog->view()->findChildren<QLineEdit*>()) {
        if (field->isVisible()) fields << field->text();
    }
    for (const std::string& shown : {price(std::stod(order->triggerPrice)),
                                     price(std::stod(order->orderPrice)), std::string("3")}) {
        EXPECT_EQ(fields.count(QString::fromStdString(shown)), 1)
            << shown << " in " << fields.join(" | ").toStdString();
    }
    dialog->model().setLotsText("2");
    driver().tap(button("修改"));
    processUntilIdle();
    driver().tap(button("确定"));
    ASSERT_TRUE(waitUntil([&] {
        return model.rowCount() == 1 && model.text(0, 3).ends_with(", 2手");
    })) << model.text(0, 3);
    ASSERT_TRUE(untilWithClock([&] { return presentedDialog(*screen) == nullptr; }));

    tapRow(t, 0);
    driver().tap(button("删 除"));
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("是否要删除该条件单?"));
    driver().tap(button("是"));
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return !toasts().empty() && toasts().back() == "撤销成功"; }));
}

// The records came over the trade link: while it is lost they have the outage look, and once it
// is back they have none.
TEST_F(ConditionOrderScreenTest, TheRecordsFollowTheTradeLinkThroughAnOutage) {
    fc::testing::LinkProxy path(demo.transport().port());
    auto routed = std::make_shared<AccountModel>(*Env::account());
    routed->config->app.websocket = path.wsBase();
    Env::setAccount(routed);
    trade.disconnect(true);
    trade.tryReconnect();
    auto linked = [&] { return trade.isLive() && path.linkCount() == 1; };
    ASSERT_TRUE(waitUntil(linked));
    ASSERT_TRUE(createWaiting(3));
    auto screen = open();
    ASSERT_TRUE(waitUntil([&] {
        processUntilIdle();
        return screen->contentVC(0)->model().rowCount() == 1;
    }));

    // The trade link lost under the page, audited, and back, audited again.
    const auto throughOutage = [&](const std::string& page) {
        path.setDown(true);
        ASSERT_TRUE(untilWithClock([&] { return !trade.isConnected(); }));
        outageAudit().duringOutage(fc::testing::Link::trade, page);
        path.setDown(false);
        ASSERT_TRUE(untilWithClock(linked, 600));
        outageAudit().afterOutage(page);
    };
    ASSERT_NO_FATAL_FAILURE(throughOutage("the condition-order records"));

    // Their history, as its bar button shows it, with an order the next market step fired.
    ASSERT_TRUE(createFiring());
    driver().tap(screen->historyButton());
    advance(std::chrono::milliseconds(400));
    ASSERT_EQ(screen->currentSection(), 1);
    ASSERT_TRUE(untilWithClock([&] {
        demo->advance(std::chrono::seconds(1));
        processUntilIdle();
        return screen->contentVC(1)->model().rowCount() == 1;
    }));
    ASSERT_NO_FATAL_FAILURE(throughOutage("the condition-order history"));
    trade.disconnect(true);
}

TEST_F(ConditionOrderScreenTest, ReadableInBothThemes) {
    ASSERT_TRUE(createWaiting());
    cacheMarket();
    expectReadableInBothThemes([&] {
        auto fresh = open();
        waitUntil([&] { return fresh->contentVC(0)->model().rowCount() == 1; });
        tapRow(table(*fresh, 0), 0);
    });
    expectReadableInBothThemes([&] {
        auto fresh = open();
        fresh->addOrder();
        auto dialog = dialogOver(*fresh);
        if (dialog) dialog->model().toggleStopLoss();
        processUntilIdle();
    });
}

// The dialog filled as a person fills it, every control once, for a contract priced in hundredths:
// the condition, a trigger price keyed in and stepped, the side, an order price stepped down, the
// lots, the validity, the follow-up stop-loss and take-profit spreads stepped on their keypad and
// the follow-up's price type. The broker receives exactly what the controls say.
TEST_F(ConditionOrderScreenTest, TheDialogSendsWhatEachControlSays) {
    auto gold = contractOf("au2702");
    ASSERT_TRUE(gold);
    ASSERT_EQ(gold->precisions, 2);
    ASSERT_EQ(gold->tickSize, "0.02");
    ASSERT_TRUE(store({*contract, *gold}));
    context->shell().navigation().setCurrentContract(
        std::make_shared<ContractCellModel>(gold, false));
    auto screen = open();
    ASSERT_TRUE(screen);
    driver().tap(screen->addButton());
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->model().contractText(), gold->contractName);
    const auto fields = dialog->dialog()->findChildren<QLineEdit*>();
    // The contract, the trigger price, the order price, the lots, the follow-up spreads.
    ASSERT_GE(fields.size(), 4);
    QLineEdit* triggerPrice = fields.at(1);
    QLineEdit* orderPrice = fields.at(2);
    QLineEdit* lots = fields.at(3);

    tapButton(">=");
    keyIn(triggerPrice, "500.40");
    driver().tapKey("+");
    EXPECT_EQ(triggerPrice->text(), "500.42");
    tapButton("买");
    keyIn(orderPrice, "500.40");
    driver().tapKey("-");
    EXPECT_EQ(orderPrice->text(), "500.38");
    keyIn(lots, "3");
    auto* validity = dialog->dialog()->findChild<QWidget*>(QStringLiteral("timeLimitView"));
    ASSERT_TRUE(validity);
    driver().tap(validity, QPoint(validity->width() * 3 / 4, validity->height() / 2));
    advance(std::chrono::milliseconds(400));
    tapButton("关闭");
    auto* row = dialog->stopLossRow();
    keyIn(row->tf0(), "3.1");
    driver().tapKey("+");
    keyIn(row->tf1(), "4.2");
    driver().tapKey("-");
    driver().tap(dialog->triggerTypeView());
    processUntilIdle();
    tapButton("添加");
    processUntilIdle();
    auto* confirm = button("确定");
    ASSERT_TRUE(confirm) << driver().shownTexts().join(" | ").toStdString();
    driver().tap(confirm);
    const char* path = "/appAdmin/tradeConditionOrders/saveTradeConditionOrders";
    ASSERT_TRUE(waitUntil([&] { return !demo.transport().requests(path).empty(); }));
    const auto body = boost::json::parse(demo.transport().requests(path).at(0).body).as_object();
    const auto text = [&](const char* key) {
        if (!body.contains(key)) return std::string("(none)");
        const auto& v = body.at(key);
        return v.is_string() ? std::string(v.as_string()) : boost::json::serialize(v);
    };
    EXPECT_EQ(text("contractId"), gold->contractId);
    EXPECT_EQ(text("triggerCondition"), "2");  // "<="
    EXPECT_EQ(text("triggerPrice"), "500.42");
    EXPECT_EQ(text("direction"), "S");
    EXPECT_EQ(text("orderPrice"), "500.38");
    EXPECT_EQ(text("volume"), "3");
    EXPECT_EQ(text("timeConditionType"), "2");
    EXPECT_EQ(text("dealLossTriggerPrice"), "3.12");
    EXPECT_EQ(text("dealProfitTriggerPrice"), "4.18");
    EXPECT_EQ(text("dealTriggerConditionType"), "B1");  // one tap on from "最新价": "买一价"
}

// The follow-up row goes with the order only while it is shown: its triggers typed and the row
// switched off again, the question lists no stop and the broker gets none, though the fields keep
// their texts; switched on again, both go as typed. A change of an order with follow-ups, the row
// switched off, takes them away.
TEST_F(ConditionOrderScreenTest, TheFollowUpRowGoesWithTheOrderOnlyWhileItIsShown) {
    cacheMarket();
    auto screen = open();
    ASSERT_TRUE(screen);
    const std::string loss = price(lastPrice() + 90 * tick);
    const std::string profit = price(lastPrice() - 100 * tick);
    // The question shown for the request, and the body the broker received at `path`.
    const auto question = [&] {
        for (const QString& t : driver().shownTexts()) {
            if (t.startsWith(QStringLiteral("设置的条件单"))) return t.toStdString();
        }
        return std::string("(none)");
    };
    const auto confirmed = [&](const char* path, std::size_t before, std::string& asked) {
        processUntilIdle();
        asked = question();
        auto* confirm = button("确定");
        if (!confirm) return boost::json::object{};
        driver().tap(confirm);
        if (!waitUntil([&] { return demo.transport().requests(path).size() > before; })) {
            return boost::json::object{};
        }
        return boost::json::parse(demo.transport().requests(path).at(before).body).as_object();
    };
    const auto text = [](const boost::json::object& body, const char* key) {
        if (!body.contains(key)) return std::string("(none)");
        const auto& v = body.at(key);
        return v.is_string() ? std::string(v.as_string()) : boost::json::serialize(v);
    };
    const char* add = "/appAdmin/tradeConditionOrders/saveTradeConditionOrders";
    struct Case {
        const char* what;
        bool shown;  // the row at "添加"
    };
    for (const Case c : {Case{"switched off", false}, Case{"switched on again", true}}) {
        SCOPED_TRACE(c.what);
        driver().tap(screen->addButton());
        auto dialog = dialogOver(*screen);
        ASSERT_TRUE(dialog);
        const auto fields = dialog->dialog()->findChildren<QLineEdit*>();
        ASSERT_GE(fields.size(), 4);
        // To sell one lot once the market is at or above a price well over it (within the
        // day's limits, which the broker holds an order's price to).
        keyIn(fields.at(1), QString::fromStdString(price(lastPrice() + 60 * tick)));
        tapButton("买");
        tapButton("关闭");
        auto* row = dialog->stopLossRow();
        keyIn(row->tf0(), QString::fromStdString(loss));
        keyIn(row->tf1(), QString::fromStdString(profit));
        driver().tap(dialog->triggerTypeView());  // "买一价"
        tapButton("开启");
        EXPECT_FALSE(row->isVisible());
        if (c.shown) tapButton("关闭");
        EXPECT_EQ(row->isVisible(), c.shown);
        EXPECT_EQ(row->tf0()->text().toStdString(), loss);
        EXPECT_EQ(row->tf1()->text().toStdString(), profit);
        const std::size_t before = demo.transport().requests(add).size();
        tapButton("添加");
        std::string asked;
        const auto body = confirmed(add, before, asked);
        ASSERT_FALSE(body.empty()) << asked;
        EXPECT_EQ(text(body, "direction"), "S");
        EXPECT_EQ(text(body, "dealLossTriggerPrice"), c.shown ? loss : "0");
        EXPECT_EQ(text(body, "dealProfitTriggerPrice"), c.shown ? profit : "0");
        EXPECT_EQ(text(body, "dealTriggerConditionType"), c.shown ? "B1" : "N");
        EXPECT_EQ(asked.find("止损") != std::string::npos, c.shown) << asked;
        EXPECT_EQ(asked.find("止盈") != std::string::npos, c.shown) << asked;
        ASSERT_TRUE(waitUntil([&] { return !dialog->model().isSending(); }));
        ASSERT_TRUE(untilWithClock([&] { return presentedDialog(*screen) == nullptr; }));
    }

    // The order sent with its follow-ups, changed with the row switched off.
    auto& untriggered = screen->contentVC(0)->model();
    ASSERT_TRUE(waitUntil([&] { return untriggered.rowCount() == 2; }));
    int withFollowUps = -1;
    for (int i = 0; i < 2; ++i) {
        if (untriggered.text(i, 4) != "--") withFollowUps = i;  // "止损价"
    }
    ASSERT_GE(withFollowUps, 0);
    EXPECT_EQ(untriggered.text(1 - withFollowUps, 5), "--");  // nor "止盈价" on the other
    tapRow(table(*screen, 0), withFollowUps);
    driver().tap(button("修 改"));
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->stopLossRow()->isVisible());
    tapButton("开启");
    const char* change = "/appAdmin/tradeConditionOrders/updateTradeConditionOrders";
    const std::size_t before = demo.transport().requests(change).size();
    tapButton("修改");
    std::string asked;
    const auto body = confirmed(change, before, asked);
    ASSERT_FALSE(body.empty()) << asked;
    EXPECT_EQ(text(body, "dealLossTriggerPrice"), "0");
    EXPECT_EQ(text(body, "dealProfitTriggerPrice"), "0");
    EXPECT_EQ(asked.find("止损"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("止盈"), std::string::npos) << asked;
}

// A tap anywhere in a captioned box, on its caption too, begins editing the box's field: the field
// takes the focus, its keypad comes up and the box shows it is being edited.
TEST_F(ConditionOrderScreenTest, ATapOnABoxsCaptionBeginsItsField) {
    auto screen = open();
    ASSERT_TRUE(screen);
    driver().tap(screen->addButton());
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    tapButton("关闭");  // the follow-up row opens
    QWidget* top = window.widget();
    for (const char* caption : {"手数", "止损触发价", "止盈触发价"}) {
        QWidget* label = driver().byText(QString::fromUtf8(caption));
        ASSERT_TRUE(label) << caption;
        auto* box = dynamic_cast<BaseView*>(label->parentWidget());
        ASSERT_TRUE(box) << caption;
        NoSelectTextField* field = box->findChild<NoSelectTextField*>();
        ASSERT_TRUE(field) << caption;
        driver().tap(top, label->mapTo(top, label->rect().center()));
        advance(std::chrono::milliseconds(300));
        EXPECT_TRUE(field->hasFocus()) << caption;
        EXPECT_TRUE(ui::shownInputView(field)) << caption;
        EXPECT_TRUE(box->theme_borderColor() == ui::DynamicColor::named("c.bd.editing")) << caption;
    }
    savePicture("condition-order-stop-loss-row-editing");
}

// Every number field of the dialog keeps only what a trader means, driven with the same typings:
// the lots are whole, the prices and spreads have the contract's decimals, and a refused key leaves
// the value and its selection and says why in the dialog's toast. What is sent is what is shown.
TEST_F(ConditionOrderScreenTest, TypedNumbersKeepOnlyWhatATraderMeans) {
    auto gold = contractOf("au2702");
    ASSERT_TRUE(gold);
    ASSERT_EQ(gold->precisions, 2);
    ASSERT_TRUE(store({*contract, *gold}));
    context->shell().navigation().setCurrentContract(
        std::make_shared<ContractCellModel>(gold, false));
    auto screen = open();
    ASSERT_TRUE(screen);
    driver().tap(screen->addButton());
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    tapButton("关闭");
    const auto fields = dialog->dialog()->findChildren<NoSelectTextField*>();
    ASSERT_GE(fields.size(), 4);
    // A refused key of a price says what it takes: the contract's two decimals.
    const std::string priceTold = "取值范围: 大于等于0，最多2位小数";
    struct Field {
        const char* name;
        NoSelectTextField* field;
        bool lots;
        std::string told;
    };
    const Field census[] = {
        {"trigger price", fields.at(1), false, priceTold},
        {"order price", fields.at(2), false, priceTold},
        {"lots", fields.at(3), true, "请输入手数"},
        {"stop-loss trigger", dialog->stopLossRow()->tf0(), false, priceTold},
        {"take-profit trigger", dialog->stopLossRow()->tf1(), false, priceTold},
    };
    for (const Field& f : census) {
        for (const auto& t : fc::testing::kNumberTypings) {
            const std::size_t before = toasts().size();
            fc::testing::typeNumber(driver(), f.field, t,
                                    [&] { advance(std::chrono::milliseconds(300)); });
            const auto kept =
                f.lots ? fc::testing::keptByWholeField(t, 4) : fc::testing::keptByPriceField(t, 2);
            EXPECT_EQ(f.field->text().toStdString(), kept.text) << f.name << ": " << t.name;
            EXPECT_TRUE(fc::testing::showsWhole(*f.field)) << f.name << ": " << t.name;
            ASSERT_EQ(toasts().size(), before + (kept.told ? 1 : 0)) << f.name << ": " << t.name;
            if (kept.told) {
                EXPECT_EQ(toasts().back(), f.told) << f.name << ": " << t.name;
            }
            if (t.name == std::string("minus over the value")) {
                EXPECT_EQ(f.field->selectedText(), QString::fromLatin1(fc::testing::kShownNumber))
                    << f.name;
            }
        }
    }
    // A price of more decimals than the contract's is refused there, never rounded unseen; a
    // refused key keeps the selection, so "abc-12.345" over a price leaves it.
    auto* trigger = fields.at(1);
    driver().tap(trigger);
    advance(std::chrono::milliseconds(300));
    for (QChar c : QStringLiteral("500.405")) driver().type(trigger, QString(c));
    EXPECT_EQ(trigger->text(), "500.40");
    EXPECT_EQ(toasts().back(), priceTold);
    trigger->selectAll();
    for (QChar c : QStringLiteral("abc-12.345")) driver().type(trigger, QString(c));
    EXPECT_EQ(trigger->text(), "500.40");
    EXPECT_EQ(trigger->selectedText(), "500.40");
    // "2.5" lots leave as 2.
    auto* lots = fields.at(3);
    driver().tap(lots);
    advance(std::chrono::milliseconds(300));
    lots->selectAll();
    for (QChar c : QStringLiteral("2.5")) driver().type(lots, QString(c));
    EXPECT_EQ(lots->text(), "2");
    tapButton(">=");
    tapButton("买");
    dialog->model().setOrderText("500.40");
    dialog->model().setTriggerText("500.40");
    processUntilIdle();
    tapButton("添加");
    processUntilIdle();
    auto* confirm = button("确定");
    ASSERT_TRUE(confirm) << driver().shownTexts().join(" | ").toStdString();
    driver().tap(confirm);
    const char* path = "/appAdmin/tradeConditionOrders/saveTradeConditionOrders";
    ASSERT_TRUE(waitUntil([&] { return !demo.transport().requests(path).empty(); }));
    const auto body = boost::json::parse(demo.transport().requests(path).at(0).body).as_object();
    EXPECT_EQ(boost::json::serialize(body.at("volume")), "2");
}

// A window that goes while the dialog's trigger price is typed in and the dialog is still held:
// the field loses the focus as it is deleted, and the dialog takes the going field for none of
// its own.
TEST_F(ConditionOrderScreenTest, TheDialogHeldPastItsWindowLetsAnEditedFieldGo) {
    cacheMarket();
    auto ownWindow = std::make_unique<ui::Window>();
    auto stack = ui::Screen::make<ui::NavigationController>(ui::Screen::make<ui::Screen>());
    ownWindow->setRootScreen(stack);
    ownWindow->show();
    ownWindow->widget()->activateWindow();
    auto screen = std::dynamic_pointer_cast<ConditionOrderRecordVC>(
        router.push(stack.get(), routes::ConditionOrderRecord{}, false));
    ASSERT_TRUE(screen);
    processUntilIdle();
    fc::testing::Driver own(ownWindow->widget());
    own.tap(screen->addButton());
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    auto* triggerPrice = dialog->dialog()->findChildren<QLineEdit*>().at(1);
    own.tap(triggerPrice);
    processUntilIdle();
    ASSERT_TRUE(triggerPrice->hasFocus());

    const QPointer<QWidget> view = dialog->view();
    stack.reset();
    screen.reset();
    ownWindow.reset();
    processUntilIdle();
    EXPECT_TRUE(view.isNull());
}

// Enter answers the question, and a second Enter pressed at once (a key held a moment too long)
// neither asks it again over the records the dialog leaves for nor sends a second order.
TEST_F(ConditionOrderScreenTest, EnterTwiceOnTheQuestionSendsOneOrderAndAsksNoMore) {
    cacheMarket();
    auto screen = open();
    ASSERT_TRUE(screen);
    driver().tap(screen->addButton());
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    tapButton(">=");
    dialog->model().setTriggerText(price(lastPrice() + 20 * tick));
    dialog->model().normalizeTrigger();
    processUntilIdle();
    tapButton("添加");
    processUntilIdle();
    ASSERT_TRUE(button("确定"));
    const char* path = "/appAdmin/tradeConditionOrders/saveTradeConditionOrders";
    driver().key(Qt::Key_Return, QStringLiteral("\r"));
    // The broker answers before the second press is handled, as it does on a busy main loop.
    ASSERT_TRUE(waitUntil([&] { return !dialog->model().isSending(); }));
    driver().key(Qt::Key_Return, QStringLiteral("\r"));
    processUntilIdle();
    advance(std::chrono::seconds(1));
    EXPECT_EQ(button("确定"), nullptr) << "the question stands again";
    if (auto* again = button("确定")) driver().tap(again);
    fc::testing::settle(std::chrono::milliseconds(500));
    EXPECT_EQ(demo.transport().requests(path).size(), 1U);
    EXPECT_EQ(presentedDialog(*screen), nullptr);
}

// One request per intent wherever it is asked from: the same order asked twice at once (two
// forms, a form and a chart line) leaves once and both hear its answer, while another order asked
// meanwhile leaves at once; once answered, the same order asked again leaves as the first did.
TEST_F(ConditionOrderScreenTest, TheSameOrderAskedTwiceAtOnceLeavesOnce) {
    const char* path = "/appAdmin/tradeConditionOrders/saveTradeConditionOrders";
    ConditionOrderPayload p;
    p.contractId = contract->contractId;
    p.triggerPrice = price(lastPrice() + 100 * tick);
    p.orderPrice = price(lastPrice() + 101 * tick);
    p.volume = 1;
    p.dealOrderType = "M";
    p.dealOrderVolume = 1;
    p.dealLossTriggerPrice = "0";
    p.dealProfitTriggerPrice = "0";
    ConditionOrderPayload other = p;
    other.volume = 2;
    std::vector<Result<ConditionOrderAnswer>> answers;
    auto ask = [&](const ConditionOrderPayload& payload) {
        operations->create(
            payload, [&](Result<ConditionOrderAnswer> r) { answers.push_back(std::move(r)); });
    };
    ask(p);
    ask(p);
    ask(other);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
    for (const auto& a : answers) {
        ASSERT_TRUE(a);
        EXPECT_EQ(a->errorCode, 0);
    }
    fc::testing::settle(std::chrono::milliseconds(200));
    EXPECT_EQ(demo.transport().requests(path).size(), 2U);

    ask(p);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 4; }));
    EXPECT_EQ(demo.transport().requests(path).size(), 3U);
}

}  // namespace
}  // namespace fc::conditions
