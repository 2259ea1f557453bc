// A warning set in the edit dialog for the chart's contract fires against the demo broker in this
// process: a pushed quote reaches its upper limit, the monitor's alert names the reason and the
// reminder sounds, and the warning moves to the history tab of the open list.

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conditions/edit_price_warning_vc.h"
#include "conditions/price_warning_list_vc.h"
#include "conditions/price_warning_view.h"
#include "intl/number_text.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "model/exchange_model.h"
#include "net/demo_client.h"
#include "net/time_server.h"
#include "platform/system_services.h"
#include "price_warning_fixture.h"
#include "shell/app_context.h"
#include "shell/login_gate.h"
#include "shell/routes.h"
#include "shell/screen_presenter.h"
#include "shell/utils.h"
#include "store/pref.h"
#include "store/user_message_provider.h"

namespace fc::conditions::warning_tests {
namespace {

// It has to be in the broker's own contract table, since the test fetches the contract from there;
// the fixture's two contracts play no part.
constexpr const char* kBrokerCode = "rb2702";

// Joins the fixture's monitor and database to a demo broker running on its own thread. The
// contract is fetched from the broker and stored locally, its quotes arrive in the quote cache,
// and the monitor's alert is shown by a real presenter on the test window.
class PriceWarningFiresTest : public warning_testing::PriceWarningFixture {
protected:
    void SetUp() override {
        PriceWarningFixture::SetUp();
        socketsFollowEnv = true;
        // The next line reads the config through Env::account(), so the account has to be chosen
        // first.
        demo.chooseAccount();
        Env::setCurrentConfig(Env::account()->config);
        TimeServer::shared().update("2026-12-15 10:00:00:000");  // the broker's market clock
        presenter =
            std::make_unique<ScreenPresenter>(window.widget(), ScreenFixture::context().messages(),
                                              ScreenFixture::context().events());
        // The services get a bare pointer; the presenter stays owned by this class.
        changeServices(
            [&](AppContext::Services& services) { services.presenter = presenter.get(); });
    }
    void TearDown() override {
        // The fixture is torn down first because the services still point at the presenter while
        // the screens are being closed.
        PriceWarningFixture::TearDown();
        presenter.reset();
    }

    // The contract of that code from the broker's code table, stored in the app's.
    std::shared_ptr<const ContractModel> brokerContract(const std::string& code) {
        // Walks the exchanges one by one and asks for the contracts of each until the code turns
        // up. Null means that the exchange list failed, the code was not found or the row could
        // not be stored.
        auto exchanges =
            fc::testing::callAPI<std::vector<ExchangeModel>>(API::exchanges, {}, false);
        if (!exchanges || !exchanges->data) return nullptr;
        for (const auto& e : *exchanges->data) {
            auto list = fc::testing::callAPI<std::vector<ContractModel>>(
                API::contracts, {{"exchangeId", e.exchangeId}}, false);
            // An exchange whose contracts can't be had is passed over, as the code may belong to
            // another.
            if (!list || !list->data) continue;
            for (const auto& c : *list->data) {
                if (c.contractCode != code) continue;
                if (!db.transaction([&](db::Connection& conn) {
                        return ContractModel::replaceRows(conn, {c});
                    })) {
                    return nullptr;
                }
                // Read back from the database, so the test works with the contract as the app
                // would find it.
                return contractOf(code);
            }
        }
        return nullptr;
    }

    // The broker is started as the fixture object is constructed, so it is there before SetUp uses
    // it.
    fc::testing::DemoBrokerThread& demo = startBroker();
    std::unique_ptr<ScreenPresenter> presenter;
};

TEST_F(PriceWarningFiresTest, AWarningOnTheChartsContractFiresWhenAQuoteReachesItsUpperLimit) {
    context().prefs().setReminderSettings({{ReminderType::priceTrigger, true, false}});
    auto contract = brokerContract(kBrokerCode);
    ASSERT_TRUE(contract);

    // The list is open on its history tab.
    showStack();
    auto list = std::dynamic_pointer_cast<PriceWarningListVC>(
        context().router().push(nav.get(), routes::PriceWarningList{}, false));
    ASSERT_TRUE(list);
    processUntilIdle();
    // The list is opened before the warning exists and stays open until it has fired, so the rows
    // checked at the end show that an open list follows the monitor.
    list->showHistory();
    advance(std::chrono::milliseconds(400));

    // The main menu's "设置价格预警" for the chart's contract.
    context().shell().navigation().setCurrentContract(
        std::make_shared<ContractCellModel>(contract, false));
    context().logins().presentOver(
        *list, routes::EditPriceWarning{context().shell().navigation().currentContract()});
    advance(std::chrono::milliseconds(400));
    // The dialog may be presented by the list or by the navigation controller around it, so both
    // are asked and the first match is kept.
    std::shared_ptr<EditPriceWarningVC> dialog;
    for (ui::Screen* s :
         {static_cast<ui::Screen*>(list.get()), static_cast<ui::Screen*>(nav.get())}) {
        if (!dialog) dialog = std::dynamic_pointer_cast<EditPriceWarningVC>(s->presentedScreen());
    }
    ASSERT_TRUE(dialog);
    // Its contract's quote arrives from the broker.
    int steps = 0;
    // The dialog refuses to confirm without a quote, so the test waits for one. The broker's clock
    // moves one second in every twenty polls.
    ASSERT_TRUE(untilWithClock([&] {
        // The broker's market moves on a clock of its own.
        if (++steps % 20 == 0) demo->advance(std::chrono::seconds(1));
        return quoteCache.quote(kBrokerCode) != nullptr;
    }));
    // A copy, because later quotes may replace the cached one while the limit is being worked out.
    const RspQuote standing = *quoteCache.quote(kBrokerCode);
    const double tick = doubleFromText(contract->tickSize);
    // Ten ticks above the last price, so the limit isn't already reached when it is confirmed:
    // with a tick of 1 and a last price of 3500 it would be 3510.
    const double upper = standing.lp + 10 * tick;
    // Written with exactly the contract's decimals, as the trigger reason will show it; the same
    // text is keyed in here and expected there.
    const QString upperText = QString::fromStdString(
        formatNumber(Decimal::fromDouble(upper).rounded(static_cast<int>(contract->precisions)),
                     contract->precisions, contract->precisions));
    retype(dialog->form()->field(WarningField::upperPrice), upperText);
    driver().tap(driver().byName(QStringLiteral("confirm")));
    advance(std::chrono::milliseconds(400));
    ASSERT_EQ(monitor->priceWarnings().size(), 1u);
    // This shared pointer keeps the warning at hand after the monitor has dropped it from its
    // list.
    const auto warning = monitor->priceWarnings()[0];
    EXPECT_EQ(warning->contractCode, kBrokerCode);
    EXPECT_EQ(warning->maxPrice, upper);

    // The market reaches the limit.
    auto quote = demo.engine().quote(kBrokerCode);
    const double pslp = quote["pslp"].to_number<double>();
    // The last price is set to the limit exactly, so reaching it has to be enough without going
    // past. The change is worked out again to match, and the rest of the broker's quote stays as
    // it was.
    quote["lp"] = upper;
    quote["crt"] = (upper - pslp) * 100 / pslp;
    demo.transport().pushQuoteFrame(kBrokerCode, quote);
    ASSERT_TRUE(untilWithClock([&] { return monitor->priceWarnings().empty(); }));
    processUntilIdle();

    EXPECT_TRUE(warning->isTrigger);
    const std::string reason = "最新价达到价格上限:" + upperText.toStdString();
    EXPECT_EQ(warning->triggerReason, reason);
    const auto texts = driver().shownTexts();
    EXPECT_TRUE(texts.contains("价格预警触发"));
    // The alert joins the contract's name and the reason with nothing between them.
    EXPECT_TRUE(texts.contains(QString::fromStdString(contract->contractName + reason)));
    const auto& device =
        static_cast<platform::RecordingSystemServices&>(platform::SystemServices::shared());
    // One sound in all: the warning may not go off again on later quotes.
    EXPECT_EQ(device.sounds.size(), 1u);
    auto& history = list->contentVC(1)->model();
    // A row must exist before its text is read, hence the assertion.
    ASSERT_EQ(history.rowCount(), 1);
    EXPECT_EQ(history.text(0, 2), reason);
    EXPECT_EQ(list->contentVC(0)->model().rowCount(), 0);
    // The database agrees with the screen: the warning is now stored among the triggered ones.
    ASSERT_EQ(PriceWarningModel::listForUser(true, db).size(), 1u);
}

}  // namespace
}  // namespace fc::conditions::warning_tests
