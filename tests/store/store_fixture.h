#pragma once

// Shared pieces of the provider tests: a recorder of the store's notifications and of the
// screens' services (toasts, alerts, banners, sounds), installed as the presenter.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "intl/date_text.h"
#include "model/user_message.h"
#include "net/service_links.h"
#include "platform/notification_center.h"
#include "support/recording_services.h"

namespace fc::testing {

// Records the names of the given notifications in the order they are posted.
class NotificationLog {
public:
    explicit NotificationLog(std::vector<std::string> names) {
        for (auto& name : names) {
            observations_.push_back(platform::NotificationCenter::shared().addObserver(
                name, [this](const platform::Notification& n) {
                    posted.push_back(n.name);
                    notes.push_back(n);
                }));
        }
    }
    std::vector<std::string> posted;
    std::vector<platform::Notification> notes;
    void clear() {
        posted.clear();
        notes.clear();
    }

private:
    std::vector<platform::Observation> observations_;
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
