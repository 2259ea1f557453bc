#pragma once

// The condition-order screens against the demo broker in this process: a logged-in user whose
// trade socket is connected, the providers of positions and condition orders, the screens
// registered on the test's router, and the current contract rb2702.

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlineedit.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conditions/add_condition_order_vc.h"
#include "conditions/condition_order_record_vc.h"
#include "conditions/condition_order_routes.h"
#include "intl/number_text.h"
#include "model/contract_cell_model.h"
#include "net/condition_order_operations.h"
#include "records/record_table_view.h"
#include "shell/navigation_state.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "store/order_list_providers.h"
#include "store/position_details_provider.h"
#include "trade/open_order_session.h"

namespace fc::conditions {

// The window's presenter, noting the toasts it shows.
struct NotingPresenter : ScreenPresenter {
    using ScreenPresenter::ScreenPresenter;
    std::vector<std::string> toasts;
    void toast(const std::string& text, double seconds) override {
        toasts.push_back(text);
        ScreenPresenter::toast(text, seconds);
    }
};

class ConditionOrderScreenTest : public fc::testing::OpenOrderSessionFixture {
protected:
    static constexpr const char* kCode = "rb2702";

    void SetUp() override {
        OpenOrderSessionFixture::SetUp();
        presenter =
            std::make_unique<NotingPresenter>(window.widget(), ScreenFixture::context().messages(),
                                              ScreenFixture::context().events());
        makeContext();
        logInAndTrade();
        contract = contractOf(kCode);
        ASSERT_TRUE(contract);
        ASSERT_TRUE(store({*contract}));
        positions = PositionDetailsProvider::create(TradeChannel{hub.get(), &trade});
        conditions = ConditionOrdersProvider::create(conditionOrdersConfig(),
                                                     TradeChannel{hub.get(), &trade});
        changeServices([&](AppContext::Services& services) {
            services.router = &router;
            services.providers.positions = positions.get();
            services.providers.conditionOrders = conditions.get();
            services.presenter = presenter.get();
            services.tradeLog = &tradeLog;
        });
        context = &ScreenFixture::context();
        context->shell().navigation().setCurrentContract(
            std::make_shared<ContractCellModel>(contract, false));
        registerConditionOrderScreens(*context, operations);
        tick = std::stod(contract->tickSize.empty() ? "1" : contract->tickSize);
    }

    void TearDown() override {
        closeScreens();
        OpenOrderSessionFixture::TearDown();
    }

    std::shared_ptr<ConditionOrderRecordVC> open() {
        auto screen = router.push(nav.get(), routes::ConditionOrderRecord{}, false);
        processUntilIdle();
        return std::dynamic_pointer_cast<ConditionOrderRecordVC>(screen);
    }
    records::RecordTableView* table(ConditionOrderRecordVC& screen, int section) {
        return dynamic_cast<records::RecordTableView*>(screen.contentVC(section)->tableView());
    }
    // The broker's last price now.
    double lastPrice() { return brokerLast(kCode); }
    std::string price(double p) {
        const auto decimals = contract->precisions;
        return formatNumber(Decimal::fromDouble(p).rounded(static_cast<int>(decimals)), decimals,
                            decimals);
    }
    void cacheMarket() {
        RspQuote q;
        q.cd = kCode;
        q.lp = lastPrice();
        q.py = contract->precisions;
        quoteCache.quotes[kCode] = q;
    }
    // Creates an order of `lots` that waits far above the market, to buy a tick above its trigger;
    // whether it was accepted.
    bool createWaiting(std::int64_t lots = 1) { return create(100, 101, lots); }
    // Creates an order that the market's next step fires: to buy one lot once the last price is at
    // or above a trigger well below it; whether it was accepted.
    bool createFiring() { return create(-100, 101); }
    // Creates an order of `lots` to buy at the market once the last price is at or above
    // `triggerTicks` ticks from the market's last price (`orderTicks` for its price); whether it
    // was accepted.
    bool create(int triggerTicks, int orderTicks, std::int64_t lots = 1) {
        ConditionOrderPayload p;
        p.contractId = contract->contractId;
        p.triggerPrice = price(lastPrice() + triggerTicks * tick);
        p.orderPrice = price(lastPrice() + orderTicks * tick);
        p.volume = lots;
        p.dealOrderType = "M";
        p.dealOrderVolume = 1;
        p.dealLossTriggerPrice = "0";
        p.dealProfitTriggerPrice = "0";
        std::optional<Result<ConditionOrderAnswer>> answer;
        operations->create(p, [&](Result<ConditionOrderAnswer> r) { answer = std::move(r); });
        if (!fc::testing::waitUntil([&] { return answer.has_value(); })) return false;
        return answer->has_value() && (*answer)->errorCode == 0;
    }
    // The dialog presented over the records (by the screen or by its untriggered tab).
    static std::shared_ptr<AddConditionOrderVC> presentedDialog(ConditionOrderRecordVC& screen) {
        for (ui::Screen* s : {static_cast<ui::Screen*>(&screen),
                              static_cast<ui::Screen*>(screen.contentVC(0).get())}) {
            if (auto d = std::dynamic_pointer_cast<AddConditionOrderVC>(s->presentedScreen())) {
                return d;
            }
        }
        return nullptr;
    }
    std::shared_ptr<AddConditionOrderVC> dialogOver(ConditionOrderRecordVC& screen) {
        advance(std::chrono::milliseconds(500));
        return presentedDialog(screen);
    }

    const std::vector<std::string>& toasts() {
        return static_cast<NotingPresenter&>(*presenter).toasts;
    }

    // Taps the button that shows `text`; fails the test when none shows.
    void tapButton(const QString& text) {
        if (auto* b = button(text)) return driver().tap(b);
        ADD_FAILURE() << "no button " << text.toStdString() << " shows";
    }
    // Keys `text` in on the keypad of `field`: a tap (the caret goes to its end), a delete for
    // each character it held, then the keys.
    void keyIn(QLineEdit* field, const QString& text) {
        driver().tap(field, QPoint(field->width() - 2, field->height() / 2));
        advance(std::chrono::milliseconds(300));
        for (auto n = field->text().size(); n > 0; --n) driver().tapKey(QStringLiteral("⌫"));
        for (QChar c : text) driver().tapKey(QString(c));
    }

    Router router;
    std::shared_ptr<const ContractModel> contract;
    std::shared_ptr<PositionDetailsProvider> positions;
    std::shared_ptr<ConditionOrdersProvider> conditions;
    std::shared_ptr<ConditionOrderOperations> operations =
        std::make_shared<ConditionOrderOperations>();
    double tick = 1;
};

}  // namespace fc::conditions
