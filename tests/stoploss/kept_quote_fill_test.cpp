// The stop-loss forms that start from the contract's last price, opened by taps while the market
// link is lost: the quote kept through the outage is not the price now, so nothing is filled
// from it until a live quote comes.

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qlistview.h>
#include <QtWidgets/qtoolbutton.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "intl/number_text.h"
#include "model/contract_cell_model.h"
#include "shell/base_vc.h"
#include "shell/btns_nav_view.h"
#include "shell/utils.h"
#include "stoploss/open_with_stop_loss_vc.h"
#include "stoploss/per_lot_stop_loss_vc.h"
#include "stoploss/stop_loss_rules.h"
#include "stoploss/stop_loss_session.h"
#include "stoploss/stop_loss_vc.h"
#include "store/account_info_manager.h"
#include "trade/trade_actions.h"
#include "trade/trade_child_vc.h"
#include "trade/trade_hosts.h"
#include "trade/trade_list_model.h"
#include "trade/trade_vc.h"
#include "ui/layout_builder.h"

namespace fc::stoploss {
namespace {

using fc::testing::waitUntil;

using ListHost = fc::testing::TradeListHostPage;

class KeptQuoteFillTest : public StopLossSessionFixture {
protected:
    void TearDown() override {
        hub->unsubscribe(receiver);
        list.reset();
        host.reset();
        StopLossSessionFixture::TearDown();
    }

    // The contract's quote live in the cache (a receiver keeps it coming), then the market link
    // lost alone: the quote is kept, not live.
    void keepQuoteThroughOutage() {
        ASSERT_NO_FATAL_FAILURE(routeLinks());
        hub->subscribe(receiver, {kCode}, false);
        ASSERT_TRUE(freshQuote(kCode));
        ASSERT_NO_FATAL_FAILURE(loseMarketAlone());
        ASSERT_NE(quoteCache.quote(kCode), nullptr);
        ASSERT_FALSE(quoteCache.isLive(kCode));
    }

    // The position list with the app's row actions, as the trade tab shows it.
    void showPositions() {
        registerTradeActions(*context, tradeLog);
        host = ui::Screen::make<ListHost>();
        host->current = std::make_shared<ContractCellModel>(contract, false);
        list = ui::Screen::make<TradeChildVC>(TradeListType::position, RecordShowStyle::merge,
                                              TradeListSources{*positions, quoteCache, db}, *hub,
                                              router, ShellEnv::window());
        list->setHost(host);
        host->embed(list);
        showRoot(host);
        ASSERT_TRUE(waitUntil([&] {
            processUntilIdle();
            return list->model().rowCount() > 0;
        }));
    }
    // Taps the position's row, then 止损止盈 on its menu: the form the menu presents.
    std::shared_ptr<StopLossVC> openFormByTaps() {
        auto* view = static_cast<QListView*>(list->listView());
        for (std::size_t r = 0; r < list->model().rowCount(); ++r) {
            const auto p = list->model().positionAt(r);
            if (!p || list->model().rowKind(r) != ListRowKind::record) continue;
            driver().tap(view->viewport(),
                         view->visualRect(view->model()->index(int(r), 0)).center());
            processUntilIdle();
            break;
        }
        driver().tap(driver().byText(QStringLiteral("止损止盈")));
        advance(std::chrono::milliseconds(500));
        return std::dynamic_pointer_cast<StopLossVC>(list->presentedScreen());
    }
    // The texts of the form's price fields as shown.
    static std::vector<std::string> fieldTexts(ui::Screen& screen) {
        std::vector<std::string> texts;
        for (auto* field : screen.view()->findChildren<QLineEdit*>()) {
            if (field->isVisible()) texts.push_back(field->text().toStdString());
        }
        return texts;
    }

    std::shared_ptr<DataReceiver> receiver = std::make_shared<DataReceiver>();
    std::shared_ptr<AccountInfoManager> account;
    std::shared_ptr<ListHost> host;
    std::shared_ptr<TradeChildVC> list;
};

TEST_F(KeptQuoteFillTest, TheStopLossFormAndItsPerLotRowsFillNothingFromAKeptQuote) {
    ASSERT_TRUE(buy(2));
    ASSERT_NO_FATAL_FAILURE(keepQuoteThroughOutage());
    const RspQuote kept = *quoteCache.quote(kCode);
    ASSERT_NO_FATAL_FAILURE(showPositions());

    auto form = openFormByTaps();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->model().stopLossText(), "");
    EXPECT_EQ(form->model().stopProfitText(), "");
    const std::string keptPrice = latestPriceText(kept.lp, kept.py);
    for (const auto& text : fieldTexts(*form)) EXPECT_NE(text, keptPrice);

    // Its per-lot form, from the bar's button: the rows start from no price either.
    driver().tap(form->navView()->rightButton());
    advance(std::chrono::milliseconds(500));
    auto perLot = std::dynamic_pointer_cast<PerLotStopLossVC>(form->presentedScreen());
    ASSERT_TRUE(perLot);
    ASSERT_EQ(perLot->model().rows().size(), 2u);
    for (const auto& row : perLot->model().rows()) {
        EXPECT_EQ(makeDecimalNumber(row.values.stopLossPrice), Decimal::fromInt(0))
            << row.values.stopLossPrice;
    }
    perLot->dismiss(false);
    processUntilIdle();

    // The first live quote fills the form.
    ASSERT_NO_FATAL_FAILURE(marketBackWithFreshQuote(kCode));
    const RspQuote* live = quoteCache.quote(kCode);
    ASSERT_TRUE(live);
    EXPECT_EQ(form->model().stopLossText(), latestPriceText(*live));
    EXPECT_EQ(form->model().stopProfitText(), latestPriceText(*live));
}

// The dialog of an opening order with stop points, from the trade tab's bar: its price starts
// from the last price the tab shows, never from one kept through the outage.
TEST_F(KeptQuoteFillTest, TheOpenWithStopsDialogTakesNoPriceFromAKeptQuote) {
    // The trade tab shows the account's figures.
    account = AccountInfoManager::create(TradeChannel{hub.get(), &trade},
                                         ScreenFixture::context().defaults(), db);
    changeServices(
        [&](AppContext::Services& services) { services.providers.account = account.get(); });
    context->shell().navigation().setCurrentContract(
        std::make_shared<ContractCellModel>(contract, false));
    auto tab = makeTradePage(*context);
    showRoot(tab);
    ASSERT_NO_FATAL_FAILURE(keepQuoteThroughOutage());
    ASSERT_TRUE(tab->currentContract() && tab->currentContract()->quote);
    auto openDialog = [&] {
        NavButton* bar = nullptr;
        for (auto* b : tab->view()->findChildren<QToolButton*>()) {
            auto* button = dynamic_cast<NavButton*>(b);
            if (button && button->type() == NavButtonType::stopLossOpen) bar = button;
        }
        EXPECT_NE(bar, nullptr);
        if (bar) driver().tap(bar);
        advance(std::chrono::milliseconds(500));
        return std::dynamic_pointer_cast<OpenWithStopLossVC>(tab->presentedScreen());
    };
    auto dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->model().priceText(), "0");
    dialog->dismiss(false);
    advance(std::chrono::milliseconds(500));

    // Once a live quote came, the dialog starts from it.
    // (The market runs on while the dialog opens: its price is the one shown as it opened.)
    ASSERT_NO_FATAL_FAILURE(marketBackWithFreshQuote(kCode));
    const std::string shownBefore = tab->model().shownQuote().last;
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    const std::string price = dialog->model().priceText();
    EXPECT_TRUE(price == shownBefore || price == tab->model().shownQuote().last) << price;
    dialog->dismiss(false);
    advance(std::chrono::milliseconds(500));
    window.setRootScreen(nullptr);
    processUntilIdle();
}

}  // namespace
}  // namespace fc::stoploss
