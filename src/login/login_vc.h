#pragma once

// The login screen: the password form, or the device-owner login when it is switched on in the
// system settings; the message of a forced logout and the clock warning when it appears.

#include <QtCore/qpointer.h>
#include <QtWidgets/qpushbutton.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/app_clock.h"
#include "login/login_view.h"
#include "shell/base_vc.h"

namespace fc {

class AppContext;

class FingerprintVC;

enum class LoginMode { password, fingerprint };

class LoginVC : public BaseVC, public LoginViewDelegate {
public:
    explicit LoginVC(AppContext& context);
    ~LoginVC() override;

    // Runs after a successful login, once the screen has closed.
    std::function<void()> loginSuccess;

    LoginMode loginMode() const { return loginMode_; }
    void setLoginMode(LoginMode mode);

    virtual LoginView* passLoginView();
    virtual QWidget* fingerprintContainer();
    // The device-owner child, made on first use with the form's current account.
    std::shared_ptr<FingerprintVC> fingerprintVC();
    const std::shared_ptr<FingerprintVC>& currentFingerprintVC() const { return fingerprintVC_; }
    QPushButton* btnFingerprint() const { return btnFingerprint_; }

    // Logs in with `account` and its password, without captcha (the device-owner login).
    virtual void login(const AccountModel& account);
    void switchToFingerprintLogin() { setLoginMode(LoginMode::fingerprint); }

    // LoginViewDelegate
    ui::Screen* pickerPresenter() override { return this; }
    void openRegister() override;
    void showForgotPassword() override;
    void loginFinished() override;

    // Warns (three toasts) from `delay` seconds on when the device clock and the server clock
    // are more than a minute apart.
    void checkClock(double delaySeconds);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void applyMode(LoginMode previous);

    LoginMode loginMode_ = LoginMode::password;
    AppContext& context_;
    QPointer<LoginView> passLoginView_;
    QPointer<QWidget> fingerprintContainer_;
    QPointer<QPushButton> btnFingerprint_;
    std::shared_ptr<FingerprintVC> fingerprintVC_;
};

// The switch between the password and the device-owner login sits this far above the bottom
// safe-area inset, in points.
inline constexpr int kSwitchButtonBottom = 50;

// Keeps `button` (a child of `container`) at its natural size, centred, kSwitchButtonBottom
// above the bottom of `container` and its safe-area inset, in front of its siblings.
void placeAtBottomCentre(QWidget* button, QWidget* container);

// True when two readings of now, the device's and the server's, are more than 60 s apart.
bool clocksDisagree(TimePoint device, TimePoint server);

// The device's own clock as the clock check reads it; tests replace it.
extern std::function<TimePoint()> deviceClock;

}  // namespace fc
