#include "login/login_view.h"

#include <QtGui/qevent.h>

#include <chrono>

#include "db/db.h"
#include "log/log.h"
#include "login/saved_accounts.h"
#include "model/env.h"
#include "net/api.h"
#include "net/http.h"
#include "net/response.h"
#include "net/time_server.h"
#include "net/trade_log.h"
#include "net/trade_log_entries.h"
#include "shell/screen_factories.h"
#include "shell/utils.h"
#include "store/system_setting.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/named_image.h"
#include "ui/screen.h"

namespace fc {

namespace {

std::string trimmedText(const QString& text) {
    return str(text.trimmed());
}

// Env's copy of the current account: the same servers and names, never a password.
void publish(const std::shared_ptr<AccountModel>& account) {
    if (!account) {
        Env::setAccount(nullptr);
        return;
    }
    auto copy = std::make_shared<AccountModel>(*account);
    copy->password.reset();
    copy->storedPassword.reset();
    Env::setAccount(std::move(copy));
}

QPushButton* linkButton(const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFont(qtFont(ui::Font::system(17)));
    setTextColor(b, "c.secondary");
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

bool ownerLoginEnabled() {
    return SystemSetting::switchStateOf(SettingTitle::fingerprint, DB::shared()).value_or(0) == 1;
}

double referenceSecondsNow() {
    using namespace std::chrono;
    constexpr double kReferenceEpoch = 978307200.0;  // 2001-01-01 00:00:00 UTC
    const auto since1970 = duration<double>(TimeServer::shared().now().time_since_epoch());
    return since1970.count() - kReferenceEpoch;
}

LoginView::LoginView(QWidget* parent) : BaseView(parent) {}

LoginView::~LoginView() {
    *alive_ = false;
}

void LoginView::setAccountModel(std::shared_ptr<AccountModel> account) {
    accountModel_ = std::move(account);
    publish(accountModel_);
}

void LoginView::setupUI() {
    BaseView::setupUI();
    container_ = new QWidget(this);

    auto makeField = [this](const char* title) {
        auto* f = new LoginTextField();
        f->setParent(container_);
        f->setLeftText(QString::fromUtf8(title));
        f->installEventFilter(this);
        return f;
    };
    tfCompany_ = makeField("开户公司");
    tfCompany_->setObjectName(QStringLiteral("tfCompany"));
    // The broker is changed only through the picker button.
    tfCompany_->setReadOnly(true);
    tfCompany_->setFocusPolicy(Qt::NoFocus);
    btnCompany_ = new QToolButton();
    btnCompany_->setObjectName(QStringLiteral("btnCompany"));
    btnCompany_->setAutoRaise(true);
    btnCompany_->setIcon(ui::namedImage("i.tf.search"));
    btnCompany_->setIconSize(QSize(20, 20));
    tfCompany_->setRightView(btnCompany_);
    QObject::connect(btnCompany_, &QToolButton::clicked, this, [this] { selectCompany(); });

    tfUsername_ = makeField("用户名");
    tfUsername_->setObjectName(QStringLiteral("tfUsername"));
    tfPassword_ = makeField("密码");
    tfPassword_->setObjectName(QStringLiteral("tfPassword"));
    tfPassword_->setEchoMode(QLineEdit::Password);
    btnRemember_ = new QToolButton();
    btnRemember_->setObjectName(QStringLiteral("btnRemember"));
    btnRemember_->setAutoRaise(true);
    btnRemember_->setIconSize(QSize(20, 20));
    tfPassword_->setRightView(btnRemember_);
    setRemember(false);
    QObject::connect(btnRemember_, &QToolButton::clicked, this,
                     [this] { setRemember(!btnRemember_->property("selected").toBool()); });

    tfCaptcha_ = makeField("图形验证");
    tfCaptcha_->setObjectName(QStringLiteral("tfCaptcha"));
    ivCaptcha_ = new QLabel(container_);
    ivCaptcha_->setObjectName(QStringLiteral("ivCaptcha"));
    ivCaptcha_->setScaledContents(true);
    ivCaptcha_->setAutoFillBackground(true);
    ui::setBackground(ivCaptcha_, ui::DynamicColor::named("c.btn.gray"));
    ivCaptcha_->installEventFilter(this);

    btnLogin_ = new QPushButton(QString::fromUtf8("登录交易"), container_);
    btnLogin_->setObjectName(QStringLiteral("btnLogin"));
    btnLogin_->setFlat(true);
    btnLogin_->setAutoFillBackground(true);
    ui::setBackground(btnLogin_, ui::DynamicColor::named("c.btn.gray"));
    btnLogin_->setFont(qtFont(ui::Font::system(17, ui::Font::Weight::medium)));
    setTextColor(btnLogin_, "c.main");
    QObject::connect(btnLogin_, &QPushButton::clicked, this, [this] { login(true); });

    btnRegister_ = linkButton(QString::fromUtf8("新用户注册"), container_);
    QObject::connect(btnRegister_, &QPushButton::clicked, this, [this] {
        if (auto owner = delegate.lock()) owner->openRegister();
    });
    btnForgot_ = linkButton(QString::fromUtf8("忘记密码?"), container_);
    QObject::connect(btnForgot_, &QPushButton::clicked, this, [this] {
        if (auto owner = delegate.lock()) owner->showForgotPassword();
    });

    accounts_ = SavedAccounts::all(DB::shared());

    if (!accountModel_) {
        if (auto config = Env::currentConfig()) {
            auto account = std::make_shared<AccountModel>();
            account->config = *config;
            account->company = config->app.name;
            // The account that logged in last names the user, whatever its broker. Its remembered
            // password comes along only to its own broker: one broker's password never goes to
            // another broker's server.
            if (!accounts_.empty()) {
                const AccountModel& newest = accounts_.front();
                account->username = newest.username;
                if (newest.company == account->company) {
                    account->storedPassword = newest.storedPassword;
                }
            }
            setAccountModel(account);
            setAccount(*account);
        }
    }
    requestCaptcha();
    relayout();
}

void LoginView::setAccount(const AccountModel& account) {
    runSetup();
    tfCompany_->setText(qs(account.company));
    tfUsername_->setText(qs(account.username));
    // A remembered password is never shown: it stays sealed until the device owner is confirmed.
    if (ownerLoginEnabled()) {
        tfPassword_->clear();
    } else {
        tfPassword_->setText(qs(account.password.value_or("")));
    }
    setRemember((account.password && !account.password->empty()) ||
                account.storedPassword.has_value());
}

void LoginView::setRemember(bool selected) {
    btnRemember_->setProperty("selected", selected);
    btnRemember_->setIcon(ui::namedImage(selected ? "i.check.1" : "i.check.0"));
}

void LoginView::selectCompany() {
    auto& factory = ScreenFactories::shared().selectCompany;
    auto owner = delegate.lock();
    ui::Screen* presenter = owner ? owner->pickerPresenter() : nullptr;
    if (!factory) {
        Log::warn("[login] no broker picker is registered");
        return;
    }
    if (!presenter) return;
    auto picker = factory([this, alive = std::weak_ptr<bool>(alive_)](const CompanyModel& c) {
        if (auto a = alive.lock(); a && *a) companySelected(c);
    });
    if (picker) presenter->present(picker, true);
}

void LoginView::companySelected(const CompanyModel& company) {
    const std::string& name = company.config.app.name;
    if (accountModel_) {
        const bool sameBroker = accountModel_->company == name && accountModel_->config &&
                                accountModel_->config->app.restful == company.config.app.restful;
        accountModel_->config = company.config;
        accountModel_->company = name;
        if (!sameBroker) {
            // One broker's password never goes to another broker's server.
            accountModel_->password.reset();
            accountModel_->storedPassword.reset();
            if (auto saved = SavedAccounts::latestOf(name, DB::shared())) {
                accountModel_->username = saved->username;
                accountModel_->storedPassword = saved->storedPassword;
            }
        }
        publish(accountModel_);
    } else {
        auto account = std::make_shared<AccountModel>();
        account->config = company.config;
        account->company = name;
        if (auto saved = SavedAccounts::latestOf(name, DB::shared())) {
            account->username = saved->username;
            account->storedPassword = saved->storedPassword;
        }
        setAccountModel(account);
    }
    setAccount(*accountModel_);
    requestCaptcha();
}

void LoginView::requestCaptcha() {
    Http::requestAPI(API::captcha, HttpMethod::post, boost::json::object{}, ParameterEncoding::json,
                     false, [this, alive = std::weak_ptr<bool>(alive_)](HttpResponse response) {
                         auto a = alive.lock();
                         if (!a || !*a) return;
                         auto envelope = decodeResponse<ImageCaptcha>(response, false);
                         if (envelope && envelope->data) {
                             captchaReceived(std::move(envelope->data));
                         }
                     });
}

void LoginView::captchaReceived(std::optional<ImageCaptcha> captcha) {
    imageCaptcha_ = std::move(captcha);
    auto picture = imageCaptcha_->image();
    if (picture) {
        ivCaptcha_->setPixmap(QPixmap::fromImage(*picture));
    } else {
        ivCaptcha_->clear();
    }
}

void LoginView::login(bool fromLoginButton) {
    auto toast = [](const char* text) { ui::HUD::toast(text, ui::ToastPosition::center, 2.0); };
    if (!accountModel_) return toast("请选择开户公司");
    const std::string username = trimmedText(tfUsername_->text());
    if (username.empty()) return toast("请输入用户名");
    // The password is sent as typed; one of blanks only counts as empty.
    const std::string password = str(tfPassword_->text());
    if (tfPassword_->text().trimmed().isEmpty()) return toast("请输入密码");
    const std::string captchaText = trimmedText(tfCaptcha_->text());
    if (fromLoginButton && (!imageCaptcha_ || captchaText.empty())) {
        return toast("请输入图形验证码");
    }

    boost::json::object body{
        {"loginName", username}, {"loginSource", std::string(clientType)}, {"password", password}};
    if (fromLoginButton) {
        body["imageId"] = imageCaptcha_->imageId;
        body["imageCode"] = captchaText;
    }
    publish(accountModel_);
    const bool remember = btnRemember_->property("selected").toBool();
    trade_log::logLoginStart(username, TradeLog::shared());
    ui::HUD::showLoading("", "");

    auto account = accountModel_;
    Http::requestAPI(API::login, HttpMethod::post, std::move(body), ParameterEncoding::json, false,
                     [this, alive = std::weak_ptr<bool>(alive_), account, username, password,
                      remember, fromLoginButton](HttpResponse response) {
                         auto a = alive.lock();
                         if (!a || !*a) return;
                         // The answer holds the login token: it is not written to the log.
                         auto envelope = decodeResponse<UserInfo>(response, false);
                         if (!envelope) {
                             Log::error("[login] " + envelope.error().description());
                             ui::HUD::hideLoading("");
                             ui::HUD::toast("网络错误", ui::ToastPosition::center, 2.0);
                             return;
                         }
                         if (envelope->errorCode != 0) {
                             if (fromLoginButton) requestCaptcha();
                             ui::HUD::toast(envelope->message, ui::ToastPosition::center, 2.0);
                             return;
                         }
                         account->username = username;
                         account->password =
                             remember ? std::optional<std::string>(password) : std::nullopt;
                         account->logTime = referenceSecondsNow();
                         auto saved = SavedAccounts::save(*account, DB::shared());
                         account->storedPassword = saved ? *saved : std::nullopt;
                         publish(account);
                         std::shared_ptr<const UserInfo> user;
                         if (envelope->data)
                             user = std::make_shared<const UserInfo>(*envelope->data);
                         Utils::loginSucceeded(std::move(user));
                         if (auto owner = delegate.lock()) owner->loginFinished();
                         ui::HUD::hideLoading("");
                     });
}

bool LoginView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ivCaptcha_ && event->type() == QEvent::MouseButtonRelease) {
        requestCaptcha();
        return true;
    }
    if (auto* field = dynamic_cast<LoginTextField*>(watched)) {
        if (event->type() == QEvent::FocusIn && field != tfCompany_) {
            field->setTheme_borderColor(ui::DynamicColor::named("c.light"));
            if (field == tfUsername_) field->end(false);
        } else if (event->type() == QEvent::FocusOut) {
            field->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
        }
    }
    return BaseView::eventFilter(watched, event);
}

void LoginView::mouseReleaseEvent(QMouseEvent* event) {
    // A tap outside the fields ends editing.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    BaseView::mouseReleaseEvent(event);
}

void LoginView::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    relayout();
}

void LoginView::relayout() {
    if (!container_) return;
    container_->setGeometry(24, 10, std::max(0, width() - 48), std::max(0, height() - 30));
    const int w = container_->width();
    int y = 0;
    for (auto* f : {tfCompany_.data(), tfUsername_.data(), tfPassword_.data(), tfCaptcha_.data()}) {
        f->setGeometry(0, y, w, 44);
        y += 54;
    }
    const int captchaTop = tfCaptcha_->y();
    ivCaptcha_->setGeometry(w - 85, captchaTop, 85, 44);
    ivCaptcha_->raise();
    // The captcha text stays clear of the picture.
    tfCaptcha_->setTextMargins(tfCaptcha_->textMargins().left(), 0, 85 + 6, 0);
    btnLogin_->setGeometry(0, captchaTop + 44 + 15, w, 44);
    const int linksTop = btnLogin_->y() + 44 + 24;
    const QSize reg = btnRegister_->sizeHint();
    btnRegister_->setGeometry(0, linksTop, reg.width(), reg.height());
    const QSize forgot = btnForgot_->sizeHint();
    btnForgot_->setGeometry(w - forgot.width(), linksTop + (reg.height() - forgot.height()) / 2,
                            forgot.width(), forgot.height());
}

}  // namespace fc
