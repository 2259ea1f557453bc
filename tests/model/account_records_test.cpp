/*
 * Pins how account records are read from and written to JSON: the balance statement, exchange
 * rates and user messages. Decoding is lenient inside an object, where a missing or unusable field
 * takes its default, but a top-level value of the wrong kind fails as a whole. Encoding a default
 * record writes its keys in a fixed order with empty values, so the expected texts are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include "model/balance_bill.h"
#include "model/exchange_rate.h"
#include "model/user_message.h"

namespace fc {
namespace {

// The parsed value is unwrapped unchecked, so the text must be valid JSON; only a decoding failure
// comes back in the Result.
template <class T>
Result<T> decodeText(std::string_view text) {
    return json::decode<T>(json::parse(text).value());
}

TEST(AccountRecordsTest, StatementFieldsFallBackOneByOne) {
    auto empty = decodeText<RspBalanceBill>("{}").value();
    EXPECT_EQ(empty.userId, "");
    EXPECT_FALSE(empty.userFund);
    EXPECT_TRUE(empty.positionRecordList.empty());
    EXPECT_TRUE(empty.offsetDealRecordList.empty());

    // Mixes good and bad fields in one statement: null and an object stand where lists belong, and
    // one list holds the number 5 among its objects. Each falls back alone, so settleTime and both
    // deal records still arrive.
    auto bill = decodeText<RspBalanceBill>(
                    R"({"settleTime":"2024-01-02","userFund":{},"positionRecordList":null,)"
                    R"("positionCollectList":[{"volume":2},5],)"
                    R"("dealRecordList":[{"volume":1},{"closeProfit":2.5}],)"
                    R"("offsetDealRecordList":{}})")
                    .value();
    EXPECT_EQ(bill.settleTime, "2024-01-02");
    // An empty object counts as a present account with default values, unlike the text "x" further
    // down, which leaves the field absent.
    ASSERT_TRUE(bill.userFund);
    EXPECT_EQ(*bill.userFund, RspAccount{});
    EXPECT_TRUE(bill.positionRecordList.empty());
    EXPECT_TRUE(bill.positionCollectList.empty());  // one bad element empties the list
    ASSERT_EQ(bill.dealRecordList.size(), 2u);
    EXPECT_EQ(bill.dealRecordList[1].closeProfit, "2.5");
    EXPECT_TRUE(bill.offsetDealRecordList.empty());
    EXPECT_FALSE(decodeText<RspBalanceBill>(R"({"userFund":"x"})").value().userFund);
    EXPECT_FALSE(decodeText<RspBalanceBill>("[]"));
}

TEST(AccountRecordsTest, ExchangeRatesKeepTheServersTexts) {
    auto row = decodeText<ExchangeRateModel>(R"({"currency":"USD","inExchangeRate":"7.1234",)"
                                             R"("outExchangeRate":7.1,"isBaseCurrency":"1"})")
                   .value();
    EXPECT_EQ(row.currency, "USD");
    EXPECT_EQ(row.inExchangeRate, "7.1234");
    // The rate sent as the number 7.1 is kept as text, while the flag sent as the text "1" becomes
    // an integer.
    EXPECT_EQ(row.outExchangeRate, "7.1");
    EXPECT_EQ(row.isBaseCurrency, 1);
    EXPECT_EQ(row.id, "");
    EXPECT_EQ(decodeText<ExchangeRateModel>("{}").value().isBaseCurrency, 0);
    EXPECT_EQ(json::serialize(json::encode(ExchangeRateModel{})).value(),
              R"({"id":"","currency":"","currencyName":"","isBaseCurrency":0,)"
              R"("commissionExchangeRate":"","inExchangeRate":"","outExchangeRate":"",)"
              R"("tradeExchangeRate":""})");
}

TEST(AccountRecordsTest, MessagesAndPages) {
    auto m = decodeText<RspUserMessage>(R"({"id":7,"messageTitle":"t"})").value();
    EXPECT_EQ(m.id, "7");
    EXPECT_EQ(m.messageStatus, 0);  // unread
    EXPECT_EQ(json::serialize(json::encode(RspUserMessage{})).value(),
              R"({"id":"","userId":"","createTime":"","handleTime":"","updateTime":"",)"
              R"("handleUserId":"","messageContent":"","messageStatus":0,)"
              R"("messageStatusName":"","messageTitle":"","messageType":"",)"
              R"("messageTypeName":""})");

    auto empty = decodeText<UserMessagesModel>(R"({"records":null})").value();
    EXPECT_TRUE(empty.records.empty());
    EXPECT_EQ(empty.total, 0);
    auto page = decodeText<UserMessagesModel>(
                    R"({"records":[{"id":"a","messageStatus":1},{}],"total":"12"})")
                    .value();
    ASSERT_EQ(page.records.size(), 2u);
    EXPECT_EQ(page.records[0].messageStatus, 1);
    EXPECT_EQ(page.total, 12);
    // The number 1 is no message, so the valid empty message before it is dropped too.
    EXPECT_TRUE(decodeText<UserMessagesModel>(R"({"records":[{},1]})").value().records.empty());
}

}  // namespace
}  // namespace fc
