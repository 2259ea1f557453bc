#pragma once

// The password login form: broker, user name, password with its remember mark, the image
// captcha, and the login request.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qtoolbutton.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "login/image_captcha.h"
#include "login/login_widgets.h"
#include "model/app_config.h"
#include "model/user_info.h"
#include "shell/base_view.h"

namespace ui {
class Screen;
}

namespace fc {

// The owner of the form (the login screen).
class LoginViewDelegate {
public:
    virtual ~LoginViewDelegate() = default;
    // The screen the broker picker is presented from.
    virtual ui::Screen* pickerPresenter() = 0;
    virtual void openRegister() = 0;
    virtual void showForgotPassword() = 0;
    // A login succeeded: close the owner and run what it was opened for.
    virtual void loginFinished() = 0;
};

class LoginView : public BaseView {
public:
    explicit LoginView(QWidget* parent = nullptr);
    ~LoginView() override;

    std::weak_ptr<LoginViewDelegate> delegate;

    // The current account; every change is published as Env's account.
    const std::shared_ptr<AccountModel>& accountModel() const { return accountModel_; }
    void setAccountModel(std::shared_ptr<AccountModel> account);

    // Fills the fields from `account`.
    virtual void setAccount(const AccountModel& account);
    // Presents the broker picker.
    virtual void selectCompany();
    // The picker's answer.
    void companySelected(const CompanyModel& company);
    // Asks the current broker for a new captcha.
    virtual void requestCaptcha();
    // Checks the fields and sends the login. Only a login from the login button needs and sends
    // the captcha.
    virtual void login(bool fromLoginButton);

    const std::vector<AccountModel>& accounts() const { return accounts_; }
    const std::optional<ImageCaptcha>& imageCaptcha() const { return imageCaptcha_; }

    LoginTextField* tfCompany() const { return tfCompany_; }
    LoginTextField* tfUsername() const { return tfUsername_; }
    LoginTextField* tfPassword() const { return tfPassword_; }
    LoginTextField* tfCaptcha() const { return tfCaptcha_; }
    QLabel* ivCaptcha() const { return ivCaptcha_; }
    QToolButton* btnRemember() const { return btnRemember_; }
    QPushButton* btnLogin() const { return btnLogin_; }

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void captchaReceived(std::optional<ImageCaptcha> captcha);
    void setRemember(bool selected);
    void relayout();

    std::shared_ptr<AccountModel> accountModel_;
    std::vector<AccountModel> accounts_;
    std::optional<ImageCaptcha> imageCaptcha_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QPointer<QWidget> container_;
    QPointer<LoginTextField> tfCompany_;
    QPointer<LoginTextField> tfUsername_;
    QPointer<LoginTextField> tfPassword_;
    QPointer<LoginTextField> tfCaptcha_;
    QPointer<QLabel> ivCaptcha_;
    QPointer<QToolButton> btnCompany_;
    QPointer<QToolButton> btnRemember_;
    QPointer<QPushButton> btnLogin_;
    QPointer<QPushButton> btnRegister_;
    QPointer<QPushButton> btnForgot_;
};

// True when biometric (device-owner) login is switched on in the system settings.
bool ownerLoginEnabled();

// Seconds since 2001-01-01 00:00:00 UTC of the server-corrected now.
double referenceSecondsNow();

}  // namespace fc
