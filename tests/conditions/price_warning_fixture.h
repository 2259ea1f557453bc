#pragma once

// The world of the price-warning screen tests: the screen fixture with the code and settings
// tables, two contracts whose ids differ from their codes, a logged-in user, a warning monitor of
// the test's own, the feature's routes on the context's router, and quotes put straight
// into the quote cache.

#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qplaintextedit.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conditions/price_warning_routes.h"
#include "conditions/price_warning_view.h"
#include "keyboards/text_fields.h"
#include "model/contract_model.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "store/price_warning_model.h"
#include "store/price_warning_provider.h"
#include "store/settings_tables.h"
#include "support/screen_fixture.h"
#include "ui/named_color.h"

namespace fc::conditions::warning_testing {

// Two decimals and a tick of 0.5; no decimals and a tick of 1.
inline constexpr const char* kSilver = "ag2706";
inline constexpr const char* kSilverName = "白银2706";
inline constexpr const char* kRebar = "rb2705";
inline constexpr const char* kRebarName = "螺纹2705";

class PriceWarningFixture : public fc::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto tables = referenceTables();
        for (auto* t : settingsTables()) tables.push_back(t);
        db.createTables(tables);
        ASSERT_TRUE(db.transaction([&](db::Connection& conn) {
            return ContractModel::replaceRows(
                conn, {contract("SHFE.ag2706", kSilver, kSilverName, 2, "0.5"),
                       contract("SHFE.rb2705", kRebar, kRebarName, 0, "1")});
        }));
        logIn();
        monitor = PriceWarningProvider::create(*hub, db, context().events(), context().defaults());
        changeServices([&](AppContext::Services& services) {
            services.providers.priceWarnings = monitor.get();
        });
        registerPriceWarningScreens(context());
    }
    void TearDown() override {
        advance(std::chrono::seconds(1));
        window.setRootScreen(nullptr);
        nav.reset();
        processUntilIdle();
        monitor->reset();
        ScreenFixture::TearDown();
    }

    static ContractModel contract(std::string id, std::string code, std::string name,
                                  std::int64_t decimals, std::string tick) {
        ContractModel c;
        c.contractId = std::move(id);
        c.contractCode = std::move(code);
        c.contractName = std::move(name);
        c.precisions = decimals;
        c.tickSize = std::move(tick);
        c.productId = "ag";
        c.exchangeId = "SHFE";
        return c;
    }
    std::shared_ptr<const ContractModel> contractOf(const std::string& code) {
        return ContractModel::findByCode(code, db);
    }

    static void logIn(const std::string& userId = "u1") {
        auto user = std::make_shared<UserInfo>();
        user->userId = userId;
        user->token = "token-" + userId;
        Env::setUserInfo(user);
    }

    // The contract's latest quote, as the cache keeps it.
    void putQuote(const std::string& code, double lp, double pslp, double crt,
                  std::int64_t py = 2) {
        RspQuote q;
        q.cd = code;
        q.lp = lp;
        q.pslp = pslp;
        q.crt = crt;
        q.py = py;
        quoteCache.quotes[code] = q;
    }

    // A warning of the logged-in user, stored through the monitor.
    std::shared_ptr<PriceWarningModel> storeWarning(const std::string& code, double maxPrice,
                                                    double minPrice = 0, double maxGain = 0,
                                                    double minGain = 0, std::string remark = {}) {
        auto w = std::make_shared<PriceWarningModel>(PriceWarningModel::make(*contractOf(code)));
        w->userId = "u1";
        w->maxPrice = maxPrice;
        w->minPrice = minPrice;
        w->maxGain = maxGain;
        w->minGain = minGain;
        w->remark = std::move(remark);
        monitor->add(w);
        return w;
    }

    // Types `text` on the keypad of `field` (tapped first).
    void enter(QLineEdit* field, const QString& text) {
        auto d = driver();
        d.tap(field);
        advance(std::chrono::milliseconds(300));
        for (QChar c : text) d.tapKey(QString(c));
    }
    // Types `text` over whatever `field` held (a pre-filled quote too): tapped, cleared, typed.
    void retype(NoSelectTextField* field, const QString& text) {
        auto d = driver();
        d.tap(field);
        advance(std::chrono::milliseconds(300));
        d.tap(field->rightClearButton());
        for (QChar c : text) d.tapKey(QString(c));
    }
    // Works every input of the form once, as a person: each limit keyed in on its keypad and
    // stepped by "+" or "-", and the remark typed. For the silver contract at 3500 and a rise of
    // 0.57%, which all four limits pass.
    void fillEveryInput(PriceWarningView& form) {
        struct Entry {
            WarningField field;
            const char* typed;
            const char* step;
            const char* shown;  // after the step: the contract's decimals on the prices
        };
        const Entry entries[] = {{WarningField::upperPrice, "3600", "+", "3600.50"},
                                 {WarningField::lowerPrice, "3400", "-", "3399.50"},
                                 {WarningField::upperRise, "3", "+", "3.01"},
                                 {WarningField::lowerRise, "0.3", "-", "0.29"}};
        for (const auto& e : entries) {
            retype(form.field(e.field), QString::fromUtf8(e.typed));
            driver().tapKey(QString::fromUtf8(e.step));
            EXPECT_EQ(form.field(e.field)->text().toStdString(), e.shown);
        }
        driver().tap(form.remarkView());
        driver().type(form.remarkView(), QStringLiteral("突破"));
        advance(std::chrono::milliseconds(400));  // the keypad slides away
    }
    // The warning holds what fillEveryInput keyed in.
    static void expectFilled(const PriceWarningModel& w) {
        EXPECT_EQ(w.contractCode, kSilver);
        EXPECT_EQ(w.maxPrice, 3600.5);
        EXPECT_EQ(w.minPrice, 3399.5);
        EXPECT_EQ(w.maxGain, 3.01);
        EXPECT_EQ(w.minGain, 0.29);
        EXPECT_EQ(w.remark, "突破");
    }

    std::shared_ptr<PriceWarningProvider> monitor;
};

}  // namespace fc::conditions::warning_testing
