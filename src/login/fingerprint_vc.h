#pragma once

// The device-owner login: the account the login form holds, logged in after the system confirmed
// the device owner; without a remembered password the password is asked once and remembered.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "model/user_info.h"
#include "shell/base_vc.h"

namespace ui {
class AlertController;
}

namespace platform {
class SecretStore;
}  // namespace platform

namespace fc {

class LoginGate;

// The device-owner login, shown inside the login screen. It hands the account to log in with, or
// the wish to type a password instead, to the screen that shows it.
struct FingerprintActions {
    std::function<void(const AccountModel&)> login;
    std::function<void()> usePassword;
    // Shows a short message to the person.
    std::function<void(std::string_view)> tell;
};

// The saved-account list that drops down under the account bar. While it is open Esc closes it,
// as a tap on the bar does, and Enter chooses nothing.
class AccountListView : public QWidget {
public:
    explicit AccountListView(QWidget* parent = nullptr) : QWidget(parent) {}
};

class FingerprintVC : public BaseVC {
public:
    // A remembered password is opened with `secrets` once `logins` confirmed the owner.
    FingerprintVC(platform::SecretStore& secrets, const LoginGate& logins,
                  std::optional<AccountModel> account, FingerprintActions actions);
    ~FingerprintVC() override;

    // Told when the fingerprint button finds no saved account to log in with.
    static constexpr std::string_view kNoSavedAccount = "没有已保存的账号，请使用密码登录";

    const std::vector<AccountModel>& accounts() const { return accounts_; }
    int selectedIndex() const { return selectedIndex_; }
    bool showAllAccounts() const { return showAllAccounts_; }

    // The login step: the owner check for an account with a remembered password, else the
    // password question; without an account, the password form (kNoSavedAccount told).
    virtual void fingerprintLogin();
    void switchToPasscodeLogin();
    // A tap on the account bar: opens or closes the list.
    void tapAction();

    QWidget* topView() const { return topView_; }
    QWidget* tableView() const { return tableView_; }
    QLabel* arrowImageView() const { return arrowImageView_; }
    QLabel* lbl1() const { return lbl1_; }
    QLabel* lbl2() const { return lbl2_; }
    QPushButton* fingerprintButton() const { return btnFingerprint_; }
    // The password question while it is shown.
    ui::AlertController* passwordAlert() const;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    class TapFilter;
    void setupUI();
    QWidget* makeAccountPicker();
    QWidget* makeOwnerCheck();
    QRect pickerFrame(QSize area) const;
    void updateAccountLabels();
    void updateAccountList();
    void loginWith(const AccountModel& account);
    platform::SecretStore& secrets_;
    const LoginGate& logins_;
    FingerprintActions actions_;
    void askPassword(const AccountModel& account);

    std::vector<AccountModel> accounts_;
    int selectedIndex_ = 0;
    bool showAllAccounts_ = false;
    bool appearOnce_ = false;

    QPointer<QWidget> picker_;
    QPointer<QWidget> topView_;
    QPointer<QLabel> arrowImageView_;
    QPointer<QWidget> tableView_;
    QPointer<QLabel> lbl1_;
    QPointer<QLabel> lbl2_;
    QPointer<QPushButton> btnFingerprint_;
    QPointer<QLabel> caption_;
    QPointer<QPushButton> btnPassword_;
    QPointer<ui::AlertController> alert_;
};

}  // namespace fc
