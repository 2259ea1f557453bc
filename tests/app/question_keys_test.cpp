// Enter and Esc on every question, form and overlay of the app, pressed on the computer's keyboard
// as a person would: Enter takes the confirming button (or ends a keypad entry, keeping what was
// typed), Esc closes what is shown or else goes back one page, and an overlay goes with its page.
// The table holds both keys for every class of question, sheet, picker, menu and overlay the
// program has: the classes enter themselves (ui::AnswersKeys), so one added later fails the census
// until its rows are here.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/core/demangle.hpp>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "account/bind_card_vc.h"
#include "account/form_models.h"
#include "account/real_name_auth_vc.h"
#include "charts/circle_menu_view.h"
#include "charts/kline_cycle_view.h"
#include "charts/kline_view.h"
#include "chartscreens/drawing_display_temp_setting_view.h"
#include "chartscreens/kline_cycle_behavior.h"
#include "chartsettings/add_kline_cycle_vc.h"
#include "chartsettings/cycle_input_view.h"
#include "intl/date_text.h"
#include "keyboards/keyboard_view.h"
#include "keyboards/text_fields.h"
#include "login/change_password_model.h"
#include "login/change_password_vc.h"
#include "login/fingerprint_vc.h"
#include "login/login_model.h"
#include "login/login_vc.h"
#include "model/contract_model.h"
#include "model/user_info.h"
#include "quotes/contract_menu.h"
#include "settings/bill_confirm_vc.h"
#include "shell/base_vc.h"
#include "shell/detail_page.h"
#include "store/confirm_statement_model.h"
#include "store/global.h"
#include "store/k_line_local_settings.h"
#include "store/pref.h"
#include "store/settings_tables.h"
#include "store/system_setting.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "trade/quick_order_behavior.h"
#include "ui/alert_controller.h"
#include "ui/drawer_controller.h"
#include "ui/hud.h"
#include "ui/input_view.h"
#include "ui/key_answers.h"
#include "ui/navigation_controller.h"
#include "ui/popover.h"
#include "ui/progress_overlay.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

// A page holding a K-line chart of a hundred one-minute bars, as a contract's detail does.
struct ChartPage : BaseVC {
    explicit ChartPage(AppContext& context) : prefs(context.prefs()) {}
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("白银2706");
        chart = new KLineView(prefs);
        chart->setParent(contentView());
        chart->indicatorGroup = [](IndicatorGroup) { return std::vector<IndicatorModel>{}; };
        chart->loadIndicatorSettings();
        chart->setGeometry(0, 0, 390, 450);
        std::vector<TimeLineBody> bars;
        const TimePoint start = *dateFromString("yyyy-MM-dd HH:mm:ss", "2026-05-13 09:00:00");
        for (int i = 0; i < 100; ++i) {
            TimeLineBody b;
            b.openPrice = 3500 + i % 7;
            b.closePrice = 3502 + i % 5;
            b.highPrice = 3510;
            b.lowPrice = 3495;
            b.volume = 100 + i;
            b.time = formatDate(start + std::chrono::minutes(i), "yyyy-MM-dd HH:mm:ss");
            bars.push_back(b);
        }
        chart->reloadModels(std::move(bars), true);
    }
    Preferences prefs;
    KLineView* chart = nullptr;
};

// The detail a drawing-display panel lies over.
struct Detail : DetailContainer {
    std::vector<DrawingDisplaySetting>& drawingDisplayTemp() override { return copy; }
    void showDrawingDisplay() override {}
    std::vector<DrawingDisplaySetting> copy;
};

class QuestionKeysTest : public testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        db.createTables({&ConfirmStatementModel::table()});
        Global::lineSettings() = std::make_shared<KLineLocalSettings>();
    }
    void TearDown() override {
        Global::lineSettings().reset();
        ScreenFixture::TearDown();
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        driver().key(key, key == Qt::Key_Escape ? QString() : QStringLiteral("\r"), modifiers);
        advance(1s);
    }
    void tap(QWidget* widget, QPoint at = QPoint(-1, -1)) {
        ASSERT_TRUE(widget);
        driver().tap(widget, at);
        advance(1s);
    }
    bool toastShows(std::string_view text) const {
        const QString wanted = QString::fromUtf8(text.data(), qsizetype(text.size()));
        for (QWidget* child : window.widget()->findChildren<QWidget*>()) {
            auto* o = dynamic_cast<ui::ProgressOverlay*>(child);
            if (o != nullptr && o->isVisible() && o->labelText() == wanted) return true;
        }
        return false;
    }
    void logIn() {
        auto user = std::make_shared<UserInfo>();
        user->userId = "u1";
        user->token = "t1";
        context().env().setUserInfo(user);
    }
    std::shared_ptr<settings::BillConfirmVC> presentStatement() {
        auto statement = ui::Screen::make<settings::BillConfirmVC>(context(), kDay, std::nullopt);
        nav->present(statement, false);
        advance(1s);
        return statement;
    }
    template <class S>
    std::shared_ptr<S> push() {
        auto screen = pushScreen(ui::Screen::make<S>(context()));
        advance(1s);
        return screen;
    }
    std::shared_ptr<ChartPage> chartWithWheel() {
        auto page = push<ChartPage>();
        tap(page->chart, QPoint(50, 100));  // the cycle wheel
        EXPECT_TRUE(page->chart->menuView());
        return page;
    }
    bool wheelShows() const {
        for (QWidget* child : window.widget()->findChildren<QWidget*>()) {
            if (dynamic_cast<CircleMenuView*>(child) != nullptr && child->isVisible()) return true;
        }
        return false;
    }
    QString cycleTyped() const {
        for (QWidget* child : window.widget()->findChildren<QWidget*>()) {
            if (auto* input = dynamic_cast<chartsettings::CycleInputView*>(child)) {
                return input->tfNumber()->text();
            }
        }
        ADD_FAILURE() << "no cycle input";
        return {};
    }

    // The widget of class T that shows in the window, if any.
    template <class T>
    T* shown() const {
        for (QWidget* child : window.widget()->findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<T*>(child); found != nullptr && child->isVisible())
                return found;
        }
        return nullptr;
    }

    static constexpr const char* kDay = "2026-12-15";
};

TEST_F(QuestionKeysTest, EveryQuestionFormAndOverlayAnswersEnterAndEscape) {
    std::shared_ptr<ui::Screen> root;
    std::vector<std::string> ran;
    QPointer<ui::Popover> popover;
    std::shared_ptr<ui::DrawerController> drawers;
    std::shared_ptr<ChartPage> chart;
    QPointer<ContractMenu> menu;
    std::unique_ptr<KLineCycleBehavior> cycles;
    std::unique_ptr<QuickOrderBehavior> strip;
    Detail detail;
    QPointer<DrawingDisplayTempSettingView> panel;
    constexpr int enter = Qt::Key_Return, escape = Qt::Key_Escape, other = 0;
    struct Case {
        const std::type_info* kind;  // the class of question or overlay; none for a form
        int key;                     // the key the row presses (other: a tap)
        const char* what;
        std::function<void()> open;  // shows the question, form or overlay
        std::function<void()> keys;  // what the person presses
        std::function<void()> check;
    };
    auto presentAlert = [&](std::unique_ptr<ui::AlertController> alert) {
        ui::AlertController::present(std::move(alert), nav->top()->view());
        processUntilIdle();
    };
    auto openDrawer = [&] {
        drawers = ui::Screen::make<ui::DrawerController>(
            ui::Screen::make<BaseVC>(), ui::Screen::make<BaseVC>(), ui::Screen::make<BaseVC>());
        showRoot(drawers);
        drawers->openDrawer(ui::DrawerSide::left, false);
        advance(1s);
    };
    auto openPopover = [&] {
        popover = new ui::Popover(window.widget());
        auto* content = new QLabel(QStringLiteral("价格标注"));
        content->resize(120, 40);
        popover->showContent(content, nav->top()->view());
        processUntilIdle();
    };
    auto openMenu = [&] {
        menu = new ContractMenu(window.widget());
        menu->delegate = [&](ContractMenuType type) { ran.emplace_back(rawValue(type)); };
        menu->show(window.widget(), false, 200);
        processUntilIdle();
    };
    auto openCycleBar = [&] {
        chart = push<ChartPage>();
        cycles = std::make_unique<KLineCycleBehavior>(chart, context().prefs(), std::nullopt);
        cycles->activate(std::nullopt);
        advance(1s);
    };
    auto openStrip = [&] {
        chart = push<ChartPage>();
        auto contract = std::make_shared<ContractModel>();
        contract->contractCode = "ag2706";
        strip = std::make_unique<QuickOrderBehavior>(*chart, contract);
        strip->activate();
        advance(1s);
    };
    auto openPanel = [&] {
        panel = new DrawingDisplayTempSettingView(nav->top()->view(), detail);
        panel->show();
        processUntilIdle();
    };
    auto openCycleKeypad = [&] {
        push<chartsettings::AddKlineCycleVC>();
        tap(driver().byName("cycleAddCell"));
        driver().tapKey("7");
    };
    std::shared_ptr<LoginVC> login;
    // The owner login's account list, dropped down under its bar.
    auto openAccountList = [&] {
        db.createTables(settingsTables());
        ASSERT_TRUE(SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::fingerprint, 1,
                                         {"关", "开"}),
            db));
        login = push<LoginVC>();
        ASSERT_TRUE(login->currentFingerprintVC());
        tap(login->currentFingerprintVC()->topView());
        ASSERT_TRUE(login->currentFingerprintVC()->showAllAccounts());
    };
    auto accountListOpen = [&](bool open) {
        auto fingerprint = login->currentFingerprintVC();
        ASSERT_TRUE(fingerprint);
        EXPECT_EQ(fingerprint->showAllAccounts(), open);
        EXPECT_EQ(fingerprint->tableView()->isVisible(), open);
        EXPECT_EQ(nav->top(), login.get());
        (void)SystemSetting::save(
            SystemSetting::switchSetting(SettingGroup::exchange, SettingTitle::fingerprint, 0,
                                         {"关", "开"}),
            db);
    };
    auto keptTheSeven = [&] {
        EXPECT_EQ(ui::shownInputView(window.widget()), nullptr);
        tap(driver().byName("cycleAddCell"));
        EXPECT_EQ(cycleTyped(), "7");
    };
    const std::vector<Case> cases = {
        {nullptr, enter, "statement, Enter confirms", [&] { logIn(), presentStatement(); },
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_FALSE(nav->presentedScreen());
             EXPECT_TRUE(ConfirmStatementModel::find(kDay, db));
         }},
        {nullptr, escape, "statement, Esc cancels", [&] { presentStatement(); },
         [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(nav->presentedScreen());
             EXPECT_FALSE(ConfirmStatementModel::find(kDay, db));
         }},
        {&typeid(ui::AlertController), enter, "alert, the number pad's Enter confirms",
         [&] {
             presentAlert(ui::AlertController::confirm("撤单", "确定撤单吗？", "撤单", true,
                                                       [&] { ran.push_back("撤单"); }));
         },
         [&] { press(Qt::Key_Enter, Qt::KeypadModifier); },
         [&] { EXPECT_EQ(ran, std::vector<std::string>{"撤单"}); }},
        {&typeid(ui::AlertController), enter, "the sign-out sheet, Enter signs out",
         [&] {
             presentAlert(ui::AlertController::alert(
                 QStringLiteral("退出登录"), std::nullopt, ui::AlertStyle::actionSheet,
                 {QStringLiteral("退出登录"), QStringLiteral("取消")},
                 {ui::AlertActionStyle::defaultStyle, ui::AlertActionStyle::cancel},
                 {[&] { ran.push_back("退出登录"); }, {}}));
         },
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_EQ(ran, std::vector<std::string>{"退出登录"});
             EXPECT_FALSE(shown<ui::AlertController>());
         }},
        {&typeid(ui::AlertController), escape, "a notice (安全提醒), Esc closes it by its 确定",
         [&] {
             presentAlert(ui::AlertController::confirm("安全提醒", "你的账号已修改成功", "确定",
                                                       false, [&] { ran.push_back("确定"); }));
         },
         [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_EQ(ran, std::vector<std::string>{"确定"});
             EXPECT_FALSE(shown<ui::AlertController>());
             EXPECT_EQ(nav->top(), root.get());
         }},
        {nullptr, enter, "login, Enter submits (no broker chosen yet)", [&] { push<LoginVC>(); },
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(LoginModel::kChooseBroker)); }},
        {nullptr, enter, "change password, Enter in the last field submits",
         [&] {
             push<ChangePasswordVC>();
             driver().type(driver().byName("tfPassword2"), "abc12345");
         },
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(ChangePasswordModel::kEnterOld)); }},
        {nullptr, escape, "change password, Esc goes back", [&] { push<ChangePasswordVC>(); },
         [&] { press(Qt::Key_Escape); }, [&] { EXPECT_EQ(nav->top(), root.get()); }},
        {nullptr, enter, "bank card, Enter saves", [&] { push<BindCardVC>(); },
         [&] { press(Qt::Key_Return); }, [&] { EXPECT_TRUE(toastShows("请输入银行卡号")); }},
        {nullptr, enter, "real-name form, Enter saves", [&] { push<RealNameAuthVC>(); },
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(RealNameAuthModel::kMissingIdentity)); }},
        {&typeid(AccountListView), escape,
         "owner login's account list, Esc closes it and stays on the login screen", openAccountList,
         [&] { press(Qt::Key_Escape); }, [&] { accountListOpen(false); }},
        {&typeid(AccountListView), enter, "owner login's account list, Enter leaves it open",
         openAccountList, [&] { press(Qt::Key_Return); }, [&] { accountListOpen(true); }},
        {&typeid(KeyboardView), enter, "custom cycle keypad, Enter keeps it up with the 7",
         openCycleKeypad, [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_NE(ui::shownInputView(window.widget()), nullptr);
             EXPECT_EQ(cycleTyped(), "7");
         }},
        {&typeid(KeyboardView), escape, "custom cycle keypad, Esc keeps the 7", openCycleKeypad,
         [&] { press(Qt::Key_Escape); }, keptTheSeven},
        {&typeid(KeyboardView), other, "custom cycle keypad, the hide key keeps the 7",
         openCycleKeypad, [&] { tap(driver().byName("keyboard.close")); }, keptTheSeven},
        {&typeid(CircleMenuView), escape,
         "indicator wheel, Esc closes it and stays on the contract",
         [&] { chart = chartWithWheel(); }, [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(wheelShows());
             EXPECT_EQ(nav->top(), chart.get());
             press(Qt::Key_Escape);  // then leaves the contract
             EXPECT_EQ(nav->top(), root.get());
         }},
        {&typeid(CircleMenuView), enter, "indicator wheel, Enter chooses nothing",
         [&] { chart = chartWithWheel(); }, [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(wheelShows());
             EXPECT_EQ(nav->top(), chart.get());
         }},
        {&typeid(CircleMenuView), other, "indicator wheel goes with its page",
         [&] { chart = chartWithWheel(); }, [&] { tap(chart->navView()->btnLeft()); },
         [&] {
             EXPECT_EQ(nav->top(), root.get());
             EXPECT_FALSE(wheelShows());
         }},
        {&typeid(ui::DrawerController), escape, "drawer, Esc closes it", openDrawer,
         [&] { press(Qt::Key_Escape); },
         [&] { EXPECT_EQ(drawers->openSide(), ui::DrawerSide::none); }},
        {&typeid(ui::DrawerController), enter, "drawer, Enter leaves it open", openDrawer,
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_EQ(drawers->openSide(), ui::DrawerSide::left); }},
        {&typeid(ui::Popover), escape, "popover, Esc closes it", openPopover,
         [&] { press(Qt::Key_Escape); }, [&] { EXPECT_TRUE(!popover || popover->isDismissed()); }},
        {&typeid(ui::Popover), enter, "popover, Enter leaves it", openPopover,
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(popover && !popover->isDismissed());
             if (popover) popover->dismiss();
         }},
        {&typeid(ContractMenu), escape, "row menu, Esc closes it", openMenu,
         [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(menu && menu->isVisible());
             EXPECT_TRUE(ran.empty());
         }},
        {&typeid(ContractMenu), enter, "row menu, Enter chooses nothing", openMenu,
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(menu && menu->isVisible());
             EXPECT_TRUE(ran.empty());
             delete menu.data();
         }},
        {&typeid(KLineCycleView), escape, "cycle bar, Esc closes it and stays on the contract",
         openCycleBar, [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(cycles->isActive());
             EXPECT_EQ(nav->top(), chart.get());
             cycles.reset();
         }},
        {&typeid(KLineCycleView), enter, "cycle bar, Enter chooses nothing", openCycleBar,
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(cycles->isActive());
             EXPECT_EQ(nav->top(), chart.get());
             cycles.reset();
         }},
        {&typeid(QuickPlaceOrderView), escape, "quick-order strip, Esc closes it", openStrip,
         [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(strip->isActive());
             EXPECT_EQ(nav->top(), chart.get());
             strip.reset();
         }},
        {&typeid(QuickPlaceOrderView), enter, "quick-order strip, Enter places nothing", openStrip,
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(strip->isActive());
             EXPECT_EQ(nav->top(), chart.get());
             strip.reset();
         }},
        {&typeid(DrawingDisplayTempSettingView), escape, "drawing-display panel, Esc closes it",
         openPanel, [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(panel && panel->isVisible());
             EXPECT_EQ(nav->top(), root.get());
         }},
        {&typeid(DrawingDisplayTempSettingView), enter, "drawing-display panel, Enter leaves it",
         openPanel, [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_TRUE(panel && panel->isVisible());
             delete panel.data();
         }},
    };

    // The census: both keys for every class that answers them, and no row for a class that does
    // not say it does.
    const auto& classes = ui::keyAnsweringClasses();
    for (const std::type_info* kind : classes) {
        for (const int key : {enter, escape}) {
            const bool rowed = std::any_of(cases.begin(), cases.end(), [&](const Case& c) {
                return c.kind != nullptr && *c.kind == *kind && c.key == key;
            });
            EXPECT_TRUE(rowed) << boost::core::demangle(kind->name()) << " has no row for "
                               << (key == enter ? "Enter" : "Esc");
        }
    }
    for (const Case& c : cases) {
        if (c.kind == nullptr) continue;
        const bool entered = std::any_of(classes.begin(), classes.end(),
                                         [&](const std::type_info* t) { return *t == *c.kind; });
        EXPECT_TRUE(entered) << c.what << ": its class does not enter itself";
    }
    std::vector<std::string> names;
    for (const std::type_info* kind : classes) names.push_back(boost::core::demangle(kind->name()));
    std::sort(names.begin(), names.end());
    std::string census;
    for (const auto& name : names) census += name + " ";
    RecordProperty("census", census);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root = ui::Screen::make<BaseVC>();
        showStack(root);
        ran.clear();
        c.open();
        c.keys();
        c.check();
        ui::HUD::hideAll();
        context().env().setUserInfo(nullptr);
        advance(1s);
    }
}

}  // namespace
}  // namespace fc
