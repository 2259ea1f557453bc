#include "qtplatform/desktop_services.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DesktopServicesTest, ClipboardKeepsChineseTextAndOddUrlsAreRefused) {
    DesktopServices services;
    services.setClipboardText("螺纹钢 rb2410");
    EXPECT_EQ(services.clipboardText(), "螺纹钢 rb2410");
    for (const char* url :
         {"javascript:alert(1)", "file:///etc/passwd", "https://", "https://a b"}) {
        EXPECT_FALSE(services.openUrl(url)) << url;
    }
    services.vibrate();  // nothing to do on a desktop
}

}  // namespace
}  // namespace platform
