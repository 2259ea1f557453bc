#pragma once

#include <memory>

class QApplication;

namespace platform {

class ClockAnimationDriver;
class MainLoop;

// Everything the UI needs before its first window, in the order it needs it: Qt's dispatcher on
// the main loop (before the application object), the application, the animation driver on the
// app clock, and (unless told otherwise) the desktop's system services. The app's main makes
// one and returns `exec()`; the loop must outlive it.
class UiRuntime {
public:
    struct Options {
        // Qt's platform plugin ("offscreen", "xcb"); null leaves the choice to Qt.
        const char* platform = nullptr;
        bool desktopServices = true;
    };

    UiRuntime(int& argc, char** argv, Options options);
    UiRuntime(int& argc, char** argv) : UiRuntime(argc, argv, Options{}) {}
    ~UiRuntime();
    UiRuntime(const UiRuntime&) = delete;
    UiRuntime& operator=(const UiRuntime&) = delete;

    // Runs Qt's loop, and with it the main loop, until the application quits or the main loop
    // is stopped.
    int exec();

private:
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<ClockAnimationDriver> animations_;
};

}  // namespace platform
