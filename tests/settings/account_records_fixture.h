#pragma once

// The world of the account records' screen tests: the screen fixture with the demo broker (its
// clock at 10:00 of Tuesday 15 December 2026, the app's server clock on the same moment), the
// first demo user logged in, the rates provider in the context, and the account records' routes
// registered.

#include <QtWidgets/qlabel.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "model/env.h"
#include "net/account_record_operations.h"
#include "net/broker_fixture.h"
#include "net/demo_client.h"
#include "net/time_server.h"
#include "settings/account_record_routes.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "store/user_message_provider.h"
#include "support/screen_fixture.h"
#include "ui/appearance.h"
#include "ui/named_color.h"
#include "ui/progress_overlay.h"

namespace fc::settings::records_testing {

class AccountRecordsFixture : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        changeServices([&](AppContext::Services& s) { s.providers.rates = &rates; });
        registerAccountRecordScreens(context(), operations);
        setServerTime("2026-12-15 10:00:00:000");
    }

    // The app's server clock reads `text` ("yyyy-MM-dd HH:mm:ss:SSS", market zone).
    void setServerTime(const std::string& text) { ASSERT_TRUE(context().clock().update(text)); }

    // Logs demo user `index` in on the broker.
    void logIn(std::size_t index = 0) {
        broker.chooseAccount();
        Env::setCurrentConfig(Env::account()->config);
        const auto account = broker.engine().demoAccounts().at(index);
        auto answer = fc::testing::loginWithCaptcha(account.loginName, account.password);
        ASSERT_TRUE(answer && answer->errorCode == 0);
        user = account;
    }

    // Opens the route on a fresh stack.
    template <class R>
    std::shared_ptr<ui::Screen> open(const R& route = {}) {
        if (!nav) showStack();
        auto screen = context().router().push(nav.get(), route, false);
        processUntilIdle();
        return screen;
    }

    // The window now, in the light and in the dark theme ("<name>-light", "<name>-dark").
    void savePictures(const std::string& name) {
        const auto before = ui::currentAppearance();
        for (auto look : {ui::Appearance::light, ui::Appearance::dark}) {
            ui::applyAppearance(look);
            processUntilIdle();
            savePicture(name + (look == ui::Appearance::light ? "-light" : "-dark"));
        }
        ui::applyAppearance(before);
        processUntilIdle();
    }

    // True once a toast or overlay on the window shows `text`.
    bool toastShown(std::string_view text) const {
        const QString wanted = QString::fromUtf8(text.data(), qsizetype(text.size()));
        for (QObject* child : window.widget()->children()) {
            auto* o = dynamic_cast<ui::ProgressOverlay*>(child);
            if (o != nullptr && o->isVisible() && o->labelText() == wanted) return true;
        }
        return false;
    }
    bool waitForToast(std::string_view text) {
        return fc::testing::waitUntil([&] { return toastShown(text); });
    }

    fc::testing::DemoBrokerThread& broker = startBroker();
    ExchangeRateProvider rates;
    std::shared_ptr<AccountRecordOperations> operations = restAccountRecordOperations();
    broker::DemoAccount user;
};

}  // namespace fc::settings::records_testing
