// The web page screen: its bar, its transparent page view, and pages that are the app's own only.

#include "shell/web_vc.h"

#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app_folders.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/window.h"

namespace fc {
namespace {

using fc::testing::processUntilIdle;

// Pages are real files on disk, so a test decides by the folder alone whether a page counts as the
// app's own.
class WebVCTest : public fc::testing::ScreenFixture {
protected:
    // A page file under `folder` with `body` as its HTML body.
    static QUrl page(const std::filesystem::path& folder, const std::string& name,
                     const std::string& body) {
        // The stream creates the file but not its folders, and would fail silently without them.
        std::filesystem::create_directories(folder);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the URL is handed out.
        std::ofstream(folder / name) << "<html><body>" << body << "</body></html>";
        return QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
    }
    std::shared_ptr<WebVC> show(std::optional<QUrl> url, std::optional<std::string> title) {
        auto screen = ui::Screen::make<WebVC>(std::move(url));
        // The title is set before the screen is shown, and the tests read it back from the bar's
        // label.
        screen->title = std::move(title);
        return showRoot(screen);
    }
};

TEST_F(WebVCTest, WithoutAPageTheBarShowsOverAnEmptyTransparentView) {
    auto screen = show(std::nullopt, std::nullopt);
    EXPECT_EQ(screen->navView()->titleLabel()->text(), "");
    EXPECT_TRUE(screen->webView()->toPlainText().isEmpty());
    EXPECT_EQ(screen->webView()->palette().color(QPalette::Base).alpha(), 0);
    const QRect page(screen->webView()->mapTo(screen->view(), QPoint(0, 0)),
                     screen->webView()->size());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bar 44 high from row
    // 0 has its bottom at 43, and the page starts at 44. The next check compares two bottoms, so
    // it needs no such step.
    EXPECT_EQ(page.top(), screen->navView()->geometry().bottom() + 1);
    EXPECT_EQ(page.bottom(), screen->view()->rect().bottom());
}

TEST_F(WebVCTest, LoadsTheAppsOwnPageWithItsTitle) {
    const auto url = page(platform::AppFolders::documents() / "pages", "risk.html",
                          "<h1>风险提示</h1><p>期货交易有风险</p>");
    auto screen = show(url, "风险提示书");
    EXPECT_EQ(screen->navView()->titleLabel()->text(), "风险提示书");
    EXPECT_TRUE(screen->webView()->toPlainText().contains("期货交易有风险"));
    fc::testing::savePicture("web-page", window.widget());
    // The screen is built anew through the callback, as the first one was shown under a single
    // theme.
    expectReadableInBothThemes([&] { show(url, "风险提示书"); });
}

TEST_F(WebVCTest, PagesFromOutsideTheAppAreNeverLoaded) {
    fc::testing::TempDir outside;
    // This file exists and has text, so an empty view means that it was refused, not that it could
    // not be found. `outside` has to live as long as the file is needed.
    const auto foreign = page(outside.path(), "x.html", "secret");
    const std::vector<QUrl> urls{QUrl("https://example.com/"), QUrl("http://127.0.0.1:1/x"),
                                 foreign, QUrl("file:///etc/passwd"),
                                 QUrl("ftp://example.com/x.html")};
    // Each URL gets a new screen, so no text can be left over from the one before.
    for (const auto& url : urls) {
        auto screen = show(url, "页面");
        EXPECT_TRUE(screen->webView()->toPlainText().isEmpty()) << url.toString().toStdString();
    }
    // A page that fails to load leaves the view blank.
    auto missing = show(QUrl::fromLocalFile(QString::fromStdString(
                            (platform::AppFolders::documents() / "missing.html").string())),
                        "页面");
    EXPECT_TRUE(missing->webView()->toPlainText().isEmpty());

    // A link on an app page that leads out of the app goes nowhere.
    const auto home = page(platform::AppFolders::documents(), "home.html",
                           "<a href=\"" + foreign.toString().toStdString() + "\">外链</a>");
    auto screen = show(home, "页面");
    // Sets the link's target directly on the view instead of clicking it. The view must keep both
    // its text and its source, so the address checked below is still that of the home page.
    screen->webView()->setSource(foreign);
    EXPECT_FALSE(screen->webView()->toPlainText().contains("secret"));
    EXPECT_EQ(screen->webView()->source(), home);
}

}  // namespace
}  // namespace fc
