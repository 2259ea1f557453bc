#include "login/change_password_vc.h"

#include <QtCore/qcoreevent.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>

#include "db/db.h"
#include "intl/text.h"
#include "log/log.h"
#include "login/saved_accounts.h"
#include "model/env.h"
#include "net/api.h"
#include "net/http.h"
#include "net/response.h"
#include "shell/utils.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"

namespace fc {

namespace {
constexpr int kRowHeight = 50;

// Keeps a button at the right end of the bar's row whenever the row changes size.
class PinRight : public QObject {
public:
    explicit PinRight(QWidget* button) : QObject(button), button_(button) {
        button->parentWidget()->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) place();
        return false;
    }

private:
    void place() {
        QWidget* row = button_->parentWidget();
        const QSize size = button_->sizeHint();
        button_->setGeometry(row->width() - size.width() - 16, 0, size.width() + 8, row->height());
    }
    QWidget* button_;
};

void errorToast(const std::string& text) {
    ui::HUD::imageToast(text, ui::namedImage("i.hud.error"));
}
}  // namespace

bool passwordFollowsRule(std::string_view password) {
    // Letters are ASCII only; ICU's \d admits any Unicode decimal digit.
    static const Regex rule(R"(^(?=.*[a-z])(?=.*[A-Z])(?=.*\d)[a-zA-Z\d]{8,}$)");
    return rule.matches(password);
}

ChangePasswordVC::ChangePasswordVC() = default;
ChangePasswordVC::~ChangePasswordVC() = default;

void ChangePasswordVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNav();
    setupUI();
}

void ChangePasswordVC::setupNav() {
    setupNavView("修改密码");
    auto weak = weak_from_this();
    navView()->backAction = [weak] {
        if (auto self = std::static_pointer_cast<ChangePasswordVC>(weak.lock())) self->back();
    };
    submitButton_ = new QToolButton(navView()->contentView());
    submitButton_->setObjectName(QStringLiteral("submit"));
    submitButton_->setText(QString::fromUtf8("提交"));
    submitButton_->setAutoRaise(true);
    submitButton_->setFont(qtFont(ui::Font::system(16)));
    QPalette palette = submitButton_->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    submitButton_->setPalette(palette);
    submitButton_->show();
    new PinRight(submitButton_);
    QObject::connect(submitButton_, &QToolButton::clicked, submitButton_, [weak] {
        if (auto self = std::static_pointer_cast<ChangePasswordVC>(weak.lock())) self->submit();
    });
}

PaddingTextField* ChangePasswordVC::makeInputRow(const char* placeholder) {
    auto* row = makeView<BaseView>(content_.data());
    row->setLayerBorderWidth(1);
    row->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    auto* field = new PaddingTextField();
    field->setParent(row);
    field->setPlaceholderText(QString::fromUtf8(placeholder));
    field->setPlaceholderColor("c.secondary");
    setTextColor(field, "c.main");
    field->setEchoMode(QLineEdit::Password);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    return field;
}

void ChangePasswordVC::setupUI() {
    auto* scroll = new BaseScrollView(view());
    scroll_ = scroll;
    content_ = new QWidget();
    scroll->setWidget(content_);
    scroll->setWidgetResizable(false);
    tfPassword0_ = makeInputRow("原密码");
    tfPassword0_->setObjectName(QStringLiteral("tfPassword0"));
    tfPassword1_ = makeInputRow("新密码");
    tfPassword1_->setObjectName(QStringLiteral("tfPassword1"));
    tfPassword2_ = makeInputRow("确认新密码");
    tfPassword2_->setObjectName(QStringLiteral("tfPassword2"));
    scroll->show();
    viewDidLayoutSubviews();
}

void ChangePasswordVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    if (!scroll_) return;
    QWidget* root = view();
    const int top = static_cast<int>(std::lround(ui::safeAreaInsets().top)) + ui::navBarHeight;
    scroll_->setGeometry(0, top, root->width(), std::max(0, root->height() - top));
    const int w = root->width();
    const int bottomInset = static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
    content_->resize(w, std::max(scroll_->height(), 180 + kRowHeight + bottomInset));
    int y = 20;
    for (auto* field : {tfPassword0_.data(), tfPassword1_.data(), tfPassword2_.data()}) {
        QWidget* row = field->parentWidget();
        row->setGeometry(15, y, w - 30, kRowHeight);
        field->setGeometry(0, 0, row->width(), kRowHeight);
        y += 80;
    }
}

void ChangePasswordVC::back() {
    if (auto* nav = navigationController(); nav && nav->top() == this) {
        nav->pop(true);
    } else {
        dismiss(true);
    }
}

void ChangePasswordVC::submit() {
    auto toast = [](const char* text) { ui::HUD::toast(text, ui::ToastPosition::center, 2.0); };
    // Passwords are taken exactly as typed.
    const std::string oldPassword = str(tfPassword0_->text());
    const std::string newPassword = str(tfPassword1_->text());
    const std::string repeated = str(tfPassword2_->text());
    if (oldPassword.empty()) return toast("请输入原密码");
    if (newPassword.empty()) return toast("请输入新密码");
    if (!passwordFollowsRule(newPassword)) {
        return errorToast("密码格式错误，应包含大小写字母及数字，长度不得小于8位！");
    }
    if (repeated.empty()) return toast("请再次输入新密码");
    if (repeated != newPassword) return errorToast("两次输入密码不一致");

    boost::json::object body{{"oldPassword", oldPassword}, {"password", newPassword}};
    ui::HUD::showLoading("", "");
    auto weak = weak_from_this();
    Http::requestAPI(API::changePwd, HttpMethod::post, std::move(body), ParameterEncoding::json,
                     true, [weak](HttpResponse response) {
                         auto self = std::static_pointer_cast<ChangePasswordVC>(weak.lock());
                         if (!self) return;
                         auto envelope = decodeResponse<EmptyModel>(response);
                         if (!envelope) {
                             errorToast(envelope.error().description());
                         } else if (envelope->errorCode != 0) {
                             errorToast(envelope->message);
                         } else {
                             self->showChangedAlert();
                         }
                     });
}

void ChangePasswordVC::showChangedAlert() {
    ui::HUD::hideAll();
    // The remembered password is the old one now: it must not be offered again.
    if (auto account = Env::account()) {
        (void)SavedAccounts::forgetPassword(account->company, account->username, DB::shared());
    }
    auto weak = weak_from_this();
    auto alert =
        ui::AlertController::confirm(QString::fromUtf8("安全提醒"),
                                     QString::fromUtf8("你的账号已修改成功，建议退出程序重新登录"),
                                     QString::fromUtf8("确定"), false, [weak] {
                                         if (!weak.lock()) return;
                                         Utils::setNeedsRelogin(true);
                                         Utils::logout();
                                         Utils::presentLogin();
                                     });
    ui::AlertController::present(std::move(alert), view());
}

}  // namespace fc
