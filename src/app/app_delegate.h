#pragma once

// The object the app's main makes once: it owns the one window, runs the launch sequence and
// later the termination sequence.

#include <memory>

#include "ui/geometry.h"

namespace ui {
class Window;
}

namespace fc {

class AppActivityWatcher;
class AppContext;
class DeploymentSettings;

class AppDelegate {
public:
    // The app's services are on `deployment` (the caller's, which outlive the delegate).
    AppDelegate(ui::Size windowSize, DeploymentSettings& deployment);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The delegate of this process, if one was made.
    static AppDelegate* shared();

    // The launch: window, log, theme, network monitor, launch screen. Always true.
    bool didFinishLaunching();
    // Saves the chart settings, flushes the log, closes the trade log and writes the stored
    // preferences to disk.
    void willTerminate();

    ui::Window* window() const { return window_.get(); }
    // The app's services, once launched.
    AppContext* context() const { return context_.get(); }

private:
    ui::Size windowSize_;
    DeploymentSettings& deployment_;
    std::unique_ptr<ui::Window> window_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<AppActivityWatcher> activity_;  // posts the app's trips to the background
};

}  // namespace fc
