#pragma once

// Shared pieces of the provider tests: a recorder of the providers' signals and of the screens'
// services (toasts, alerts, banners, sounds), installed as the presenter.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "base/signal.h"
#include "intl/date_text.h"
#include "model/user_message.h"
#include "net/service_links.h"
#include "support/recording_services.h"

namespace fc::testing {

// Records, in the order they come, the names of the watched signals' emits (the names the app
// gives these changes).
class NotificationLog {
public:
    template <class... Args>
    void watch(Signal<Args...>& signal, std::string name) {
        connections_.push_back(
            signal.connect([this, name](const Args&...) { posted.push_back(name); }));
    }
    std::vector<std::string> posted;
    void clear() { posted.clear(); }

private:
    std::vector<Connection> connections_;
};

// What the providers asked of the screens, and the answers a test gives; installed as the
// presenter the store reaches.
struct ScreenRecorder : RecordingPresenter {
    // Installs this recorder until uninstall() or its end.
    void install() { links_.emplace(ServiceLinks{.presenter = this}); }
    void uninstall() { links_.reset(); }

private:
    std::optional<ServiceLinksScope> links_;
};

}  // namespace fc::testing

namespace fc::testing {

// Makes appNow() a settable instant for the life of the object.
class FixedNow {
public:
    explicit FixedNow(TimePoint t) {
        now() = t;
        installAppNowSource([] { return now(); });
    }
    ~FixedNow() { installAppNowSource(nullptr); }
    void set(TimePoint t) { now() = t; }
    void add(std::chrono::seconds d) { now() += d; }

private:
    static TimePoint& now() {
        static TimePoint value;
        return value;
    }
};

// A time in the market's zone, "yyyy-MM-dd HH:mm:ss".
inline TimePoint marketTime(std::string_view text) {
    return *dateFromString("yyyy-MM-dd HH:mm:ss", text);
}

}  // namespace fc::testing
