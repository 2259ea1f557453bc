#pragma once

// The password login form: broker, user name, password with its remember mark, the image
// captcha, and the login button. It shows a LoginModel and hands it what is typed and tapped.
// With saved accounts to pick, a drop-down at the right end of the user-name field brings up the
// picker of them.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qtoolbutton.h>

#include <memory>
#include <optional>
#include <vector>

#include "keyboards/picker_view_keyboard.h"
#include "login/login_model.h"
#include "login/login_widgets.h"
#include "shell/base_view.h"

namespace ui {
class Screen;
}

namespace fc {

class AppContext;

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
    explicit LoginView(AppContext& context, QWidget* parent = nullptr);
    ~LoginView() override;

    std::weak_ptr<LoginViewDelegate> delegate;

    LoginModel& model() { return model_; }

    // The current account; every change is published as Env's account.
    const std::shared_ptr<AccountModel>& accountModel() const { return model_.account(); }
    void setAccountModel(std::shared_ptr<AccountModel> account);

    // Fills the fields from `account`.
    void setAccount(const AccountModel& account);
    // Presents the broker picker.
    void selectCompany();
    // The picker's answer.
    void companySelected(const CompanyModel& company);
    // The saved-account picker's answer: a copy of `account` becomes the current account.
    void accountPicked(const AccountModel& account);
    // Asks the current broker for a new captcha.
    void requestCaptcha() { model_.requestCaptcha(); }
    // Checks the fields and sends the login. Only a login from the login button needs and sends
    // the captcha.
    void login(bool fromLoginButton);
    // The device-owner login of `account`, with its password in clear.
    void ownerLogin(const AccountModel& account);

    const std::vector<AccountModel>& accounts() const { return model_.savedAccounts(); }
    const std::optional<ImageCaptcha>& imageCaptcha() const { return model_.captcha(); }

    LoginTextField* tfCompany() const { return tfCompany_; }
    LoginTextField* tfUsername() const { return tfUsername_; }
    LoginTextField* tfPassword() const { return tfPassword_; }
    LoginTextField* tfCaptcha() const { return tfCaptcha_; }
    QLabel* ivCaptcha() const { return ivCaptcha_; }
    QToolButton* btnRemember() const { return btnRemember_; }
    QPushButton* btnLogin() const { return btnLogin_; }
    // The drop-down of the saved accounts and their picker; nullptr when there is none to pick.
    QLineEdit* accountDropDown() const { return accountDropDown_; }
    PickerViewKeyboard* accountsKeyboard() const { return accountsKeyboard_; }

protected:
    void setupUI() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class PickerDelegate;

    void setupAccountPicker();
    void showFields();
    void showCaptcha();
    void showRemember();
    void finished(std::optional<std::string> failure);

    AppContext& context_;
    LoginModel model_;
    Connection captchaChanged_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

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
    QPointer<QLineEdit> accountDropDown_;
    QPointer<PickerViewKeyboard> accountsKeyboard_;
    std::shared_ptr<PickerViewKeyboardBehavior> keyboardBehavior_;
    std::shared_ptr<PickerDelegate> pickerDelegate_;
};

}  // namespace fc
