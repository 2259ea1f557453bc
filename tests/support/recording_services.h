#pragma once

// Fakes of the services the connection layer and the store reach in the layers above
// (net/service_links.h): they note what they are asked, and a test gives the answers. Install
// them for a test with ServiceLinksScope, or through an AppContext.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/user_message.h"
#include "net/presenter.h"
#include "net/response.h"
#include "net/session_events.h"

namespace fc::testing {

class RecordingPresenter : public Presenter {
public:
    struct Alert {
        AlertId id;
        std::string title;
        std::optional<std::string> message;
        std::vector<AlertAction> actions;
        bool dismissed = false;
    };

    std::vector<std::string> toasts;
    std::vector<std::pair<std::string, std::string>> imageToasts;  // text, image
    int hideAlls = 0;
    std::vector<std::string> loading;       // "show KEY 'TEXT'", "update KEY TEXT", "hide KEY"
    std::vector<std::string> loadingShown;  // the keys whose overlay is up
    std::vector<std::string> loadingTexts;  // the texts of the overlays shown
    std::vector<Alert> alerts;
    bool canPresent = true;
    std::vector<std::string> banners;  // message titles
    int sounds = 0;
    int vibrations = 0;

    std::function<void(const std::string&)> onToast;  // called as well, when given
    std::function<void(const std::string& text, const std::string& image)> onImageToast;

    void toast(const std::string& text, double) override {
        toasts.push_back(text);
        if (onToast) onToast(text);
    }
    void imageToast(const std::string& text, const std::string& image) override {
        imageToasts.emplace_back(text, image);
        if (onImageToast) onImageToast(text, image);
    }
    void hideAll() override {
        ++hideAlls;
        loadingShown.clear();
    }
    bool isLoadingShown(const std::string& key) const override {
        return std::find(loadingShown.begin(), loadingShown.end(), key) != loadingShown.end();
    }
    void showLoading(const std::string& text, const std::string& key) override {
        loading.push_back("show " + key + " '" + text + "'");
        loadingTexts.push_back(text);
        loadingShown.push_back(key);
    }
    void updateLoading(const std::string& text, const std::string& key) override {
        loading.push_back("update " + key + " " + text);
    }
    void hideLoading(const std::string& key) override {
        loading.push_back("hide " + key);
        std::erase(loadingShown, key);
    }
    std::optional<AlertId> presentAlert(const std::string& title,
                                        const std::optional<std::string>& message,
                                        std::vector<AlertAction> actions) override {
        if (!canPresent) return std::nullopt;
        const AlertId id = alerts.size() + 1;
        alerts.push_back(Alert{id, title, message, std::move(actions)});
        return id;
    }
    void dismissAlert(AlertId id, bool) override {
        for (auto& alert : alerts) {
            if (alert.id == id) alert.dismissed = true;
        }
    }
    void showBanner(const RspUserMessage& message) override {
        banners.push_back(message.messageTitle);
    }
    void playNoticeSound() override { ++sounds; }
    void vibrate() override { ++vibrations; }

    // Presses a button of the last alert: marks it dismissed and runs the handler.
    void press(const std::string& title) {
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
};

// Counts the session's events; each does what the base class does unless the test gives its
// own handler.
class RecordingSession : public SessionEvents {
public:
    int logouts = 0;
    int rootRebuilds = 0;
    int initialQueries = 0;
    int exchangeReloads = 0;
    bool relogin = false;
    std::function<void()> onLogout;
    std::function<void(const Result<ResponseModel<TradingCalendar>>&)> onCalendar;

    void logout() override {
        ++logouts;
        if (onLogout) {
            onLogout();
        } else {
            SessionEvents::logout();
        }
    }
    void setupRootDrawer() override { ++rootRebuilds; }
    void sendInitialTradeQueries() override { ++initialQueries; }
    bool needsRelogin() const override { return relogin; }
    void storeTradingCalendar(const Result<ResponseModel<TradingCalendar>>& answer) override {
        if (onCalendar) onCalendar(answer);
    }
    void reloadCurrentExchange() override { ++exchangeReloads; }
};

}  // namespace fc::testing
