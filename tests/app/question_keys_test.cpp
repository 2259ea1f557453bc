// Enter and Esc on every question, form and overlay of the app, pressed on the computer's keyboard
// as a person would: Enter takes the confirming button (or ends a keypad entry, keeping what was
// typed), Esc closes what is shown or else goes back one page, and an overlay goes with its page.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/bind_card_vc.h"
#include "account/form_models.h"
#include "account/real_name_auth_vc.h"
#include "charts/circle_menu_view.h"
#include "charts/kline_view.h"
#include "chartsettings/add_kline_cycle_vc.h"
#include "chartsettings/cycle_input_view.h"
#include "intl/date_text.h"
#include "keyboards/text_fields.h"
#include "login/change_password_model.h"
#include "login/change_password_vc.h"
#include "login/login_model.h"
#include "login/login_vc.h"
#include "model/user_info.h"
#include "settings/bill_confirm_vc.h"
#include "shell/base_vc.h"
#include "store/confirm_statement_model.h"
#include "store/global.h"
#include "store/k_line_local_settings.h"
#include "store/pref.h"
#include "support/screen_fixture.h"
#include "support/ui_driver.h"
#include "ui/alert_controller.h"
#include "ui/drawer_controller.h"
#include "ui/hud.h"
#include "ui/input_view.h"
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

    static constexpr const char* kDay = "2026-12-15";
};

TEST_F(QuestionKeysTest, EveryQuestionFormAndOverlayAnswersEnterAndEscape) {
    std::shared_ptr<ui::Screen> root;
    std::vector<std::string> ran;
    QPointer<ui::Popover> popover;
    std::shared_ptr<ui::DrawerController> drawers;
    std::shared_ptr<ChartPage> chart;
    struct Case {
        const char* what;
        std::function<void()> open;  // shows the question, form or overlay
        std::function<void()> keys;  // what the person presses
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"statement, Enter confirms", [&] { logIn(), presentStatement(); },
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_FALSE(nav->presentedScreen());
             EXPECT_TRUE(ConfirmStatementModel::find(kDay, db));
         }},
        {"statement, Esc cancels", [&] { presentStatement(); }, [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(nav->presentedScreen());
             EXPECT_FALSE(ConfirmStatementModel::find(kDay, db));
         }},
        {"alert, the number pad's Enter confirms",
         [&] {
             ui::AlertController::present(
                 ui::AlertController::confirm("撤单", "确定撤单吗？", "撤单", true,
                                              [&] { ran.push_back("撤单"); }),
                 nav->top()->view());
             processUntilIdle();
         },
         [&] { press(Qt::Key_Enter, Qt::KeypadModifier); },
         [&] { EXPECT_EQ(ran, std::vector<std::string>{"撤单"}); }},
        {"login, Enter submits (no broker chosen yet)", [&] { push<LoginVC>(); },
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(LoginModel::kChooseBroker)); }},
        {"change password, Enter in the last field submits",
         [&] {
             push<ChangePasswordVC>();
             driver().type(driver().byName("tfPassword2"), "abc12345");
         },
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(ChangePasswordModel::kEnterOld)); }},
        {"change password, Esc goes back", [&] { push<ChangePasswordVC>(); },
         [&] { press(Qt::Key_Escape); }, [&] { EXPECT_EQ(nav->top(), root.get()); }},
        {"bank card, Enter saves", [&] { push<BindCardVC>(); }, [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows("请输入银行卡号")); }},
        {"real-name form, Enter saves", [&] { push<RealNameAuthVC>(); },
         [&] { press(Qt::Key_Return); },
         [&] { EXPECT_TRUE(toastShows(RealNameAuthModel::kMissingIdentity)); }},
        {"custom cycle keypad, Enter keeps the 7",
         [&] {
             push<chartsettings::AddKlineCycleVC>();
             tap(driver().byName("cycleAddCell"));
             driver().tapKey("7");
         },
         [&] { press(Qt::Key_Return); },
         [&] {
             EXPECT_EQ(ui::shownInputView(window.widget()), nullptr);
             tap(driver().byName("cycleAddCell"));
             EXPECT_EQ(cycleTyped(), "7");
         }},
        {"custom cycle keypad, the hide key keeps the 7",
         [&] {
             push<chartsettings::AddKlineCycleVC>();
             tap(driver().byName("cycleAddCell"));
             driver().tapKey("7");
         },
         [&] { tap(driver().byName("keyboard.close")); },
         [&] {
             EXPECT_EQ(ui::shownInputView(window.widget()), nullptr);
             tap(driver().byName("cycleAddCell"));
             EXPECT_EQ(cycleTyped(), "7");
         }},
        {"indicator wheel, Esc closes it and stays on the contract",
         [&] { chart = chartWithWheel(); }, [&] { press(Qt::Key_Escape); },
         [&] {
             EXPECT_FALSE(wheelShows());
             EXPECT_EQ(nav->top(), chart.get());
             press(Qt::Key_Escape);  // then leaves the contract
             EXPECT_EQ(nav->top(), root.get());
         }},
        {"indicator wheel goes with its page", [&] { chart = chartWithWheel(); },
         [&] { tap(chart->navView()->btnLeft()); },
         [&] {
             EXPECT_EQ(nav->top(), root.get());
             EXPECT_FALSE(wheelShows());
         }},
        {"drawer, Esc closes it",
         [&] {
             drawers = ui::Screen::make<ui::DrawerController>(ui::Screen::make<BaseVC>(),
                                                              ui::Screen::make<BaseVC>(),
                                                              ui::Screen::make<BaseVC>());
             showRoot(drawers);
             drawers->openDrawer(ui::DrawerSide::left, false);
             advance(1s);
         },
         [&] { press(Qt::Key_Escape); },
         [&] { EXPECT_EQ(drawers->openSide(), ui::DrawerSide::none); }},
        {"popover, Esc closes it",
         [&] {
             popover = new ui::Popover(window.widget());
             auto* content = new QLabel(QStringLiteral("价格标注"));
             content->resize(120, 40);
             popover->showContent(content, nav->top()->view());
             processUntilIdle();
         },
         [&] { press(Qt::Key_Escape); }, [&] { EXPECT_TRUE(!popover || popover->isDismissed()); }},
    };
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
