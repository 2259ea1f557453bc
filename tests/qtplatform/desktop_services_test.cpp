#include "qtplatform/desktop_services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/app_folders.h"
#include "platform/main_loop.h"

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
    // No audio output on a test machine: the bell (silent off screen) instead, and a log line.
    services.playSound(":/sounds/y1981.wav");
    services.playSound("");
}

// The browser's command line is readable by every local user: an address with the login token
// must not go there. The browser gets a page of the user's own that forwards to the address.
TEST(DesktopServicesTest, TheBrowserIsHandedAPrivatePageThatForwardsToTheAddress) {
    namespace fs = std::filesystem;
    std::vector<QUrl> handed;
    DesktopServices services([&](const QUrl& page) {
        handed.push_back(page);
        return true;
    });
    ASSERT_TRUE(services.openUrl("https://pay.example.com/transfer?a=1&token=s3cr3t&b=x'y"));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0].isLocalFile());
    EXPECT_FALSE(handed[0].toString().contains(QLatin1String("s3cr3t")));

    const fs::path page = handed[0].toLocalFile().toStdString();
    EXPECT_EQ(page.parent_path(), AppFolders::tmp());
    EXPECT_EQ(fs::status(page).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(page);
    const std::string html(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(html.find("http-equiv=\"refresh\" content=\"0;url=https://pay.example.com/"
                        "transfer?a=1&amp;token=s3cr3t&amp;b=x&#39;y\""),
              std::string::npos)
        << html;

    // Deleted once the browser has had time to read it; a page the desktop refused goes at once.
    MainLoop::shared().advance(DesktopServices::kPageLifetime, std::chrono::seconds(1));
    EXPECT_FALSE(fs::exists(page));
    DesktopServices refusing([&](const QUrl& p) {
        handed.push_back(p);
        return false;
    });
    EXPECT_FALSE(refusing.openUrl("https://pay.example.com/?token=s3cr3t"));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_FALSE(fs::exists(handed[1].toLocalFile().toStdString()));
}

}  // namespace
}  // namespace platform
