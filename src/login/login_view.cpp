#include "login/login_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qapplication.h>

#include "login/image_captcha.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/input_view.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/layout_constants.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/screen.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

// The form's frame, in points.
constexpr int kSideInset = 24;      // left and right of every row
constexpr int kTopInset = 10;       // above the first field
constexpr int kFormRowHeight = 44;  // fields and the login button
constexpr int kFieldSpacing = 10;   // between two fields
constexpr int kButtonSpacing = 15;  // between the last field and the login button
constexpr int kLinksSpacing = 24;   // between the login button and the two links
constexpr int kCaptchaWidth = 85;   // the captcha picture at the right end of its field
constexpr int kIconSide = 20;       // the picker and remember icons

QPushButton* linkButton(const QString& title) {
    auto* b = new QPushButton(title);
    b->setFlat(true);
    b->setFont(qtFont(ui::Font::system(17)));
    ui::setTextColor(b, ui::DynamicColor::named("c.secondary"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A button at a field's right end, worked by a tap: Tab walks the form's fields and passes it by.
QToolButton* iconButton(const char* name) {
    auto* b = new QToolButton();
    b->setObjectName(QString::fromUtf8(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setIconSize(QSize(kIconSide, kIconSide));
    return b;
}

// The login button: its grey with rounded corners, the title over it.
class LoginButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::namedQColor("c.btn.gray"));
        painter.drawRoundedRect(QRectF(rect()), ui::buttonCornerRadius, ui::buttonCornerRadius);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The drop-down at the right end of the user-name field: it shows only its arrow and, as a field
// of its own, brings up its keyboard (the saved-account picker) when a tap gives it the focus.
class DropDownField : public QLineEdit {
public:
    // As large as the form's other right-end buttons, so the icons line up.
    explicit DropDownField(QSize size) : size_(size) {
        setObjectName(QStringLiteral("accountDropDown"));
        setReadOnly(true);
        setFrame(false);
        setFocusPolicy(Qt::ClickFocus);
        setContextMenuPolicy(Qt::NoContextMenu);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QRect icon(0, 0, kIconSide, kIconSide);
        icon.moveCenter(rect().center());
        ui::namedImage("i.arrow.down").paint(&painter, icon);
    }

private:
    QSize size_;
};

void centreToast(const Toasts& toasts, const std::string& text) {
    toasts.toast(text, ui::ToastPosition::center, 2.0);
}

}  // namespace

// Hands the picked row to the form.
class LoginView::PickerDelegate : public PickerViewKeyboardBehaviorDelegate {
public:
    explicit PickerDelegate(LoginView& form) : form_(form) {}
    void didSelectItem(PickerViewKeyboardBehavior&, const PickerRow& item) override {
        if (const auto* account = std::get_if<AccountModel>(&item)) form_.accountPicked(*account);
    }

private:
    LoginView& form_;
};

LoginView::LoginView(AppContext& context, QWidget* parent)
    : BaseView(parent),
      context_(context),
      model_(LoginServices::of(context)),
      captchaChanged_(
          ui::connectWhileAlive(this, model_.captchaChanged, [this] { showCaptcha(); })) {}

LoginView::~LoginView() {
    *alive_ = false;
}

void LoginView::setAccountModel(std::shared_ptr<AccountModel> account) {
    model_.setAccount(std::move(account));
}

void LoginView::setupUI() {
    BaseView::setupUI();

    auto makeField = [this](const char* name, const char* title) {
        auto* f = new LoginTextField();
        f->setObjectName(QString::fromUtf8(name));
        f->setLeftText(QString::fromUtf8(title));
        f->installEventFilter(this);
        return f;
    };
    tfCompany_ = makeField("tfCompany", "开户公司");
    // The broker is changed only through the picker button.
    tfCompany_->setReadOnly(true);
    tfCompany_->setFocusPolicy(Qt::NoFocus);
    btnCompany_ = iconButton("btnCompany");
    btnCompany_->setIcon(ui::namedImage("i.tf.search"));
    tfCompany_->setRightView(btnCompany_);
    QObject::connect(btnCompany_, &QToolButton::clicked, this, [this] { selectCompany(); });

    tfUsername_ = makeField("tfUsername", "用户名");
    tfPassword_ = makeField("tfPassword", "密码");
    tfPassword_->setEchoMode(QLineEdit::Password);
    btnRemember_ = iconButton("btnRemember");
    tfPassword_->setRightView(btnRemember_);
    QObject::connect(btnRemember_, &QToolButton::clicked, this, [this] {
        model_.setRemember(!model_.fields().remember);
        showRemember();
    });

    tfCaptcha_ = makeField("tfCaptcha", "图形验证");
    ivCaptcha_ = new QLabel();
    ivCaptcha_->setObjectName(QStringLiteral("ivCaptcha"));
    ivCaptcha_->setScaledContents(true);
    ivCaptcha_->setAutoFillBackground(true);
    ui::setBackground(ivCaptcha_, ui::DynamicColor::named("c.btn.gray"));
    ivCaptcha_->installEventFilter(this);
    tfCaptcha_->setRightCover(ivCaptcha_, kCaptchaWidth);

    // What is typed goes to the model as it is typed.
    QObject::connect(tfUsername_, &QLineEdit::textChanged, this,
                     [this](const QString& text) { model_.setUsername(str(text)); });
    QObject::connect(tfPassword_, &QLineEdit::textChanged, this,
                     [this](const QString& text) { model_.setPassword(str(text)); });
    QObject::connect(tfCaptcha_, &QLineEdit::textChanged, this,
                     [this](const QString& text) { model_.setCaptchaCode(str(text)); });

    btnLogin_ = new LoginButton(QString::fromUtf8("登录交易"));
    btnLogin_->setObjectName(QStringLiteral("btnLogin"));
    btnLogin_->setFlat(true);
    btnLogin_->setFont(qtFont(ui::Font::system(17, ui::Font::Weight::medium)));
    ui::setTextColor(btnLogin_, ui::DynamicColor::named("c.main"));
    QObject::connect(btnLogin_, &QPushButton::clicked, this, [this] { login(true); });
    // Enter ends the editing and submits the form as the login button does.
    ui::answerKeys(this, {.enter = [this] {
                       if (QWidget* focused = QApplication::focusWidget();
                           focused != nullptr && isAncestorOf(focused)) {
                           focused->clearFocus();
                       }
                       login(true);
                   }});

    btnRegister_ = linkButton(QString::fromUtf8("新用户注册"));
    QObject::connect(btnRegister_, &QPushButton::clicked, this, [this] {
        if (auto owner = delegate.lock()) owner->openRegister();
    });
    btnForgot_ = linkButton(QString::fromUtf8("忘记密码?"));
    QObject::connect(btnForgot_, &QPushButton::clicked, this, [this] {
        if (auto owner = delegate.lock()) owner->showForgotPassword();
    });

    auto column = ui::Column(
        this, {.margins = {kSideInset, kTopInset, kSideInset, 0}, .spacing = kFieldSpacing});
    for (LoginTextField* field :
         {tfCompany_.data(), tfUsername_.data(), tfPassword_.data(), tfCaptcha_.data()}) {
        column.add(field, {.height = kFormRowHeight});
    }
    column.addSpacing(kButtonSpacing - kFieldSpacing);
    column.add(btnLogin_, {.height = kFormRowHeight});
    column.addSpacing(kLinksSpacing - kFieldSpacing);
    auto links = column.row();
    links.add(btnRegister_, {.alignment = Qt::AlignVCenter});
    links.addStretch();
    links.add(btnForgot_, {.alignment = Qt::AlignVCenter});
    column.addStretch();

    model_.load();
    setupAccountPicker();
    showFields();
    requestCaptcha();
}

void LoginView::setupAccountPicker() {
    const auto& accounts = model_.pickableAccounts();
    if (accounts.empty()) return;
    accountDropDown_ = new DropDownField(btnRemember_->sizeHint());
    accountDropDown_->installEventFilter(this);
    tfUsername_->setRightView(accountDropDown_);
    accountsKeyboard_ = PickerViewKeyboard::createAccountPicker(ui::safeAreaInsets().bottom);
    accountsKeyboard_->ds.assign(accounts.begin(), accounts.end());
    accountsKeyboard_->reloadAllComponents();
    keyboardBehavior_ =
        KeyboardBehavior::make<PickerViewKeyboardBehavior>(accountDropDown_, accountsKeyboard_);
    pickerDelegate_ = std::make_shared<PickerDelegate>(*this);
    keyboardBehavior_->delegate = pickerDelegate_;
}

void LoginView::showFields() {
    const LoginModel::Fields& fields = model_.fields();
    // A field is written only when it differs, so the cursor of one being typed in stays.
    auto show = [](LoginTextField* field, const std::string& text) {
        const QString shown = qs(text);
        if (field->text() != shown) field->setText(shown);
    };
    show(tfCompany_, fields.company);
    show(tfUsername_, fields.username);
    show(tfPassword_, fields.password);
    showRemember();
}

void LoginView::showRemember() {
    const bool selected = model_.fields().remember;
    btnRemember_->setProperty("selected", selected);
    btnRemember_->setIcon(ui::namedImage(selected ? "i.check.1" : "i.check.0"));
}

void LoginView::showCaptcha() {
    if (!ivCaptcha_) return;
    auto picture = model_.captcha() ? captchaPicture(*model_.captcha()) : std::nullopt;
    if (picture) {
        ivCaptcha_->setPixmap(QPixmap::fromImage(*picture));
    } else {
        ivCaptcha_->clear();
    }
}

void LoginView::setAccount(const AccountModel& account) {
    runSetup();
    model_.showAccount(account);
    showFields();
}

void LoginView::selectCompany() {
    auto owner = delegate.lock();
    ui::Screen* presenter = owner ? owner->pickerPresenter() : nullptr;
    if (!presenter) return;
    context_.router().present(
        *presenter,
        routes::SelectCompany{[this, alive = std::weak_ptr<bool>(alive_)](const CompanyModel& c) {
            if (auto a = alive.lock(); a && *a) companySelected(c);
        }});
}

void LoginView::companySelected(const CompanyModel& company) {
    runSetup();
    model_.chooseBroker(company);
    showFields();
}

void LoginView::accountPicked(const AccountModel& account) {
    runSetup();
    model_.pickAccount(account);
    showFields();
    // The pick is made: the picker goes down and the form shows whole.
    if (accountDropDown_) ui::resignFirstResponder(accountDropDown_);
}

void LoginView::login(bool fromLoginButton) {
    if (auto problem = model_.check(fromLoginButton))
        return centreToast(context_.toasts(), *problem);
    context_.toasts().showLoading("", "");
    (void)model_.login(fromLoginButton, [this](std::optional<std::string> failure) {
        finished(std::move(failure));
    });
}

void LoginView::ownerLogin(const AccountModel& account) {
    runSetup();
    auto problem = model_.ownerLogin(
        account, [this](std::optional<std::string> failure) { finished(std::move(failure)); });
    showFields();
    if (problem) return centreToast(context_.toasts(), *problem);
    context_.toasts().showLoading("", "");
}

void LoginView::finished(std::optional<std::string> failure) {
    Toasts& toasts = context_.toasts();
    if (failure) {
        toasts.hideLoading("");
        return centreToast(toasts, *failure);
    }
    // The owner closes the login screen, which may take this view with it.
    if (auto owner = delegate.lock()) owner->loginFinished();
    toasts.hideLoading("");
}

bool LoginView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ivCaptcha_ && event->type() == QEvent::MouseButtonRelease) {
        requestCaptcha();
        return true;
    }
    if (watched == accountDropDown_ && accountsKeyboard_) {
        // While the picker is up the user-name field is the one being edited; it opens on the
        // current account's row.
        if (event->type() == QEvent::FocusIn) {
            tfUsername_->setTheme_borderColor(ui::DynamicColor::named("c.light"));
            if (auto row = model_.pickedIndex())
                accountsKeyboard_->picker()->selectRow(static_cast<int>(*row));
        } else if (event->type() == QEvent::FocusOut) {
            tfUsername_->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
        }
    }
    LoginTextField* field = nullptr;
    for (LoginTextField* f :
         {tfCompany_.data(), tfUsername_.data(), tfPassword_.data(), tfCaptcha_.data()}) {
        if (f && f == watched) field = f;
    }
    if (field) {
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

}  // namespace fc
