/*
 * Checks how the chart settings and caches are loaded from, saved to and cleared in the user
 * defaults, and how a calendar answer reaches the global trading calendar. Global holds the
 * settings through a shared pointer that stays null until the first load, and saving or clearing
 * before that does nothing. A load takes a readable entry as it is and replaces an unreadable one
 * with the defaults. Tests compare settings as JSON text, which also fixes key order and the form
 * of each value. Both globals outlive a single test, so the fixture resets them before and after.
 */
#include "store/global.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "net/response.h"
#include "net/service_links.h"
#include "platform/user_defaults.h"
#include "store/chart_stores.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

namespace fc {
namespace {

using platform::UserDefaults;

// The exact text of fresh settings. The three indicators and the cycle do not appear, because an
// absent choice is left out and not written as null.
constexpr std::string_view kDefaultsText =
    R"({"timeLineUpdateTimeMap":{},"timeLineDayBack":0,"timeLineIntradayType":0,)"
    R"("timeLineMap":{},"endTime":0,"klineUpdateTimeMap":{},"kLineMap":{}})";

// Returns the stored bytes unparsed, so that a comparison also notices a rewrite that merely
// changes the key order.
std::optional<std::string> storedText() {
    auto data = UserDefaults::standard().data(Global::kLineSettingsKey);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

// Writes the entry behind Global's back, which lets a test store text that no save would produce.
void store(std::string_view text) {
    UserDefaults::standard().setData(Global::kLineSettingsKey,
                                     UserDefaults::Bytes(text.begin(), text.end()));
}

// The result is dereferenced unchecked, so the settings passed in must be encodable; a NaN among
// them would not be.
std::string textOf(const KLineLocalSettings& s) {
    return *json::serialize(json::encode(s));
}

IndicatorModel macd() {
    IndicatorModel m;
    m.type = IndicatorType::MACD;
    m.enable = true;
    m.group = IndicatorGroup::wave;
    // One range has a text and the other has none, so both stored forms of a range are covered.
    m.params = {{"参数SHORT", 12, {{1, 10000000}, "大于等于1"}},
                {"参数LONG", 26, {{1, 10000000}, std::nullopt}}};
    return m;
}

// Every field holds something, absent values inside the maps included.
KLineLocalSettings filled() {
    // The nulls sit at day 1 of the time line map and at "日" of the K-line map. klineVolume is
    // left unset, and the key order test below counts on that.
    KLineLocalSettings s;
    s.timeLineUpdateTimeMap = {{"IF2406_main", 1717000000.5}};
    s.timeLineDayBack = 3;
    s.timeLineIntradayType = IntradayType::RSI;
    AllTimeLineModel day;
    day.tradeDate = "2024-06-03";
    day.contractCode = "IF2406";
    day.timeList = std::vector<FrameListBody>{{"2024-06-03 09:30:00", "2024-06-03 11:30:00"}};
    day.models = std::vector<TimeLineBody>{{.closePrice = 3500.2, .volume = 12}};
    s.timeLineMap["IF2406_main"] = {{0, day}, {1, std::nullopt}};
    s.klineTrend = IndicatorModel{IndicatorType::BOLL, {}, true, std::nullopt};
    s.klineWave = macd();
    s.cycle = KlineCycleModel{5, KlineCycleUnit::minute, true};
    s.endTime = 1716000000;
    s.klineUpdateTimeMap = {{"IF2406_main", 1717000001}};
    s.kLineMap["IF2406_main"] = {{"5分钟", std::vector<TimeLineBody>{{.openPrice = 3490}}},
                                 {"日", std::nullopt}};
    return s;
}

class GlobalTest : public ::testing::Test {
protected:
    // The folders member is made before this body runs and destroyed after the destructor's body,
    // so the globals are reset while the test's own folders are in place.
    GlobalTest() {
        Global::lineSettings() = nullptr;
        Global::tradingCalendar() = std::nullopt;
    }
    ~GlobalTest() override {
        Global::lineSettings() = nullptr;
        Global::tradingCalendar() = std::nullopt;
    }

    testing::FreshAppFolders folders_;
};

TEST_F(GlobalTest, FirstLoadWithoutAnEntryStoresTheDefaults) {
    Global::loadLineSettings();

    ASSERT_TRUE(Global::lineSettings());
    EXPECT_EQ(textOf(*Global::lineSettings()), kDefaultsText);
    EXPECT_EQ(storedText(), kDefaultsText);
    // Dropping the shared instance forces the next read to come from the file and not from memory.
    UserDefaults::resetStandard();  // written through to the file
    EXPECT_EQ(storedText(), kDefaultsText);
}

TEST_F(GlobalTest, StoredEntryIsTakenAsItIsWithoutWriting) {
    std::string text = textOf(filled());
    // The same record with its keys in another order: a load that rewrote it would change it.
    auto reordered = json::parse(text)->as_object();
    json::Object reversed;
    // The iterator steps back before it is used, since end() itself holds no entry. The last key,
    // kLineMap, thus becomes the first.
    for (auto it = reordered.end(); it != reordered.begin();) {
        --it;
        reversed[it->key()] = it->value();
    }
    std::string stored = *json::serialize(reversed);
    store(stored);

    Global::loadLineSettings();

    ASSERT_TRUE(Global::lineSettings());
    EXPECT_EQ(textOf(*Global::lineSettings()), text);
    EXPECT_EQ(storedText(), stored);
}

TEST_F(GlobalTest, TheFourChoicesMayBeMissingFromAStoredEntry) {
    // Stored with a day back of 2 and without indicators or cycle.
    std::string stored(kDefaultsText);
    // 19 is the length of the replaced text: 15 letters, two quotes, the colon and the 0.
    stored.replace(stored.find(R"("timeLineDayBack":0)"), 19, R"("timeLineDayBack":2)");
    store(stored);

    Global::loadLineSettings();

    ASSERT_TRUE(Global::lineSettings());
    EXPECT_EQ(Global::lineSettings()->timeLineDayBack, 2);
    EXPECT_FALSE(Global::lineSettings()->cycle);
    EXPECT_FALSE(Global::lineSettings()->klineTrend);
    EXPECT_EQ(storedText(), stored);
}

TEST_F(GlobalTest, CachedDayInAYearNoClockHoldsLoadsWithUnknownLength) {
    KLineLocalSettings settings = filled();
    auto& day = *settings.timeLineMap["IF2406_main"][0];
    // A 64-bit count of nanoseconds since 1970 ends in April 2262, so a date in 2263 is past what
    // such a clock can hold. The day must still load unchanged and report a length of 0 instead of
    // 120 minutes.
    day.timeList = std::vector<FrameListBody>{{"2263-06-03 09:30:00", "2263-06-03 11:30:00"}};
    const std::string text = textOf(settings);
    store(text);

    Global::loadLineSettings();

    ASSERT_TRUE(Global::lineSettings());
    EXPECT_EQ(textOf(*Global::lineSettings()), text);
    EXPECT_EQ(Global::lineSettings()->timeLineMap["IF2406_main"][0]->totalMinutes(), 0.0);
}

TEST_F(GlobalTest, UndecodableEntryIsReplacedByTheDefaults) {
    std::string good = textOf(filled());
    // Returns the good text with one place changed. A pattern that is not found fails the test, so
    // a case cannot go by unnoticed on unchanged text.
    auto replace = [&](std::string_view from, std::string_view to) {
        std::string out = good;
        auto at = out.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return out.replace(at, from.size(), to);
    };
    // The first three are wrong as a whole: no JSON, no object, fields missing. The others each
    // spoil a single value, down to one bar's price, and that alone is enough to drop the entire
    // entry.
    const std::vector<std::string> cases = {
        "garbage",
        "[]",
        R"({"timeLineDayBack":0})",
        replace(R"("timeLineIntradayType":2)", R"("timeLineIntradayType":7)"),
        replace(R"("endTime":1716000000)", R"("endTime":null)"),
        replace(R"({"0":)", R"({"latest":)"),  // a day offset that is no integer
        replace(R"("closePrice":3500.2)", R"("closePrice":"3500.2")"),  // a bar deep inside
        replace(R"("type":"MACD")", R"("type":"KD")"),                  // no K-line indicator
        replace(R"("range":[1,10000000])", R"("range":[10000000,1])"),
        replace(R"("unit":"minute")", R"("unit":"tick")"),
    };
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored);
        // Forgetting the settings of the previous case makes sure that what is checked below comes
        // from this load.
        Global::lineSettings() = nullptr;
        store(stored);

        Global::loadLineSettings();

        ASSERT_TRUE(Global::lineSettings());
        EXPECT_EQ(textOf(*Global::lineSettings()), kDefaultsText);
        EXPECT_EQ(storedText(), kDefaultsText);
    }
}

TEST_F(GlobalTest, NothingIsWrittenBeforeTheFirstLoad) {
    // All three calls meet null settings. They must neither create settings nor write an entry, or
    // the first load would find something to read that nobody chose.
    Global::saveLineSettings();
    Global::clearTimeLineCache();
    Global::clearKLineCache();

    EXPECT_FALSE(Global::lineSettings());
    EXPECT_FALSE(UserDefaults::standard().contains(Global::kLineSettingsKey));
}

TEST_F(GlobalTest, SaveThatCannotEncodeKeepsTheStoredEntry) {
    Global::loadLineSettings();
    Global::lineSettings()->endTime = 1716000000;
    Global::saveLineSettings();
    const auto before = storedText();

    // JSON has no form for NaN, so encoding fails as a whole. The valid change to 4 is therefore
    // not stored either, though it stays in memory.
    Global::lineSettings()->endTime = std::numeric_limits<double>::quiet_NaN();
    Global::lineSettings()->timeLineDayBack = 4;
    Global::saveLineSettings();

    EXPECT_EQ(storedText(), before);
    EXPECT_TRUE(std::isnan(Global::lineSettings()->endTime));  // memory left as it is
    EXPECT_EQ(Global::lineSettings()->timeLineDayBack, 4);
}

TEST_F(GlobalTest, ClearingOneCacheLeavesTheRestAndStoresTheResult) {
    struct Case {
        const char* name;
        void (*clear)();
        // Does by hand to a second copy what the clear function should do, which gives the
        // expected text.
        void (*emptied)(KLineLocalSettings&);
    };
    const Case cases[] = {
        {"time line", &Global::clearTimeLineCache,
         [](KLineLocalSettings& s) {
             s.timeLineMap.clear();
             s.timeLineUpdateTimeMap.clear();
         }},
        {"K line", &Global::clearKLineCache,
         [](KLineLocalSettings& s) {
             s.kLineMap.clear();
             s.klineUpdateTimeMap.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Global::lineSettings() = std::make_shared<KLineLocalSettings>(filled());
        // A second holder of the same settings: clearing has to change the object itself, so that
        // everyone who shares it sees the empty cache.
        auto shared = Global::lineSettings();
        KLineLocalSettings expected = filled();
        c.emptied(expected);

        c.clear();

        EXPECT_EQ(Global::lineSettings(), shared);  // cleared in place
        EXPECT_EQ(textOf(*shared), textOf(expected));
        EXPECT_EQ(storedText(), textOf(expected));
    }
}

// A choice made on a chart stores itself alone, without encoding the stored bars again, and the
// next load takes it over the settings stored before it.
TEST_F(GlobalTest, AChoiceStoresOnlyItselfAndTheNextLoadTakesIt) {
    Global::lineSettings() = std::make_shared<KLineLocalSettings>(filled());
    Global::saveLineSettings();
    const auto whole = storedText();
    auto& settings = *Global::lineSettings();
    settings.cycle = KlineCycleModel{15, KlineCycleUnit::minute, true};
    // Removing an indicator is a choice too and has to be stored as such, or the next load would
    // bring back BOLL from the whole entry.
    settings.klineTrend.reset();
    settings.kLineMap.clear();  // a change of the cache: stored only with the whole of it
    chartStoresOf(Global::installed(), UserDefaults::standard()).saveLineSettings();
    // The large entry is untouched byte for byte; the choices are kept apart from it and laid over
    // it on load.
    EXPECT_EQ(storedText(), whole);

    UserDefaults::resetStandard();  // read from the file
    Global::lineSettings() = nullptr;
    Global::loadLineSettings();
    ASSERT_TRUE(Global::lineSettings());
    // The expectation starts from the full settings because the cleared K-line map was never
    // stored: after the load the bars are back, while the new cycle and the removed trend hold.
    KLineLocalSettings expected = filled();
    expected.cycle = KlineCycleModel{15, KlineCycleUnit::minute, true};
    expected.klineTrend.reset();
    EXPECT_EQ(textOf(*Global::lineSettings()), textOf(expected));
}

TEST_F(GlobalTest, ClearAllCachesStoresFreshDefaults) {
    Global::lineSettings() = std::make_shared<KLineLocalSettings>(filled());
    Global::saveLineSettings();
    // Holding on to the old settings keeps their address in use, so the comparison below cannot
    // fail by chance. Here a new object is expected, unlike the clearing of a single cache.
    auto old = Global::lineSettings();

    Global::clearAllCaches();

    ASSERT_TRUE(Global::lineSettings());
    EXPECT_NE(Global::lineSettings(), old);
    EXPECT_EQ(textOf(*Global::lineSettings()), kDefaultsText);
    EXPECT_EQ(storedText(), kDefaultsText);
}

TEST_F(GlobalTest, StoredJsonKeepsTheFieldOrderAndTheStoredForms) {
    Global::lineSettings() = std::make_shared<KLineLocalSettings>(filled());
    Global::saveLineSettings();

    // The parsed object keeps its keys in the order of the text, which makes the order check
    // possible.
    auto value = json::parse(*storedText());
    ASSERT_TRUE(value);
    const auto& object = value->as_object();
    std::vector<std::string> keys;
    for (const auto& kv : object) keys.emplace_back(kv.key());
    EXPECT_THAT(keys, ::testing::ElementsAre("timeLineUpdateTimeMap", "timeLineDayBack",
                                             "timeLineIntradayType", "timeLineMap", "klineTrend",
                                             "klineWave", "cycle", "endTime", "klineUpdateTimeMap",
                                             "kLineMap"));  // absent klineVolume left out
    // Day offsets become text keys, "0" and "1". A null inside a map is written out, whereas a
    // field that is not set, such as a bar's open price, is left out.
    EXPECT_EQ(*json::serialize(object.at("timeLineMap")),
              R"({"IF2406_main":{"0":{"timeList":[{"startDateTime":"2024-06-03 09:30:00",)"
              R"("endDateTime":"2024-06-03 11:30:00"}],"models":[{"closePrice":3500.2,)"
              R"("volume":12}],"tradeDate":"2024-06-03","contractCode":"IF2406"},"1":null}})");
    // A parameter's range is an object that holds the bounds under "range" again, plus "string" if
    // there is one. The group is stored by its Chinese name.
    EXPECT_EQ(*json::serialize(object.at("klineWave")),
              R"({"type":"MACD","params":[{"name":"参数SHORT","value":12,)"
              R"("range":{"range":[1,10000000],"string":"大于等于1"}},{"name":"参数LONG",)"
              R"("value":26,"range":{"range":[1,10000000]}}],"enable":true,"group":"摆动指标"})");
    EXPECT_EQ(*json::serialize(object.at("kLineMap")),
              R"({"IF2406_main":{"5分钟":[{"openPrice":3490}],"日":null}})");
}

TEST_F(GlobalTest, CalendarAnswerSetsTheTradingCalendar) {
    testing::RecordingSession session;
    // The parsed calendar takes a detour through the linked session, whose callback stores it in
    // Global. The session is declared before the scope that points to it and so outlives it.
    session.onCalendar = &storeTradingCalendar;
    ServiceLinksScope links({.session = &session});
    const std::string calendar =
        R"({"errorCode":0,"data":{"IF":[{"nowDate":"2024-06-03","frameList":)"
        R"([{"startDateTime":"2024-06-03 09:30:00","endDateTime":"2024-06-03 11:30:00"}]}]}})";

    storeCalendarAnswer(HttpResponse(HttpAnswer{200, calendar}));

    ASSERT_TRUE(Global::tradingCalendar());
    ASSERT_EQ(Global::tradingCalendar()->count("IF"), 1u);
    EXPECT_EQ(Global::tradingCalendar()->at("IF").at(0).nowDate, "2024-06-03");
    // From 09:30 to 11:30 is 120 minutes.
    EXPECT_EQ(Global::tradingCalendar()->at("IF").at(0).totalMinutes(), 120);

    // Refusals and failures leave it as it was.
    for (const char* body : {R"({"errorCode":1,"data":{}})", "not json"}) {
        SCOPED_TRACE(body);
        storeCalendarAnswer(HttpResponse(HttpAnswer{200, body}));
        ASSERT_TRUE(Global::tradingCalendar());
        EXPECT_EQ(Global::tradingCalendar()->count("IF"), 1u);
    }

    storeCalendarAnswer(HttpResponse(HttpAnswer{200, R"({"errorCode":0})"}));
    EXPECT_FALSE(Global::tradingCalendar());  // an answer without data leaves no calendar
}

}  // namespace
}  // namespace fc
