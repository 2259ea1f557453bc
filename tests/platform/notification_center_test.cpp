/*
 * Exercises the notification center and the stored user defaults. Observers live as long as the
 * Observation returned by addObserver, so the tests steer delivery by ending, resetting, moving or
 * clearing those handles. The defaults tests write through one UserDefaults and read through a
 * fresh one on the same path, which proves that the values went through the file and not just
 * through memory.
 */
#include "platform/notification_center.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/user_defaults.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(NotificationCenterTest, DeliversToObserversOfTheNameWhileTheyAreKept) {
    NotificationCenter center;
    std::vector<std::string> seen;
    auto a =
        center.addObserver("noti.a", [&](const Notification& n) { seen.push_back("a:" + n.name); });
    // Names are compared exactly: "noti-a" hears nothing posted to "noti.a".
    auto other =
        center.addObserver("noti-a", [&](const Notification&) { seen.push_back("hyphen"); });
    {
        auto b = center.addObserver("noti.a", [&](const Notification& n) {
            // Gives null when the key is absent, hence the -1 fallback; here 7 is present and
            // "b:7" is recorded.
            const int* v = n.value<int>("k");
            seen.push_back("b:" + std::to_string(v ? *v : -1));
        });
        center.post("noti.a", nullptr, {{"k", 7}});
    }
    // By now b has gone out of scope, so this post adds just one more "a:noti.a".
    center.post("noti.a");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:noti.a", "b:7", "a:noti.a"}));
}

TEST(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalled) {
    NotificationCenter center;
    // Declared ahead of both observers because the first callback captures it and resets it while
    // the post is under way.
    Observation second;
    int calls = 0;
    auto first = center.addObserver("x", [&](const Notification&) { second.reset(); });
    second = center.addObserver("x", [&](const Notification&) { ++calls; });
    center.post("x");
    EXPECT_EQ(calls, 0);
    // Only the first observer is still counted; the reset one has left the list.
    EXPECT_EQ(center.observerCount("x"), 1u);
}

TEST(UserDefaultsTest, ValuesSurviveAReload) {
    fc::testing::TempDir dir;
    auto file = dir.path() / "prefs.json";
    {
        UserDefaults d(file);
        d.setString("Theme", "dark");
        d.setInteger("risk.remind.day", 3);
        d.setBool("flag", true);
        // The zero byte and 0xff show that data is kept as bytes, not as text that ends at a null.
        d.setData("line_settings", {0x7b, 0x00, 0xff, 0x7d});
        d.setString("gone", "x");
        d.remove("gone");
    }
    // No flush() was called above, so the values must have been written by the time the first
    // object was gone.
    UserDefaults d(file);
    EXPECT_EQ(d.string("Theme"), "dark");
    EXPECT_EQ(d.integer("risk.remind.day"), 3);
    EXPECT_TRUE(d.boolean("flag"));
    EXPECT_EQ(d.data("line_settings"), (UserDefaults::Bytes{0x7b, 0x00, 0xff, 0x7d}));
    EXPECT_FALSE(d.contains("gone"));
    EXPECT_EQ(d.integer("missing"), 0);
    // An integer is not converted: asking for it as a string gives nothing.
    EXPECT_FALSE(d.string("risk.remind.day"));
}

TEST(UserDefaultsTest, UnreadableFileStartsEmpty) {
    fc::testing::TempDir dir;
    auto file = dir.path() / "prefs.json";
    { std::ofstream(file) << "{not json"; }
    UserDefaults d(file);
    EXPECT_FALSE(d.contains("Theme"));
    d.setString("Theme", "light");
    // A file that could not be parsed does not block later writes; the new contents replace it.
    d.flush();
    EXPECT_EQ(UserDefaults(file).string("Theme"), "light");
}

TEST(UserDefaultsTest, ChangesReachTheFileByFlushAndWhenTheAppEnds) {
    fc::testing::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    UserDefaults d(file);
    for (int i = 0; i <= 500; ++i) d.setInteger("count", i);  // written together
    d.setString("last", "x");
    d.flush();
    EXPECT_EQ(UserDefaults(file).integer("count"), 500);
    EXPECT_EQ(UserDefaults(file).string("last"), "x");

    // A change made just before the process exits is on disk afterwards.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folder
    const auto atExit = dir.path() / "exit.json";
    // The block runs in a child process. Its object is static because std::exit destroys static
    // objects but not automatic ones.
    EXPECT_EXIT(
        {
            static UserDefaults defaults(atExit);
            defaults.setString("Theme", "dark");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(UserDefaults(atExit).string("Theme"), "dark");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(NotificationCenterTest, AMovedObservationKeepsItsObserver) {
    NotificationCenter center;
    int calls = 0;
    std::vector<Observation> kept;
    kept.push_back(center.addObserver("noti.a", [&](const Notification&) { ++calls; }));
    // Growing the vector moves the handle to new storage; the moved-from one must not unregister
    // the observer when it is destroyed.
    kept.reserve(8);  // moves the element again
    center.post("noti.a");
    EXPECT_EQ(calls, 1);
    kept.clear();
    center.post("noti.a");
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace platform
