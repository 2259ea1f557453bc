/*
 * Checks how the broker list is decoded and how CompanyModel::fromConfig flattens one entry into a
 * company. The app and quote objects are mandatory in each entry, but the texts inside them may be
 * missing. Optional links are lenient as a group, and the pinyin of a company is worked out from
 * its name and then kept.
 */
#include "model/app_config.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

// Passes a parse error on as the result, so a test sees malformed text and undecodable entries
// alike as a failed Result.
Result<std::vector<AppConfig>> decodeList(std::string_view text) {
    auto v = json::parse(text);
    if (!v) return v.error();
    return json::decode<std::vector<AppConfig>>(*v);
}

TEST(AppConfigTest, EmptyServersDecodeAsAProductionBrokerWithEmptyTexts) {
    auto list = decodeList(R"([{"app":{},"quote":{}}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    const AppConfig& c = list->front();
    EXPECT_EQ(c.type, "");
    EXPECT_EQ(c.log, "");
    EXPECT_EQ(c.app, ServerConfig{});
    EXPECT_FALSE(c.links);
    auto company = CompanyModel::fromConfig(c);
    EXPECT_FALSE(company.isSimulate);
    EXPECT_EQ(company.name, "");
    EXPECT_EQ(company.appApi, "");
}

TEST(AppConfigTest, AMissingOrMistypedServerFailsTheWholeList) {
    // A good first entry does not save the list when the second lacks its quote server. Null and
    // plain text count as no server, and a lone object is not taken for a list of one.
    for (const char* text : {
             R"([{"app":{},"quote":{}},{"app":{}}])",
             R"([{"app":{},"quote":null}])",
             R"([{"app":"x","quote":{}}])",
             R"({"app":{},"quote":{}})",
         }) {
        EXPECT_FALSE(decodeList(text)) << text;
    }
}

TEST(AppConfigTest, FieldsMapOntoTheBrokerEntry) {
    auto list = decodeList(R"([{"type":"simulate","log":"https://log.example",
        "app":{"name":12,"restful":"https://app.example","websocket":"wss://app.example"},
        "quote":{"name":"q","restful":"https://data.example","websocket":"wss://quote.example"},
        "links":{"register":"https://reg.example","payment":"https://pay.example"}}])");
    ASSERT_TRUE(list);
    auto company = CompanyModel::fromConfig(list->front());
    EXPECT_TRUE(company.isSimulate);
    // The name was sent as the number 12 and arrives as text.
    EXPECT_EQ(company.name, "12");
    EXPECT_EQ(company.appApi, "https://app.example");
    EXPECT_EQ(company.dataApi, "https://data.example");
    // The market socket comes from the quote server and the trade socket from the app server;
    // swapping them would still give valid addresses.
    EXPECT_EQ(company.wsMarket, "wss://quote.example");
    EXPECT_EQ(company.wsTrade, "wss://app.example");
    EXPECT_EQ(list->front().links->at("payment"), "https://pay.example");
}

TEST(AppConfigTest, OnlyTheExactSimulateTypeMarksATestBroker) {
    for (const char* type : {"Simulate", " simulate", "simulate ", "prod", ""}) {
        AppConfig c;
        c.type = type;
        EXPECT_FALSE(CompanyModel::fromConfig(c).isSimulate) << type;
    }
}

TEST(AppConfigTest, LinksWithANonTextValueAreDroppedWhole) {
    auto list = decodeList(R"([{"app":{},"quote":{},"links":{"register":"r","payment":5}}])");
    ASSERT_TRUE(list);
    // The number under "payment" costs the valid "register" link as well, yet the entry itself
    // still decodes.
    EXPECT_FALSE(list->front().links);
}

TEST(CompanyModelTest, PinyinIsTheNameInLatinLettersAndIsKept) {
    AppConfig c;
    c.app.name = "Alpha Futures";
    auto latin = CompanyModel::fromConfig(c);
    EXPECT_EQ(latin.pinyin(), "Alpha Futures");

    c.app.name = "中信期货";
    auto chinese = CompanyModel::fromConfig(c);
    EXPECT_EQ(chinese.pinyin(), "zhong xin qi huo");
    // The first pinyin() call fixed the result, so renaming the company afterwards does not change
    // it.
    chinese.name = "changed";
    EXPECT_EQ(chinese.pinyin(), "zhong xin qi huo");
}

}  // namespace
}  // namespace fc
