// The condition-order dialog and the price-warning dialog offer prices from the contract's last
// quote. Opened by taps while the market link is lost, they offer nothing from the quote kept
// through the outage, and do once a live quote comes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conditions/condition_order_session.h"
#include "conditions/edit_price_warning_vc.h"
#include "conditions/price_warning_view.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "price_warning_fixture.h"
#include "shell/routes.h"

namespace fc::conditions {
namespace {

class KeptQuoteConditionTest : public ConditionOrderScreenTest {
protected:
    void TearDown() override {
        hub->unsubscribe(receiver);
        ConditionOrderScreenTest::TearDown();
    }
    std::shared_ptr<DataReceiver> receiver = std::make_shared<DataReceiver>();
};

TEST_F(KeptQuoteConditionTest, TheDialogTakesNoTriggerFromAKeptQuoteAndTheFirstLiveOneFillsIt) {
    ASSERT_NO_FATAL_FAILURE(routeLinks());
    // The contract's quote came live, and was kept when the market link alone went.
    hub->subscribe(receiver, {kCode}, false);
    ASSERT_TRUE(freshQuote(kCode));
    ASSERT_NO_FATAL_FAILURE(loseMarketAlone());
    ASSERT_NE(quoteCache.quote(kCode), nullptr);
    ASSERT_FALSE(quoteCache.isLive(kCode));

    auto screen = open();
    ASSERT_TRUE(screen);
    driver().tap(screen->addButton());
    auto dialog = dialogOver(*screen);
    ASSERT_TRUE(dialog);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(dialog->model().triggerText(), "");

    ASSERT_NO_FATAL_FAILURE(marketBackWithFreshQuote(kCode));
    EXPECT_FALSE(dialog->model().triggerText().empty());
}

}  // namespace

namespace warning_tests {
namespace {

using warning_testing::kSilver;

class KeptQuoteWarningTest : public warning_testing::PriceWarningFixture {};

// The edit dialog, as the main menu opens it: a tap on an empty limit offers the last price or
// change only from a live quote.
TEST_F(KeptQuoteWarningTest, TheEditDialogOffersNoLimitFromAKeptQuote) {
    putQuote(kSilver, 3500, 3480, 0.57);
    quoteCache.marketConnectionLost();
    showStack();
    auto cell = std::make_shared<ContractCellModel>(contractOf(kSilver), false);
    auto dialog = std::dynamic_pointer_cast<EditPriceWarningVC>(
        context().router().present(*nav->top(), routes::EditPriceWarning{cell}, false));
    advance(std::chrono::milliseconds(400));
    ASSERT_TRUE(dialog);
    for (const auto f : {WarningField::upperPrice, WarningField::lowerPrice,
                         WarningField::upperRise, WarningField::lowerRise}) {
        auto* field = dialog->form()->field(f);
        driver().tap(field);
        advance(std::chrono::milliseconds(300));
        EXPECT_EQ(field->text(), "") << static_cast<int>(f);
    }
    // A fresh quote of the contract: live again, it is offered.
    quoteCache.quoteArrived(kSilver);
    auto* upper = dialog->form()->field(WarningField::upperPrice);
    driver().tap(upper);
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(upper->text().toStdString(), latestPriceText(*quoteCache.quote(kSilver)));
}

}  // namespace
}  // namespace warning_tests
}  // namespace fc::conditions
