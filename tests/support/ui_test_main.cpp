#include <QtCore/qbytearray.h>
#include <QtGui/qfont.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qstylefactory.h>
#include <gmock/gmock.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/main_loop.h"
#include "qtplatform/clock_animation_driver.h"
#include "qtplatform/loop_event_dispatcher.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "ui/font.h"
#include "ui/safe_area.h"

// The main of the UI test programs: their own app folders, Qt's offscreen platform with the
// main loop's dispatcher, a frozen app clock that drives timers and animations, and a phone's
// safe area. Tests run the loop with fc::testing::processUntilIdle and fc::testing::advance.
int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    fc::testing::FreshAppFolders folders;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; the test's own, not the user's.
    const auto runtime = folders.root() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
    qputenv("QT_NO_GLIB", "1");
    platform::Clock::freeze();
    auto& loop = platform::MainLoop::shared();
    platform::LoopEventDispatcher::install(loop);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont(QString::fromUtf8(ui::Font::systemFamily), 14));
    platform::ClockAnimationDriver animations;
    animations.install();
    ui::setSafeAreaInsets(fc::testing::phoneSafeArea);
    loop.poll();

    const int result = RUN_ALL_TESTS();
    fc::testing::writePictureIndex();
    return result;
}
