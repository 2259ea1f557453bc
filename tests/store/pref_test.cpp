/*
 * Checks that preferences pass through the platform's user defaults as compact JSON and that reads
 * fall back to built-in defaults when nothing usable is stored. Values are written through the
 * setters, or planted as raw bytes, and then read through a newly built Preferences object. The
 * fixture gives each test its own app folders, so stored values don't carry over. The last tests
 * work on the small records alone, covering their JSON forms, equality and the choice of a
 * reminder, without touching the store.
 */
#include "store/pref.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/user_defaults.h"
#include "store/indicator_group.h"
#include "store/kline_cycles.h"
#include "store/settings_db.h"

namespace fc {
namespace {

using platform::UserDefaults;

// The preferences on the standard user defaults of the moment.
Preferences prefs() {
    // Built anew for each call, so a value read after a set can't come from the object that set
    // it. The standard defaults are looked up again as well, which matters after resetStandard().
    return Preferences(UserDefaults::standard());
}

// Gives the raw bytes under the key, or nullopt when there is no data, so tests can tell what was
// written from what a getter makes of it.
std::optional<std::string> storedText(std::string_view key) {
    auto data = UserDefaults::standard().data(key);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

// Goes around the setters, which makes it possible to plant text that they would not write, such
// as broken JSON.
void storeText(std::string_view key, std::string_view text) {
    UserDefaults::standard().setData(key, UserDefaults::Bytes(text.begin(), text.end()));
}

// The result of serialize is dereferenced unchecked, so pass only values that can be encoded.
template <class T>
std::string jsonOf(const T& value) {
    return *json::serialize(json::encode(value));
}

// The text form holds number and unit but not the enable flag; tests that care about the flag have
// to look at it themselves.
std::vector<std::string> descriptions(const std::vector<KlineCycleModel>& cycles) {
    std::vector<std::string> out;
    for (const auto& c : cycles) out.push_back(c.description());
    return out;
}

// GoogleTest builds a new fixture object for each test, so the folders are new each time too, and
// AFreshInstallReadsTheDefaults can count on an empty store. The log is set up once for the whole
// suite.
class PrefTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Log::setupOnce(); }
    testing::FreshAppFolders folders_;
};

TEST_F(PrefTest, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(prefs().reminderSettings(), defaultReminderSettings());
    EXPECT_TRUE(prefs().customKlineCycles().empty());
    EXPECT_THAT(descriptions(prefs().enabledKlineCycles()),
                ::testing::ElementsAre("1分钟", "3分钟", "5分钟", "15分钟", "30分钟", "1小时",
                                       "4小时", "1日", "1周", "1月"));
    EXPECT_EQ(prefs().klineQuoteContentType(), KlineQuoteContentType::askBidPosiiton);
    EXPECT_TRUE(prefs().riskRemindDays().empty());
    EXPECT_EQ(jsonOf(prefs().drawingDisplaySettings()),
              R"([{"item":"画线分析","state":1},{"item":"画线下单","state":1},)"
              R"({"item":"止损止盈线","state":1},{"item":"持仓线","state":1},)"
              R"({"item":"挂单线","state":1}])");
    EXPECT_EQ(prefs().theme(), Theme::dark);
    // Both title lists hold the same four columns in a different order, and in each the last
    // column is switched off. The comparison is on text, so order and member names are fixed here
    // too.
    EXPECT_EQ(jsonOf(prefs().quoteTitleSettings1()),
              R"([{"type":{"changePercent":{}},"inUse":true},{"type":{"upsAndDowns":{}},)"
              R"("inUse":true},{"type":{"volume":{}},"inUse":true},{"type":{"position":{}},)"
              R"("inUse":false}])");
    EXPECT_EQ(jsonOf(prefs().quoteTitleSettings2()),
              R"([{"type":{"volume":{}},"inUse":true},{"type":{"position":{}},"inUse":true},)"
              R"({"type":{"upsAndDowns":{}},"inUse":true},{"type":{"changePercent":{}},)"
              R"("inUse":false}])");
    EXPECT_EQ(jsonOf(prefs().reminderSettings()),
              R"([{"type":{"order":{}},"isSoundOpen":false,"isVibrationOpen":true},)"
              R"({"type":{"deal":{}},"isSoundOpen":false,"isVibrationOpen":true},)"
              R"({"type":{"withdrawal":{}},"isSoundOpen":false,"isVibrationOpen":true},)"
              R"({"type":{"priceTrigger":{}},"isSoundOpen":false,"isVibrationOpen":true}])");
    EXPECT_FALSE(UserDefaults::standard().contains(Pref::kTheme));  // reads write nothing
}

TEST_F(PrefTest, EditingWhatAGetReturnedNeverChangesTheDefaults) {
    // Changes an element, shortens a list and empties one, without calling a setter. Later reads
    // must therefore still give the defaults.
    auto cycles = prefs().enabledKlineCycles();
    cycles[0].number = 2;
    cycles.pop_back();
    auto columns = prefs().quoteTitleSettings1();
    columns[0].inUse = false;
    auto reminders = prefs().reminderSettings();
    reminders[3].isSoundOpen = true;
    auto drawing = prefs().drawingDisplaySettings();
    drawing[0].state = 0;
    auto all = allKlineCycles();
    all.clear();

    EXPECT_EQ(prefs().enabledKlineCycles(), defaultEnabledKlineCycles());
    // The comparison above is not enough by itself: had the edit reached a shared default, both
    // sides would have changed together. The fixed number and size catch that.
    EXPECT_EQ(prefs().enabledKlineCycles().front().number, 1);
    EXPECT_EQ(prefs().enabledKlineCycles().size(), 10u);
    EXPECT_TRUE(prefs().quoteTitleSettings1()[0].inUse);
    EXPECT_FALSE(prefs().reminderSettings()[3].isSoundOpen);
    EXPECT_EQ(prefs().drawingDisplaySettings()[0].state, 1);
    EXPECT_EQ(allKlineCycles().size(), 18u);
}

TEST_F(PrefTest, ValuesAreStoredAsCompactJsonAndReadBack) {
    // A choice is stored as an object whose single key names the case and whose value is an empty
    // object, not as a bare string.
    prefs().setKlineQuoteContentType(KlineQuoteContentType::hidden);
    EXPECT_EQ(storedText(Pref::kKlineQuoteContentType), R"({"hidden":{}})");
    EXPECT_EQ(prefs().klineQuoteContentType(), KlineQuoteContentType::hidden);

    prefs().setTheme(Theme::light);
    EXPECT_EQ(storedText(Pref::kTheme), R"({"light":{}})");
    EXPECT_EQ(prefs().theme(), Theme::light);

    // The expected text fixes the member order number, unit, enable; a reordering would fail here
    // even if it could still be read back.
    prefs().setCustomKlineCycles({{7, KlineCycleUnit::minute, true}});
    EXPECT_EQ(storedText(Pref::kCustomKlineCycles),
              R"([{"number":7,"unit":"minute","enable":true}])");
    EXPECT_EQ(descriptions(prefs().customKlineCycles()), std::vector<std::string>{"7分钟"});

    // The order given is kept, not sorted by length: one season stays ahead of five seconds. The
    // second entry leaves enable to its default.
    prefs().setEnabledKlineCycles(
        {{1, KlineCycleUnit::season, false}, {5, KlineCycleUnit::second}});
    EXPECT_EQ(descriptions(prefs().enabledKlineCycles()), (std::vector<std::string>{"1季", "5秒"}));

    prefs().setDrawingDisplaySettings({{DrawingDisplayItem::pendingLine, 0}});
    EXPECT_EQ(storedText(Pref::kDrawingDisplay), R"([{"item":"挂单线","state":0}])");

    prefs().setRiskRemindDays({{"u1", "20241201"}});
    EXPECT_EQ(prefs().riskRemindDays(), (std::map<std::string, std::string>{{"u1", "20241201"}}));
    UserDefaults::resetStandard();  // written through to the file
    EXPECT_EQ(prefs().riskRemindDays().at("u1"), "20241201");
    EXPECT_EQ(prefs().theme(), Theme::light);
}

TEST_F(PrefTest, EmptyListsReadAsTheDefaultExceptTheReminders) {
    prefs().setEnabledKlineCycles({});
    prefs().setDrawingDisplaySettings({});
    prefs().setQuoteTitleSettings1({});
    prefs().setQuoteTitleSettings2({});
    prefs().setCustomKlineCycles({});
    prefs().setReminderSettings({});

    // The empty list is really stored, so the fallback to the ten default cycles happens on
    // reading and not in the setter.
    EXPECT_EQ(storedText(Pref::kEnabledKlineCycles), "[]");
    EXPECT_EQ(prefs().enabledKlineCycles().size(), 10u);
    EXPECT_EQ(prefs().drawingDisplaySettings(), defaultDrawingDisplaySettings());
    EXPECT_EQ(prefs().quoteTitleSettings1(), defaultQuoteTitleSettings1());
    EXPECT_EQ(prefs().quoteTitleSettings2(), defaultQuoteTitleSettings2());
    // The default of the custom cycles is empty as well, so here an empty list and the fallback
    // look the same.
    EXPECT_TRUE(prefs().customKlineCycles().empty());
    // Reminders are the exception: falling back would bring the four default items back after the
    // list had been emptied.
    EXPECT_TRUE(prefs().reminderSettings().empty());
    // An empty reminder list announces nothing.
    EXPECT_EQ(reminderAnnouncement(ReminderType::priceTrigger, prefs().reminderSettings()),
              ReminderAnnouncement{});
}

TEST_F(PrefTest, UnusableStoredValuesReadAsTheDefaults) {
    auto& d = UserDefaults::standard();
    // The text itself is a valid list, but it is stored as a string value where the getter expects
    // data, so it is ignored.
    d.setString(Pref::kEnabledKlineCycles, R"([{"number":5,"unit":"minute","enable":true}])");
    EXPECT_EQ(prefs().enabledKlineCycles().size(), 10u);  // a string, not data

    // The theme cases cover broken JSON, no case named, two cases named and a bare string. In the
    // lists one bad element spoils the whole list: the valid five-minute cycle is dropped along
    // with the unit "minutes". A missing field is not filled in either.
    const struct {
        std::string_view key;
        const char* text;
    } cases[] = {
        {Pref::kTheme, "{"},
        {Pref::kTheme, "{}"},
        {Pref::kTheme, R"({"light":{},"dark":{}})"},
        {Pref::kTheme, R"("light")"},
        {Pref::kKlineQuoteContentType, R"({"Hidden":{}})"},
        {Pref::kEnabledKlineCycles,
         R"([{"number":5,"unit":"minute","enable":true},{"number":1,"unit":"minutes","enable":true}])"},
        {Pref::kEnabledKlineCycles, R"([{"number":5,"unit":"minute"}])"},
        {Pref::kQuoteTitleSettings1, R"([{"type":"volume","inUse":true}])"},
        {Pref::kReminderSettings, R"([{"type":{"deal":{}},"isSoundOpen":true}])"},
        {Pref::kDrawingDisplay, R"([{"item":"画线","state":1}])"},
        {Pref::kDrawingDisplay, R"([{"item":"持仓线"}])"},
    };
    // Nothing is cleared between rounds, so bad values pile up under different keys. Checking the
    // getters together in each round shows that one unusable key doesn't disturb the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        storeText(c.key, c.text);
        EXPECT_EQ(prefs().theme(), Theme::dark);
        EXPECT_EQ(prefs().klineQuoteContentType(), KlineQuoteContentType::askBidPosiiton);
        EXPECT_EQ(prefs().enabledKlineCycles(), defaultEnabledKlineCycles());
        EXPECT_EQ(prefs().quoteTitleSettings1(), defaultQuoteTitleSettings1());
        EXPECT_EQ(prefs().reminderSettings(), defaultReminderSettings());
        EXPECT_EQ(prefs().drawingDisplaySettings(), defaultDrawingDisplaySettings());
        // Falling back must not repair or delete the stored text; a read leaves the store alone.
        EXPECT_EQ(storedText(c.key), c.text);  // left as it is
    }

    // One value that is not a string, the 3 under "u2", makes the whole dictionary read as empty,
    // including the usable entry "u1".
    d.setValue(Pref::kRiskRemindDays, json::Object{{"u1", "20241201"}, {"u2", 3}});
    EXPECT_TRUE(prefs().riskRemindDays().empty());
    storeText(Pref::kRiskRemindDays, "{}");  // data, not a dictionary
    EXPECT_TRUE(prefs().riskRemindDays().empty());
}

TEST_F(PrefTest, ACopyOfTheDrawingSettingsChangesNothingStored) {
    prefs().setDrawingDisplaySettings(
        {{DrawingDisplayItem::orderLine, 0}, {DrawingDisplayItem::positionLine, 1}});
    auto copy = prefs().copyDrawingDisplaySettings();
    EXPECT_EQ(copy, prefs().drawingDisplaySettings());
    // Sets the copy's position line to 0. The stored text below still has 1 for it, so the copy
    // shares nothing with the store.
    copy[1].state = 0;
    EXPECT_EQ(storedText(Pref::kDrawingDisplay),
              R"([{"item":"画线下单","state":0},{"item":"持仓线","state":1}])");
}

TEST(SettingsRecordsTest, JsonFormsOfTheSmallRecords) {
    // The state has to be a JSON number: 0 decodes, while the text "1" is refused and not
    // converted.
    auto pending =
        json::decode<DrawingDisplaySetting>(*json::parse(R"({"item":"挂单线","state":0})"));
    ASSERT_TRUE(pending);
    EXPECT_EQ(*pending, (DrawingDisplaySetting{DrawingDisplayItem::pendingLine, 0}));
    EXPECT_FALSE(
        json::decode<DrawingDisplaySetting>(*json::parse(R"({"item":"持仓线","state":"1"})")));

    auto volume =
        json::decode<QuoteTitleSetting>(*json::parse(R"({"type":{"volume":{}},"inUse":true})"));
    ASSERT_TRUE(volume);
    EXPECT_EQ(*volume, (QuoteTitleSetting{QuoteTitleType::volume, true}));

    // A group is stored as its bare display text, unlike the single-key objects used for themes
    // and column types, and a text that matches no group does not decode.
    EXPECT_EQ(jsonOf(IndicatorGroup::wave), R"("摆动指标")");
    EXPECT_FALSE(json::decode<IndicatorGroup>(*json::parse(R"("趋势")")));

    // Units match exactly: a capital letter, a plural and an unknown word all fail. The rest of
    // the record is valid, so the unit alone is the cause.
    for (const char* unit : {"Minute", "minutes", "tick"}) {
        SCOPED_TRACE(unit);
        auto text = std::string(R"({"number":5,"unit":")") + unit + R"(","enable":false})";
        EXPECT_FALSE(json::decode<KlineCycleModel>(*json::parse(text)));
    }
}

TEST(KlineCycleTest, TextFormEqualityAndBuiltInLists) {
    using enum KlineCycleUnit;
    EXPECT_EQ((KlineCycleModel{1, season}).description(), "1季");
    EXPECT_EQ((KlineCycleModel{30, second}).description(), "30秒");
    EXPECT_EQ((KlineCycleModel{1, day}).description(), "1日");
    EXPECT_EQ((KlineCycleModel{2, year}).description(), "2年");
    // Equality covers number and unit and leaves enable out. Comparing two lists can't reveal a
    // changed flag, which is why the loops below check it one by one.
    EXPECT_EQ((KlineCycleModel{5, minute, true}), (KlineCycleModel{5, minute, false}));
    EXPECT_NE((KlineCycleModel{5, minute}), (KlineCycleModel{5, second}));

    auto all = allKlineCycles();
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all.front().description(), "5秒");
    EXPECT_EQ(all[9].description(), "30分钟");
    EXPECT_EQ(all.back().description(), "1季");
    for (const auto& c : all) EXPECT_FALSE(c.enable);
    for (const auto& c : defaultEnabledKlineCycles()) EXPECT_FALSE(c.enable);
}

TEST(ReminderTest, TheFirstItemOfAKindDecides) {
    using enum ReminderType;
    EXPECT_EQ(reminderAnnouncement(priceTrigger, defaultReminderSettings()),
              (ReminderAnnouncement{false, true}));
    // Two items are of the same kind. The first one gives sound without vibration and wins as a
    // whole; combining both would give {true, true}.
    const std::vector<ReminderItemSetting> two{
        {deal, true, true}, {priceTrigger, true, false}, {priceTrigger, false, true}};
    EXPECT_EQ(reminderAnnouncement(priceTrigger, two), (ReminderAnnouncement{true, false}));
    // The list has no item for this kind, so the result is the default announcement, the same as
    // for an empty list.
    EXPECT_EQ(reminderAnnouncement(order, two), ReminderAnnouncement{});
    EXPECT_EQ(defaultAlertSound, "y1981.wav");
}

}  // namespace
}  // namespace fc
