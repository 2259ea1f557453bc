#pragma once

// Shared pieces of the provider tests: a recorder of the providers' signals and of the screens'
// services (toasts, alerts, banners, sounds), installed as hooks.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/app_clock.h"
#include "base/signal.h"
#include "intl/date_text.h"
#include "model/user_message.h"
#include "net/shell_hooks.h"
#include "store/store_hooks.h"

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

// What the providers asked of the screens, and the answers a test gives.
struct ScreenRecorder {
    struct Alert {
        AlertId id;
        std::string title;
        std::optional<std::string> message;
        std::vector<AlertAction> actions;
        bool dismissed = false;
    };
    std::vector<std::string> toasts;
    std::vector<Alert> alerts;
    std::vector<std::string> banners;  // message titles
    int sounds = 0;
    int vibrations = 0;
    bool canPresent = true;

    // Installs the hooks (and the shell's toast) recording into this object.
    void install();
    // Presses a button of the last alert: marks it dismissed and runs the handler.
    void press(const std::string& title);
};

inline void ScreenRecorder::install() {
    StoreHooks::reset();
    auto& hooks = StoreHooks::shared();
    hooks.presentAlert = [this](const std::string& title, const std::optional<std::string>& msg,
                                std::vector<AlertAction> actions) -> std::optional<AlertId> {
        if (!canPresent) return std::nullopt;
        const AlertId id = alerts.size() + 1;
        alerts.push_back(Alert{id, title, msg, std::move(actions)});
        return id;
    };
    hooks.dismissAlert = [this](AlertId id, bool) {
        for (auto& a : alerts) {
            if (a.id == id) a.dismissed = true;
        }
    };
    hooks.showBanner = [this](const RspUserMessage& m) { banners.push_back(m.messageTitle); };
    hooks.playNoticeSound = [this] { ++sounds; };
    hooks.vibrate = [this] { ++vibrations; };
    ShellHooks::shared().toast = [this](const std::string& text, int, double) {
        toasts.push_back(text);
    };
}

inline void ScreenRecorder::press(const std::string& title) {
    ASSERT_FALSE(alerts.empty());
    auto& alert = alerts.back();
    alert.dismissed = true;
    for (auto& action : alert.actions) {
        if (action.title == title) {
            auto handler = action.handler;
            if (handler) handler();
            return;
        }
    }
    FAIL() << "no button " << title;
}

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
