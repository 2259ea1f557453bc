/*
 * Lets tests observe a screen from outside: lifecycle hooks append to the caller's log, while
 * layouts are only counted, so they cannot upset an exact comparison of the log.
 */
#pragma once

#include <string>
#include <vector>

#include "ui/screen.h"

namespace ui::testing {

// A screen that writes its lifecycle calls, as "<name>.<call>", into a shared log.
class RecordingScreen : public Screen {
public:
    RecordingScreen(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}

    int layouts = 0;

protected:
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void viewDidLayoutSubviews() override { ++layouts; }

private:
    void note(const char* what) { log_.push_back(name_ + "." + what); }

    std::string name_;
    // Held by reference, so the vector must outlive the screen.
    std::vector<std::string>& log_;
};

}  // namespace ui::testing
