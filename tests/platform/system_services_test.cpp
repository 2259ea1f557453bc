#include "platform/system_services.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SystemServicesTest, OnlyWebUrlsWithAHostMayLeaveTheApp) {
    struct Case {
        const char* url;
        bool openable;
    };
    for (const Case& c : {
             // The scheme is matched without regard to case, user and port are allowed, but a port
             // alone is no host. A space or line break anywhere refuses the address.
             Case{"https://example.com/help?x=1#top", true},
             Case{"HTTP://Example.com", true},
             Case{"https://user@example.com:8443/a", true},
             Case{"https://", false},
             Case{"https://:80/x", false},
             Case{"https:///path", false},
             Case{"javascript:alert(1)", false},
             Case{"file:///etc/passwd", false},
             Case{"tel:10086", false},
             Case{"https://example.com/a b", false},
             Case{"https://example.com/\n; rm -rf /", false},
             Case{"", false},
         }) {
        EXPECT_EQ(isOpenableUrl(c.url), c.openable) << c.url;
    }
}

TEST(SystemServicesTest, RecordingServicesStandInUntilOthersAreInstalled) {
    auto* recording = dynamic_cast<RecordingSystemServices*>(&SystemServices::shared());
    ASSERT_NE(recording, nullptr);
    // Refused addresses are not recorded either: openedUrls below holds just the https one.
    EXPECT_FALSE(SystemServices::shared().openUrl("ftp://example.com"));
    EXPECT_TRUE(SystemServices::shared().openUrl("https://example.com"));
    SystemServices::shared().playAlertSound();
    SystemServices::shared().vibrate();
    SystemServices::shared().setClipboardText("rb2410");
    EXPECT_EQ(recording->openedUrls, std::vector<std::string>{"https://example.com"});
    // Exact counts, so earlier calls recorded on the same shared object would show here.
    EXPECT_EQ(recording->alertSounds, 1);
    EXPECT_EQ(recording->vibrations, 1);
    EXPECT_EQ(SystemServices::shared().clipboardText(), "rb2410");
}

}  // namespace
}  // namespace platform
