/*
 * Checks how time-line bars, history answers and kept days are read from and written to JSON, and
 * how a minute bar gets its full time. Decoding is strict: a value of the wrong JSON type fails
 * the whole record, and the answer around it. Fields that were not sent stay unset and are left
 * out again when encoding.
 */
#include "model/time_line.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

json::Value parsedTimeLine(std::string_view text) {
    return json::parse(text).value();
}

TEST(TimeLineTest, BarsDecodeStrictlyAndEncodeOnlyWhatTheyHold) {
    auto bar =
        json::decode<TimeLineBody>(parsedTimeLine(R"({"closePrice":3500,"volume":12,"x":"y"})"));
    ASSERT_TRUE(bar);
    TimeLineBody expected;
    expected.closePrice = 3500;
    expected.volume = 12;
    EXPECT_EQ(*bar, expected);
    EXPECT_EQ(json::serialize(json::encode(*bar)).value(), R"({"closePrice":3500,"volume":12})");
    EXPECT_EQ(json::serialize(json::encode(TimeLineBody{})).value(), "{}");

    // A fraction for a count, text for a number and a number for text are all refused, not
    // converted.
    for (const char* bad : {R"({"volume":1.5})", R"({"closePrice":"3500"})", R"({"date":20240102})",
                            R"({"tr":"5"})"}) {
        EXPECT_FALSE(json::decode<TimeLineBody>(parsedTimeLine(bad))) << bad;
        // The first bar is valid, so the failure shows that one bad bar rejects the complete
        // answer.
        std::string answer = std::string(R"({"result":[{},)") + bad + "]}";
        EXPECT_FALSE(json::decode<TimeLineRsp>(parsedTimeLine(answer))) << answer;
    }
}

TEST(TimeLineTest, HistoryAnswerKeepsAbsentListsAbsent) {
    auto rsp = json::decode<TimeLineRsp>(parsedTimeLine(
        R"({"contractName":"ag2412","timeList":"x","result":[{"closePrice":1.5}]})"));
    ASSERT_TRUE(rsp);
    EXPECT_EQ(rsp->contractName, "ag2412");
    ASSERT_TRUE(rsp->result);
    EXPECT_EQ(rsp->result->at(0).closePrice, 1.5);
    EXPECT_FALSE(rsp->dataList);
    // An answer's timeList is text: "x" was accepted above, while a list fails.
    EXPECT_FALSE(json::decode<TimeLineRsp>(parsedTimeLine(R"({"timeList":[]})")));
}

TEST(TimeLineTest, KeptDayRoundTripsWithItsPeriods) {
    AllTimeLineModel day;
    day.timeList = std::vector<FrameListBody>{{"2024-01-01 21:00:00", "2024-01-02 01:00:00"}};
    day.models = std::vector<TimeLineBody>{TimeLineBody{}};
    day.contractCode = "ag2412";
    auto text = json::serialize(json::encode(day)).value();
    EXPECT_EQ(text, R"({"timeList":[{"startDateTime":"2024-01-01 21:00:00","endDateTime":)"
                    R"("2024-01-02 01:00:00"}],"models":[{}],"contractCode":"ag2412"})");
    auto back = json::decode<AllTimeLineModel>(parsedTimeLine(text));
    ASSERT_TRUE(back);
    // The period crosses midnight: 21:00 to 01:00 the next day is four hours, or 240 minutes.
    EXPECT_DOUBLE_EQ(back->totalMinutes(), 240.0);
    EXPECT_FALSE(back->tradeDate);
}

TEST(TimeLineTest, MinuteBarsGetTheirFullTime) {
    TimeLineBody bar;
    bar.date = "2024-01-02";
    bar.time = "09:31";
    setFullMinuteTime(bar);
    EXPECT_EQ(bar.time, "2024-01-02 09:31:00");

    TimeLineBody noDate;
    noDate.time = "09:31";
    // Without a date no full time can be built, so the time stays as it was.
    setFullMinuteTime(noDate);
    EXPECT_EQ(noDate.time, "09:31");
}

}  // namespace
}  // namespace fc
