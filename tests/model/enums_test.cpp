/*
 * Pins the JSON form of the enumerations, which takes one of three shapes: a plain number or
 * letter code, a readable text, or an object with the case name as its only key. For the first
 * two, a shared helper takes a table of cases and wire texts and checks encoding, decoding and
 * refusal of foreign values. Further tests cover the lenient wrapper, which replaces an unreadable
 * value with a fixed case, and a keyed enumeration nested in a stored struct.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "model/draw_analysis_type.h"
#include "model/kline_cycle_model.h"
#include "model/shared_enums.h"
#include "model/trade_enums.h"

namespace fc {
namespace {

// The text must be valid JSON, because the parse result is unwrapped at once. A JSON string
// therefore needs its own quotes inside the literal, as in R"("B")".
json::Value parsed(std::string_view text) {
    return json::parse(text).value();
}

// Every case encodes to its wire value (given as JSON text) and reads back from it; the values
// in `invalid` read as nothing.
template <class E>
void expectWireValues(std::initializer_list<std::pair<E, const char*>> table,
                      std::initializer_list<const char*> invalid) {
    // Encoding is compared as serialized text, so the JSON type counts as well as the content: the
    // number 1 and the string "1" are different wire values.
    for (const auto& [e, wire] : table) {
        EXPECT_EQ(json::serialize(json::encode(e)).value(), wire);
        auto back = json::decode<E>(parsed(wire));
        // Guards the dereference below. A failure leaves only this helper, skipping the remaining
        // rows and the invalid list, and the calling test goes on with its next table.
        ASSERT_TRUE(back) << wire;
        EXPECT_EQ(*back, e) << wire;
    }
    // These texts must still parse as JSON; what has to fail is the step from the parsed value to
    // the enumeration.
    for (const char* wire : invalid) EXPECT_FALSE(json::decode<E>(parsed(wire))) << wire;
}

TEST(EnumsTest, TradeWireValues) {
    // Letter case matters and nothing is abbreviated, so "b" and "BUY" are both refused.
    expectWireValues<Direction>({{Direction::buy, R"("B")"}, {Direction::sell, R"("S")"}},
                                {R"("s")", R"("b")", R"("")", R"("BUY")", "0"});
    // Numbers start at 1 here, and the string "1" is refused because strict decoding does not
    // convert between texts and numbers.
    expectWireValues<OpenOffset>(
        {{OpenOffset::open, "1"}, {OpenOffset::close, "2"}, {OpenOffset::closeToday, "3"}},
        {"0", "4", R"("1")"});
    // "N" is refused here but means lastPrice in TriggerType below, so the two enumerations can't
    // stand in for each other although they share "M" and "L".
    expectWireValues<PriceType>(
        {{PriceType::marketPrice, R"("M")"}, {PriceType::limitPrice, R"("L")"}},
        {R"("m")", R"("N")"});
    // The values have a gap: 0 and 2 are cases, 1 is not. A range check from 0 to 2 would wrongly
    // let 1 through.
    expectWireValues<TradeTimeCondition>(
        {{TradeTimeCondition::tradingDay, "0"}, {TradeTimeCondition::perpetual, "2"}},
        {"1", "3", R"("0")"});
    expectWireValues<TriggerType>({{TriggerType::marketPrice, R"("M")"},
                                   {TriggerType::limitPrice, R"("L")"},
                                   {TriggerType::lastPrice, R"("N")"}},
                                  {R"("n")", R"("B1")"});
    expectWireValues<DealControlCondition>({{DealControlCondition::control1, "1"},
                                            {DealControlCondition::control2, "2"},
                                            {DealControlCondition::control3, "3"}},
                                           {"0", "4"});
    expectWireValues<TriggerCondition>(
        {{TriggerCondition::greaterThanOrEqual, "1"}, {TriggerCondition::lessThanOrEqual, "2"}},
        {"0", "3"});
    expectWireValues<TriggerConditionPriceType>({{TriggerConditionPriceType::lastPrice, R"("N")"},
                                                 {TriggerConditionPriceType::bid1, R"("B1")"},
                                                 {TriggerConditionPriceType::ask1, R"("S1")"}},
                                                {R"("b1")", R"("M")"});
}

// These numbers run from 0 without a gap, so the first number past the last case is the natural
// invalid value. Moving a case to another place would change the meaning of numbers already
// written.
TEST(EnumsTest, AppEnumerationsUseTheirPosition) {
    expectWireValues<DrawLineStatus>({{DrawLineStatus::drawing, "0"},
                                      {DrawLineStatus::await, "1"},
                                      {DrawLineStatus::finish, "2"}},
                                     {"3", "-1"});
    expectWireValues<TradeType>({{TradeType::openShort, "0"},
                                 {TradeType::openLong, "1"},
                                 {TradeType::closeShort, "2"},
                                 {TradeType::closeLong, "3"}},
                                {"4"});
    expectWireValues<DrawLineType>({{DrawLineType::warning, "0"},
                                    {DrawLineType::conditionOrder, "1"},
                                    {DrawLineType::stopLoss, "2"},
                                    {DrawLineType::positionLine, "3"},
                                    {DrawLineType::pendingLine, "4"},
                                    {DrawLineType::analysisLine, "5"}},
                                   {"6"});
    expectWireValues<DrawButtonType>(
        {{DrawButtonType::save, "0"}, {DrawButtonType::delete_, "1"}, {DrawButtonType::add, "2"}},
        {"3"});
    expectWireValues<TradeDirection>(
        {{TradeDirection::none, "0"}, {TradeDirection::buy, "1"}, {TradeDirection::sell, "2"}},
        {"3"});
    expectWireValues<DrawAnalysisType>({{DrawAnalysisType::straight, "0"},
                                        {DrawAnalysisType::tendency, "1"},
                                        {DrawAnalysisType::passage, "2"},
                                        {DrawAnalysisType::broken, "3"},
                                        {DrawAnalysisType::gold, "4"}},
                                       {"5", "-1", R"("0")"});
    // fromWire takes the bare value without a JSON wrapper. The 0 must give the real case none,
    // which is not the same as the empty result that 6 gives for DrawLineType.
    EXPECT_EQ(json::fromWire<TradeDirection>(0), TradeDirection::none);
    EXPECT_FALSE(json::fromWire<DrawLineType>(6));
}

// The Chinese words are themselves the wire values, so rewording one for display would break
// reading and writing.
TEST(EnumsTest, TextRawValues) {
    expectWireValues<PlaceOrderPriceTerm>({{PlaceOrderPriceTerm::counterPrice, R"("对手价")"},
                                           {PlaceOrderPriceTerm::marketPrice, R"("市价")"},
                                           {PlaceOrderPriceTerm::lastPrice, R"("最新价")"},
                                           {PlaceOrderPriceTerm::overPrice, R"("超价")"}},
                                          {R"("限价")", R"("")"});
    EXPECT_EQ(json::fromWire<PlaceOrderPriceTerm>("市价"), PlaceOrderPriceTerm::marketPrice);
    EXPECT_EQ(allPlaceOrderPriceTerms.front(), PlaceOrderPriceTerm::counterPrice);
    // Matching is exact: neither the plural "minutes" nor the capitalised "Minute" finds a case.
    expectWireValues<KlineCycleUnit>({{KlineCycleUnit::second, R"("second")"},
                                      {KlineCycleUnit::minute, R"("minute")"},
                                      {KlineCycleUnit::hour, R"("hour")"},
                                      {KlineCycleUnit::day, R"("day")"},
                                      {KlineCycleUnit::week, R"("week")"},
                                      {KlineCycleUnit::month, R"("month")"},
                                      {KlineCycleUnit::season, R"("season")"},
                                      {KlineCycleUnit::year, R"("year")"}},
                                     {R"("minutes")", R"("Minute")"});
}

// The input is a valid JSON string that names no case of E. Decoding through FlexValue still
// succeeds, which is why value() can be taken, and the wrapped value is then the fallback.
template <class E>
E lenientFromGarbage() {
    return json::decode<json::FlexValue<E>>(parsed(R"("?")")).value().wrappedValue;
}

// The fallback is chosen per type and need not be the first case: PriceType falls back to
// limitPrice, and DealControlCondition to control2 rather than control1.
TEST(EnumsTest, LenientFieldsFallBackToTheEmptyValue) {
    EXPECT_EQ(lenientFromGarbage<Direction>(), Direction::buy);
    EXPECT_EQ(lenientFromGarbage<OpenOffset>(), OpenOffset::open);
    EXPECT_EQ(lenientFromGarbage<PriceType>(), PriceType::limitPrice);
    EXPECT_EQ(lenientFromGarbage<TradeTimeCondition>(), TradeTimeCondition::tradingDay);
    EXPECT_EQ(lenientFromGarbage<DealControlCondition>(), DealControlCondition::control2);
    EXPECT_EQ(lenientFromGarbage<TriggerCondition>(), TriggerCondition::greaterThanOrEqual);
    EXPECT_EQ(lenientFromGarbage<TriggerConditionPriceType>(),
              TriggerConditionPriceType::lastPrice);
}

// A stored quote-list column setting, as the preferences keep it.
struct ColumnSetting {
    QuoteTitleType type = QuoteTitleType::name;
    bool inUse = false;
    static constexpr auto jsonFields() {
        using namespace json;
        // The keys are written in this order, and the test below compares the whole text, so
        // swapping the two entries would fail it.
        return fields(required("type", &ColumnSetting::type),
                      required("inUse", &ColumnSetting::inUse));
    }
};

// The case name is the key and its value is an empty object, so latest becomes {"latest":{}}.
// Renaming a case on the wire would make stored preferences unreadable.
TEST(EnumsTest, PreferenceEnumerationsUseTheKeyedForm) {
    std::pair<QuoteTitleType, const char*> columns[] = {
        {QuoteTitleType::name, R"({"name":{}})"},
        {QuoteTitleType::latest, R"({"latest":{}})"},
        {QuoteTitleType::upsAndDowns, R"({"upsAndDowns":{}})"},
        {QuoteTitleType::changePercent, R"({"changePercent":{}})"},
        {QuoteTitleType::volume, R"({"volume":{}})"},
        {QuoteTitleType::position, R"({"position":{}})"},
    };
    for (const auto& [e, wire] : columns) {
        EXPECT_EQ(json::serialize(json::encode(e)).value(), wire);
        EXPECT_EQ(json::decode<QuoteTitleType>(parsed(wire)).value(), e);
    }
    std::pair<ReminderType, const char*> reminders[] = {
        {ReminderType::order, R"({"order":{}})"},
        {ReminderType::deal, R"({"deal":{}})"},
        {ReminderType::withdrawal, R"({"withdrawal":{}})"},
        {ReminderType::priceTrigger, R"({"priceTrigger":{}})"},
    };
    for (const auto& [e, wire] : reminders) {
        EXPECT_EQ(json::serialize(json::encode(e)).value(), wire);
        EXPECT_EQ(json::decode<ReminderType>(parsed(wire)).value(), e);
    }

    ColumnSetting s{QuoteTitleType::latest, true};
    // The keyed object nests inside the struct as the value of "type", next to a plain boolean.
    EXPECT_EQ(json::serialize(json::encode(s)).value(), R"({"type":{"latest":{}},"inUse":true})");
    // A case name of the other enumeration is no case name here.
    auto wrong = json::decode<ColumnSetting>(parsed(R"({"type":{"order":{}},"inUse":true})"));
    // Has to stop the test on failure, since the next check reads the error, which exists only
    // when decoding failed.
    ASSERT_FALSE(wrong);
    // The key "order" belongs to ReminderType, so no known key is counted and the error speaks of
    // the number of keys, not of a bad name. Only part of the message is matched, leaving room for
    // other text around it.
    EXPECT_NE(wrong.error().message.find("Invalid number of keys found, expected one."),
              std::string::npos);
    // The bare string "latest" is refused as well; the keyed object is the only form accepted.
    EXPECT_FALSE(json::decode<ColumnSetting>(parsed(R"({"type":"latest","inUse":true})")));
}

}  // namespace
}  // namespace fc
