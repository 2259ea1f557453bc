#pragma once

// The password change of the logged-in user: old password, new password twice, checked against
// the password rule, then sent; a success ends the login.

#include <QtCore/qpointer.h>
#include <QtWidgets/qtoolbutton.h>

#include "login/change_password_model.h"
#include "login/login_widgets.h"
#include "shell/base_vc.h"

namespace fc {

class AppContext;

class ChangePasswordVC : public BaseVC {
public:
    explicit ChangePasswordVC(AppContext& context);
    ~ChangePasswordVC() override;

    PaddingTextField* tfPassword0() const { return tfPassword0_; }
    PaddingTextField* tfPassword1() const { return tfPassword1_; }
    PaddingTextField* tfPassword2() const { return tfPassword2_; }
    QToolButton* submitButton() const { return submitButton_; }

    void submit();
    void back();

protected:
    void viewDidLoad() override;
    virtual void setupNav();
    virtual void showChangedAlert();
    virtual void setupUI();

private:
    PaddingTextField* makeInputRow(const char* placeholder,
                                   void (ChangePasswordModel::*forward)(std::string));

    AppContext& context_;
    ChangePasswordModel model_;
    QPointer<PaddingTextField> tfPassword0_;
    QPointer<PaddingTextField> tfPassword1_;
    QPointer<PaddingTextField> tfPassword2_;
    QPointer<QToolButton> submitButton_;
};

}  // namespace fc
