#include <QtCore/qbytearray.h>
#include <QtGui/qfont.h>
#include <QtWidgets/qapplication.h>
#include <gmock/gmock.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/main_loop.h"
#include "qtplatform/ui_runtime.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "ui/font.h"
#include "ui/phone_style.h"
#include "ui/safe_area.h"

// The main of the UI test programs: their own app folders, Qt's offscreen platform with the
// main loop's dispatcher, a frozen app clock that drives timers and animations, and a phone's
// safe area. Tests run the loop with fc::testing::processUntilIdle and fc::testing::advance.
int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    fc::testing::FreshAppFolders folders;

    // Qt wants a private runtime folder; the test's own, not the user's.
    const auto runtimeFolder = folders.root() / "runtime";
    std::filesystem::create_directories(runtimeFolder);
    std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeFolder.string()));
    platform::Clock::freeze();
    // Tests record the system services instead of reaching the desktop.
    platform::UiRuntime runtime(argc, argv, {.platform = "offscreen", .desktopServices = false});
    QApplication::setStyle(ui::makePhoneStyle());
    QApplication::setFont(QFont(QString::fromUtf8(ui::Font::systemFamily), 14));
    ui::setSafeAreaInsets(fc::testing::phoneSafeArea);
    platform::MainLoop::shared().poll();

    const int result = RUN_ALL_TESTS();
    fc::testing::writePictureIndex();
    return result;
}
