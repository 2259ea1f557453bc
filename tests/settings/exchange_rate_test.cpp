// The exchange rates screen: the rate texts, the rates from the demo broker, redrawing on new
// rates, and a list longer than the screen that scrolls.

#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>
#include <gtest/gtest.h>

#include "settings/account_records_fixture.h"
#include "settings/exchange_rate_vc.h"

namespace fc::settings::exchange_rate_test {

// Ties at the ninth decimal go away from zero on both sides: 2.000000005 becomes 2.00000001 and
// -0.000000005 becomes -0.00000001. Zeros left at the end are dropped, so 1.50000000 shows as 1.5.
// NaN needs its own case because common number parsers accept that word.
TEST(ExchangeRateTextTest, RatesRoundToEightPlacesAndUnreadableOnesShowDashes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"7.123456789", "7.12345679"},
        {"1.50000000", "1.5"},
        {"0.5", "0.5"},
        {"2.000000005", "2.00000001"},
        {"-0.000000005", "-0.00000001"},
        {"", "--"},
        {"abc", "--"},
        {"NaN", "--"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rateText(text), shown);
    }
}

// Many currencies, answered at once.
struct ManyRates : AccountRecordOperations {
    int count = 30;
    void statement(const std::string&, Completion<std::optional<RspBalanceBill>>) override {}
    // Calls `done` before returning, so a screen opened on these operations needs no wait for its
    // rates. The other overrides drop their completions, so a caller waiting on one of them would
    // wait forever.
    void exchangeRates(Completion<std::vector<ExchangeRateModel>> done) override {
        std::vector<ExchangeRateModel> rates;
        for (int i = 0; i < count; ++i) {
            ExchangeRateModel r;
            r.currency = "C" + std::to_string(i);
            r.currencyName = "货币" + std::to_string(i);
            // Row 0 gets an empty rate to bring the dashes into the list; the others run from 1.1
            // to 1.29.
            r.tradeExchangeRate = i == 0 ? "" : "1." + std::to_string(i);
            rates.push_back(r);
        }
        done(rates);
    }
    void userMessages(int, int, Completion<UserMessagesModel>) override {}
    void markMessageRead(const std::string&, Completion<void>) override {}
    void uploadLog(const LogUploadRequest&, UploadProgress, Completion<std::string>) override {}
};

class ExchangeRateScreenTest : public records_testing::AccountRecordsFixture {};

TEST_F(ExchangeRateScreenTest, TheBrokersRatesShowAndRedrawWhenNewOnesCome) {
    logIn();
    auto screen = std::dynamic_pointer_cast<ExchangeRateVC>(open(routes::ExchangeRate{}));
    ASSERT_TRUE(screen);
    // The broker's answer comes later than the opening, and `rows()[1]` below may be read only
    // once the rows are there.
    ASSERT_TRUE(fc::testing::waitUntil([&] { return screen->rows().size() == 4; }));
    processUntilIdle();
    EXPECT_EQ(screen->rows()[1], (std::vector<std::string>{"USD", "美元", "7.12"}));
    const auto texts = driver().shownTexts();
    for (const char* t : {"货币代码", "货币名称", "汇率", "USD", "美元", "7.12", "0.91"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    savePictures("exchange-rates");

    // The provider's next rates redraw the open screen.
    ResponseModel<std::vector<ExchangeRateModel>> answer;
    ExchangeRateModel yen;
    yen.currency = "JPY";
    yen.currencyName = "日元";
    yen.tradeExchangeRate = "0.047123456789";
    answer.data = std::vector{yen};
    // The new list replaces the old one instead of being merged into it: yen alone is left and USD
    // goes.
    rates.handleRates(answer);
    processUntilIdle();
    // 0.047123456789 cut to eight places is 0.04712345; the ninth digit, 6, rounds it up.
    EXPECT_TRUE(driver().shownTexts().contains("0.04712346"));
    EXPECT_FALSE(driver().shownTexts().contains("USD"));

    expectReadableInBothThemes([&] { open(routes::ExchangeRate{}); });
}

TEST_F(ExchangeRateScreenTest, ALongListScrolls) {
    // Has to precede `open`, so that the route builds its screen on these operations.
    registerAccountRecordScreens(context(), std::make_shared<ManyRates>());
    auto screen = std::dynamic_pointer_cast<ExchangeRateVC>(open(routes::ExchangeRate{}));
    processUntilIdle();
    ASSERT_EQ(screen->rows().size(), 30u);
    EXPECT_EQ(screen->rows()[0][2], "--");
    auto* list = static_cast<QScrollArea*>(screen->list());
    // A maximum of 0 would mean that all rows fit, and the scroll below would move nothing.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    processUntilIdle();
    EXPECT_TRUE(driver().shownTexts().contains("货币29"));
}

}  // namespace fc::settings::exchange_rate_test
