/*
 * Runs the login screen, which switches between the password form and the device-owner login laid
 * over it. The form is set up once and stays underneath; the device-owner login is a child screen,
 * made on demand from the form's account and dropped when the password mode returns. The account
 * it confirms goes back to the form, so both modes log in through the same view. On appearing, the
 * screen shows a pending logout reason and warns of a wrong device clock; after a login it closes
 * itself and then runs the caller's callback.
 */
#include "login/login_vc.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>

#include "base/app_info.h"
#include "login/fingerprint_vc.h"
#include "model/env.h"
#include "net/time_server.h"
#include "platform/main_loop.h"
#include "platform/secret_store.h"
#include "platform/system_services.h"
#include "platform/timer.h"
#include "shell/app_context.h"
#include "shell/login_gate.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/hud.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"

namespace fc {

// checkClock reads the device time through this variable, so assigning another function changes
// what the check compares.
std::function<TimePoint()> deviceClock = [] { return std::chrono::system_clock::now(); };

namespace {

// Runs `work` after `delay` on the app clock, whatever becomes of the screen that asked. The
// timers wait here until they fire.
void after(platform::MainLoop& loop, double delaySeconds, std::function<void()> work) {
    // Allocated once and not destroyed at exit. It is used without a lock, so calls and timer
    // callbacks must stay on one thread.
    static auto* pending = new std::map<std::uint64_t, std::unique_ptr<platform::Timer>>();
    static std::uint64_t next = 0;
    const std::uint64_t id = next++;
    // References into a std::map stay valid while other entries come and go, so `timer` is not
    // disturbed by further calls.
    auto& timer = (*pending)[id] = std::make_unique<platform::Timer>();
    const auto delay = std::chrono::duration_cast<platform::Clock::duration>(
        std::chrono::duration<double>(delaySeconds));
    timer->start(delay, [id, &loop, work = std::move(work)] {
        work();
        // The timer goes once its callback has returned.
        loop.post([id] { pending->erase(id); });
    });
}

}  // namespace

void placeAtBottomCentre(QWidget* button, QWidget* container) {
    // The position is worked out from the area's size: a button 120 wide in an area 400 wide
    // starts at x = (400 - 120) / 2 = 140. Its lower edge keeps kSwitchButtonBottom clear above
    // the safe area's bottom inset.
    ui::followContainer(button, container, [button](QSize area) {
        const QSize size = button->sizeHint();
        const int bottom = area.height() - kSwitchButtonBottom -
                           static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
        return QRect((area.width() - size.width()) / 2, bottom - size.height(), size.width(),
                     size.height());
    });
    button->raise();
}

bool clocksDisagree(TimePoint device, TimePoint server) {
    // Subtracts the earlier from the later, so the direction of the error does not matter. A gap
    // of exactly 60 seconds still counts as agreement.
    const auto difference = device > server ? device - server : server - device;
    return difference > std::chrono::seconds(60);
}

LoginVC::LoginVC(AppContext& context) : context_(context) {}

LoginVC::~LoginVC() {
    // Someone else may still hold the child, so it is detached while its parent exists.
    if (fingerprintVC_) fingerprintVC_->removeFromParent();
}

LoginView* LoginVC::passLoginView() {
    if (!passLoginView_) passLoginView_ = new LoginView(context_);
    return passLoginView_;
}

QWidget* LoginVC::fingerprintContainer() {
    // Made once and then only hidden or shown, unlike the child screen inside it.
    if (!fingerprintContainer_) {
        // Over the form, in the whole content area.
        QWidget* content = contentView();
        fingerprintContainer_ = new QWidget(content);
        fingerprintContainer_->setObjectName(QStringLiteral("fingerprintContainer"));
        ui::followContainerSize(fingerprintContainer_, content);
        fingerprintContainer_->show();
    }
    return fingerprintContainer_;
}

std::shared_ptr<FingerprintVC> LoginVC::fingerprintVC() {
    if (!fingerprintVC_) {
        // The saved account the form holds: one without a user name (a broker chosen before any
        // login) is none.
        std::optional<AccountModel> account;
        if (auto current = passLoginView()->accountModel();
            current && current->username.find_first_not_of(" \t") != std::string::npos)
            account = *current;
        // This screen owns the child, and the child owns these actions; a strong pointer in them
        // would form a cycle and keep both alive. After the screen has gone, the login and
        // password actions do nothing.
        auto weak = std::weak_ptr<ui::Screen>(shared_from_this());
        auto self = [weak] { return std::static_pointer_cast<LoginVC>(weak.lock()); };
        fingerprintVC_ = ui::Screen::make<FingerprintVC>(
            context_.secrets(), context_.logins(), std::move(account),
            FingerprintActions{.login =
                                   [self](const AccountModel& picked) {
                                       if (auto login = self()) login->login(picked);
                                   },
                               .usePassword =
                                   [self] {
                                       if (auto login = self())
                                           login->setLoginMode(LoginMode::password);
                                   },
                               .tell =
                                   [&toasts = context_.toasts()](std::string_view text) {
                                       toasts.toast(text, ui::ToastPosition::center, 2.0);
                                   }});
    }
    return fingerprintVC_;
}

void LoginVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("密码登录");
    // When a new login is required, the bar offers no way back.
    if (context_.shell().needsRelogin()) navView()->btnLeft()->hide();

    LoginView* form = passLoginView();
    form->delegate = std::static_pointer_cast<LoginVC>(shared_from_this());
    form->runSetup();
    ui::Column(contentView()).add(form, {.stretch = 1});

    const bool ownerLogin = ownerLoginEnabled(context_.db());
    // With the device-owner login off, btnFingerprint_ stays null, hence the tests for it
    // elsewhere.
    if (ownerLogin) {
        btnFingerprint_ = new QPushButton(QString::fromUtf8(" 使用指纹登录"), contentView());
        btnFingerprint_->setObjectName(QStringLiteral("btnFingerprint"));
        btnFingerprint_->setFlat(true);
        btnFingerprint_->setIcon(ui::namedImage("i.login.fingerprint"));
        ui::setTextColor(btnFingerprint_, ui::DynamicColor::named("c.btn.blue"));
        QObject::connect(btnFingerprint_, &QPushButton::clicked, btnFingerprint_,
                         [this] { switchToFingerprintLogin(); });
        placeAtBottomCentre(btnFingerprint_, contentView());
    }
    // Comes last because the fingerprint mode reads the form's account and raises the button, both
    // of which must be in place.
    setLoginMode(ownerLogin ? LoginMode::fingerprint : LoginMode::password);
}

void LoginVC::setLoginMode(LoginMode mode) {
    const LoginMode previous = loginMode_;
    loginMode_ = mode;
    applyMode(previous);
}

void LoginVC::applyMode(LoginMode previous) {
    if (btnFingerprint_) btnFingerprint_->setVisible(loginMode_ != LoginMode::fingerprint);
    // Asking for the mode already shown changes nothing, except when the fingerprint mode has no
    // child yet: then the child is still built below.
    if (loginMode_ == previous && (loginMode_ == LoginMode::password || fingerprintVC_)) return;
    if (loginMode_ == LoginMode::password) {
        navView()->setTitle("密码登录");
        if (fingerprintVC_) {
            // The child is told first, then its view leaves the container, and then the child
            // leaves its parent. The view is touched only if it was loaded.
            fingerprintVC_->willMoveToParent(nullptr);
            if (fingerprintVC_->isViewLoaded()) fingerprintVC_->view()->setParent(nullptr);
            fingerprintVC_->removeFromParent();
        }
        if (fingerprintContainer_) fingerprintContainer_->hide();
        // The child may be the one asking (its button's tap): it goes once that has returned.
        context_.loop().post([old = std::move(fingerprintVC_)] {});
        // The move above left fingerprintVC_ empty, so the next switch to the fingerprint mode
        // builds a new child from the account the form holds by then.
        return;
    }
    navView()->setTitle("指纹登录");
    QWidget* container = fingerprintContainer();
    container->show();
    container->raise();
    auto child = fingerprintVC();
    // The child joins its parent before its view is asked for, and is told that the move is
    // complete only once the view is in place.
    addChild(child);
    QWidget* childView = child->view();
    childView->setParent(container);
    ui::followContainerSize(childView, container);
    childView->show();
    child->didMoveToParent(this);
    if (btnFingerprint_) btnFingerprint_->raise();
}

void LoginVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    if (auto reason = context_.env().logoutReason()) {
        // Cleared as soon as it is read, so the reason is not shown again the next time the screen
        // appears.
        context_.env().setLogoutReason(std::nullopt);
        context_.toasts().toastInTurn(*reason, ui::ToastPosition::lower, 2.0);
        // Waits for the 2 seconds of the reason's toast: warnings then start at 2.0, 4.1 and 6.2
        // seconds, instead of at 0, 2.1 and 4.2.
        checkClock(2.0);
    } else {
        checkClock(0.0);
    }
}

void LoginVC::checkClock(double delaySeconds) {
    // Two instants are compared: the device's zone and its text forms play no part.
    if (!clocksDisagree(deviceClock(), context_.clock().now())) return;
    const std::string message =
        AppInfo::displayName() + "：检测到本地时间与服务器时间不同步，请在设置中校准本地时间。";
    for (double offset : {0.0, 2.1, 4.2}) {
        // The message and the toasts are captured by value and not through `this`, because the
        // screen may be gone when the timer fires.
        after(context_.loop(), delaySeconds + offset, [message, toasts = context_.toasts()] {
            toasts.toastInTurn(message, ui::ToastPosition::lower, 2.0);
        });
    }
}

void LoginVC::login(const AccountModel& account) {
    passLoginView()->ownerLogin(account);
}

void LoginVC::openRegister() {
    auto account = context_.env().account();
    // Uses the account published to the session, thus the broker now chosen in the form. Without
    // an account, servers or links the tap does nothing.
    if (!account || !account->config || !account->config->links) return;
    const auto& links = *account->config->links;
    auto it = links.find("register");
    if (it == links.end()) return;
    // Only a web address leaves the app.
    if (!platform::isOpenableUrl(it->second)) return;
    context_.system().openUrl(it->second);
}

void LoginVC::showForgotPassword() {
    auto alert = ui::AlertController::alert(
        QString::fromUtf8("提示"), QString::fromUtf8("请联系管理员"), ui::AlertStyle::alert,
        {QString::fromUtf8("确定")}, {ui::AlertActionStyle::defaultStyle}, {nullptr});
    ui::AlertController::present(std::move(alert), view());
}

void LoginVC::loginFinished() {
    auto self = shared_from_this();  // closing may release the last other owner
    if (auto* nav = navigationController()) {
        // On top of the stack the screen is simply popped. Otherwise it is taken out from between
        // the others: [A, login, B] becomes [A, B], and B stays in front.
        if (nav->top() == this) {
            nav->pop(false);
        } else {
            auto& screens = nav->screens();
            std::vector<std::shared_ptr<ui::Screen>> rest;
            for (const auto& s : screens)
                if (s.get() != this) rest.push_back(s);
            nav->setScreens(std::move(rest), false);
        }
    } else if (presentingScreen()) {
        dismiss(true);
    }
    // Runs after the screen has left the stack, so the callback can open other screens without the
    // login among them.
    if (loginSuccess) {
        // A copy is called, so the callback may replace or clear loginSuccess without destroying
        // the function that is running.
        auto run = loginSuccess;
        run();
    }
}

}  // namespace fc
