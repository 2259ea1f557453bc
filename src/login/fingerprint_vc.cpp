#include "login/fingerprint_vc.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlineedit.h>

#include <cmath>

#include "login/login_vc.h"
#include "login/login_widgets.h"
#include "login/saved_accounts.h"
#include "shell/utils.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"

namespace fc {

namespace {
constexpr int kAccountRowHeight = 44;
}

// Runs the screen's tap action when a press on the account bar ends there.
class FingerprintVC::TapFilter : public QObject {
public:
    TapFilter(QObject* parent, FingerprintVC& screen) : QObject(parent), screen_(screen) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            screen_.tapAction();
            return true;
        }
        return false;
    }

private:
    FingerprintVC& screen_;
};

LoggedAccountCell::LoggedAccountCell(QWidget* parent) : BaseView(parent) {}

void LoggedAccountCell::setupUI() {
    BaseView::setupUI();
    ui::setBackground(this, ui::DynamicColor::named("c.bg.right"));
    lblL_ = new QLabel(this);
    lblR_ = new QLabel(this);
    lblR_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {lblL_.data(), lblR_.data()}) {
        l->setFont(qtFont(ui::Font::system(15)));
        ui::setTextColor(l, ui::DynamicColor::named("c.main"));
    }
}

void LoggedAccountCell::setModel(std::optional<AccountModel> model) {
    runSetup();
    model_ = std::move(model);
    lblL_->setText(model_ ? qs(model_->company) : QString());
    lblR_->setText(model_ ? qs(model_->username) : QString());
}

void LoggedAccountCell::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    if (!lblL_) return;
    lblL_->setGeometry(16, 0, width() / 2 - 16, height());
    lblR_->setGeometry(width() / 2, 0, width() / 2 - 16, height());
}

FingerprintVC::FingerprintVC(std::optional<AccountModel> account) {
    if (account) accounts_.push_back(std::move(*account));
}

FingerprintVC::~FingerprintVC() {
    if (alert_) alert_->close();
}

ui::AlertController* FingerprintVC::passwordAlert() const {
    return alert_ && alert_->isVisible() ? alert_.data() : nullptr;
}

void FingerprintVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupUI();
    if (!accounts_.empty()) {
        selectedIndex_ = 0;
        updateAccountLabels();
    }
}

void FingerprintVC::setupUI() {
    QWidget* root = view();
    tableView_ = new QWidget(root);
    tableView_->setObjectName(QStringLiteral("accountList"));
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        auto* cell = makeView<LoggedAccountCell>(tableView_);
        cell->setModel(accounts_[i]);
        ui::setBackground(
            cell, ui::DynamicColor::named(static_cast<int>(i) == selectedIndex_ ? "c.light"
                                                                                : "c.bg.right"));
        cells_.emplace_back(cell);
    }

    btnFingerprint_ = new QPushButton(root);
    btnFingerprint_->setObjectName(QStringLiteral("btnFingerprintLogin"));
    btnFingerprint_->setFlat(true);
    btnFingerprint_->setIcon(ui::namedImage("i.fingerprint"));
    btnFingerprint_->setIconSize(QSize(80, 80));
    QObject::connect(btnFingerprint_, &QPushButton::clicked, btnFingerprint_,
                     [this] { fingerprintLogin(); });
    caption_ = new QLabel(QString::fromUtf8("点击进行指纹登录"), root);
    caption_->setFont(qtFont(ui::Font::system(14)));
    ui::setTextColor(caption_, ui::DynamicColor::named("c.secondary"));
    btnPassword_ = new QPushButton(QString::fromUtf8(" 使用密码登录"), root);
    btnPassword_->setObjectName(QStringLiteral("btnPasswordLogin"));
    btnPassword_->setFlat(true);
    btnPassword_->setIcon(ui::namedImage("i.login.password"));
    ui::setTextColor(btnPassword_, ui::DynamicColor::named("c.btn.blue"));
    QObject::connect(btnPassword_, &QPushButton::clicked, btnPassword_,
                     [this] { switchToPasscodeLogin(); });

    topView_ = new QWidget(root);
    topView_->setObjectName(QStringLiteral("accountBar"));
    topView_->setAutoFillBackground(true);
    ui::setBackground(topView_, ui::DynamicColor::named("c.bg.left"));
    topView_->installEventFilter(new TapFilter(topView_, *this));
    lbl1_ = new QLabel(topView_);
    lbl2_ = new QLabel(topView_);
    for (QLabel* l : {lbl1_.data(), lbl2_.data()}) {
        l->setFont(qtFont(ui::Font::system(17)));
        ui::setTextColor(l, ui::DynamicColor::named("c.main"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    arrowImageView_ = new QLabel(topView_);
    arrowImageView_->setAlignment(Qt::AlignCenter);
    arrowImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrowImageView_->setPixmap(ui::namedPixmap("i.arrow.down", QSize(16, 16), 3.0));
    arrowImageView_->setProperty("imageName", QStringLiteral("i.arrow.down"));

    // The open list covers the buttons; the bar stays in front of the list.
    tableView_->raise();
    topView_->raise();
    tableView_->hide();
    viewDidLayoutSubviews();
}

void FingerprintVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    if (!topView_) return;
    QWidget* root = view();
    const int w = root->width();
    topView_->setGeometry(25, 70, std::max(0, w - 50), 64);
    lbl1_->setGeometry(10, 8, std::max(0, topView_->width() - 75), 22);
    lbl2_->setGeometry(10, 35, std::max(0, topView_->width() - 75), 22);
    arrowImageView_->setGeometry(topView_->width() - 64, 0, 64, 64);
    const int rows = std::max<int>(1, static_cast<int>(accounts_.size()));
    const int listTop = showAllAccounts_ ? topView_->geometry().bottom() + 1 : topView_->y();
    tableView_->setGeometry(topView_->x(), listTop, topView_->width(),
                            showAllAccounts_ ? kAccountRowHeight * rows : 0);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        cells_[i]->setGeometry(0, static_cast<int>(i) * kAccountRowHeight, tableView_->width(),
                               kAccountRowHeight);
    }
    const int centerY = root->height() / 2;
    btnFingerprint_->setGeometry((w - 80) / 2, centerY, 80, 80);
    const QSize caption = caption_->sizeHint();
    caption_->setGeometry((w - caption.width()) / 2, centerY + 85, caption.width(),
                          caption.height());
    const QSize pw = btnPassword_->sizeHint();
    const int bottom =
        root->height() - 50 - static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
    btnPassword_->setGeometry((w - pw.width()) / 2, bottom - pw.height(), pw.width(), pw.height());
}

void FingerprintVC::updateAccountLabels() {
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(accounts_.size())) return;
    const auto& account = accounts_[static_cast<std::size_t>(selectedIndex_)];
    lbl1_->setText(qs(account.company));
    lbl2_->setText(qs(account.username));
}

void FingerprintVC::tapAction() {
    showAllAccounts_ = !showAllAccounts_;
    updateAccountList();
}

void FingerprintVC::updateAccountList() {
    if (!isViewLoaded()) return;
    const char* arrow = showAllAccounts_ ? "i.arrow.up" : "i.arrow.down";
    arrowImageView_->setPixmap(ui::namedPixmap(arrow, QSize(16, 16), 3.0));
    arrowImageView_->setProperty("imageName", QString::fromUtf8(arrow));
    tableView_->setVisible(showAllAccounts_);
    viewDidLayoutSubviews();
}

void FingerprintVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    if (appearOnce_) return;
    appearOnce_ = true;
    if (!accounts_.empty() && accounts_.front().hasPassword()) fingerprintLogin();
}

void FingerprintVC::fingerprintLogin() {
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(accounts_.size())) return;
    const AccountModel account = accounts_[static_cast<std::size_t>(selectedIndex_)];
    if (!account.hasPassword()) {
        askPassword(account);
        return;
    }
    auto weak = std::weak_ptr<ui::Screen>(shared_from_this());
    Utils::authenticateOwner(
        [weak, account] {
            auto self = std::static_pointer_cast<FingerprintVC>(weak.lock());
            if (!self) return;
            // Only now, with the owner confirmed, is the remembered password opened.
            AccountModel opened = account;
            if (!opened.password) opened.password = SavedAccounts::openPassword(opened);
            if (!opened.password) {
                // It no longer opens (the key is gone): the password is asked again.
                opened.storedPassword.reset();
                self->askPassword(opened);
                return;
            }
            self->loginWith(opened);
        },
        [](std::optional<std::error_code>) {});
}

void FingerprintVC::loginWith(const AccountModel& account) {
    if (auto* login = dynamic_cast<LoginVC*>(parent())) login->login(account);
}

void FingerprintVC::askPassword(const AccountModel& account) {
    auto weak = std::weak_ptr<ui::Screen>(shared_from_this());
    auto field = std::make_shared<QPointer<QLineEdit>>();
    auto alert = ui::AlertController::alert(
        qs(account.company + " " + account.username),
        QString::fromUtf8("开启验证登录后，系统将自动保存登录密码"), ui::AlertStyle::alert,
        {QString::fromUtf8("取消"), QString::fromUtf8("登录")},
        {ui::AlertActionStyle::cancel, ui::AlertActionStyle::destructive},
        {nullptr, [weak, field, account] {
             if (!*field) return;
             const QString text = (*field)->text();
             // Blanks and tabs alone are no password; what was typed is sent as it is.
             QString stripped = text;
             stripped.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
             if (stripped.isEmpty()) return;
             auto self = std::static_pointer_cast<FingerprintVC>(weak.lock());
             if (!self) return;
             AccountModel copy = account;
             copy.password = str(text);
             self->loginWith(copy);
         }});
    QLineEdit* edit = alert->addTextField(QString::fromUtf8("登录密码"), true);
    edit->setObjectName(QStringLiteral("alertPassword"));
    *field = edit;
    alert_ = ui::AlertController::present(std::move(alert), view());
    edit->setFocus();
}

void FingerprintVC::switchToPasscodeLogin() {
    if (auto* login = dynamic_cast<LoginVC*>(parent())) login->setLoginMode(LoginMode::password);
}

}  // namespace fc
