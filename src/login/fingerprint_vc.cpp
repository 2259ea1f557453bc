/*
 * Logs a remembered user in after an owner check, with a typed password as the way round it. The
 * constructor takes one account or none, viewDidLoad builds the views and selects it, and the
 * first appearance starts the check when a password is remembered. fingerprintLogin decides
 * between the password form, the password alert and the owner check. The alert and the check both
 * end in loginWith, which hands a copy of the account to the login action; the screen does not log
 * in by itself. The account bar opens and closes its list through tapAction.
 */
#include "login/fingerprint_vc.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlineedit.h>

#include "login/login_vc.h"
#include "login/login_widgets.h"
#include "login/saved_accounts.h"
#include "platform/secret_store.h"
#include "shell/login_gate.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"

namespace fc {

namespace {

// The screen's frame, in points.
constexpr int kPickerSide = 25;        // left and right of the account bar
constexpr int kPickerTop = 70;         // above the account bar
constexpr int kBarHeight = 64;         // the account bar
constexpr int kAccountRowHeight = 44;  // a row of the open list
constexpr int kFingerprintSide = 80;   // the owner-check button, its top at half the height
constexpr int kCaptionSpacing = 5;     // between the button and its caption

// A row of the account list: broker name at the left, user name at the right.
class LoggedAccountCell : public BaseView {
public:
    explicit LoggedAccountCell(QWidget* parent = nullptr) : BaseView(parent) {}

    void setModel(const AccountModel& model) {
        // The labels are made in setupUI, so the setup has to come before their texts are set.
        runSetup();
        lblL_->setText(qs(model.company));
        lblR_->setText(qs(model.username));
    }

protected:
    void setupUI() override {
        BaseView::setupUI();
        ui::setBackground(this, ui::DynamicColor::named("c.bg.right"));
        lblL_ = new QLabel();
        lblR_ = new QLabel();
        lblR_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QLabel* l : {lblL_.data(), lblR_.data()}) {
            l->setFont(qtFont(ui::Font::system(15)));
            ui::setTextColor(l, ui::DynamicColor::named("c.main"));
        }
        auto row = ui::Row(this, {.margins = {16, 0, 16, 0}});
        // Equal stretch gives both labels half of the row, so a long broker name does not push the
        // user name out.
        row.add(lblL_, {.stretch = 1});
        row.add(lblR_, {.stretch = 1});
    }

private:
    QPointer<QLabel> lblL_;
    QPointer<QLabel> lblR_;
};

}  // namespace

// Runs the screen's tap action when a press on the account bar ends there.
class FingerprintVC::TapFilter : public QObject {
public:
    TapFilter(QObject* parent, FingerprintVC& screen) : QObject(parent), screen_(screen) {}
    // Acts on the release and consumes it, so the bar does not handle it a second time; other
    // events go on to the bar untouched.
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

FingerprintVC::FingerprintVC(platform::SecretStore& secrets, const LoginGate& logins,
                             std::optional<AccountModel> account, FingerprintActions actions)
    : secrets_(secrets), logins_(logins), actions_(std::move(actions)) {
    // Without an account the list stays empty, which fingerprintLogin later answers by switching
    // to the password form.
    if (account) accounts_.push_back(std::move(*account));
}

FingerprintVC::~FingerprintVC() {
    // An alert left open would be of no use: its login action finds the weak pointer to the screen
    // empty and returns.
    if (alert_) alert_->close();
}

// Gives null as soon as the alert is hidden, even while alert_ still points to it.
ui::AlertController* FingerprintVC::passwordAlert() const {
    return alert_ && alert_->isVisible() ? alert_.data() : nullptr;
}

void FingerprintVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // The labels have to exist before updateAccountLabels writes to them, so the views are built
    // first.
    setupUI();
    if (!accounts_.empty()) {
        selectedIndex_ = 0;
        updateAccountLabels();
    }
}

void FingerprintVC::setupUI() {
    QWidget* content = contentView();
    // The owner-check button and its caption, from half the height down.
    QWidget* ownerCheck = makeOwnerCheck();
    ownerCheck->setParent(content);
    // The top edge sits at half the height: in an area of 400 by 600 the group starts at y 300 and
    // is 400 wide, as high as its own size hint.
    ui::followContainer(ownerCheck, content, [ownerCheck](QSize area) {
        return QRect(0, area.height() / 2, area.width(), ownerCheck->sizeHint().height());
    });
    btnPassword_ = new QPushButton(QString::fromUtf8(" 使用密码登录"), content);
    btnPassword_->setObjectName(QStringLiteral("btnPasswordLogin"));
    btnPassword_->setFlat(true);
    btnPassword_->setIcon(ui::namedImage("i.login.password"));
    ui::setTextColor(btnPassword_, ui::DynamicColor::named("c.btn.blue"));
    QObject::connect(btnPassword_, &QPushButton::clicked, btnPassword_,
                     [this] { switchToPasscodeLogin(); });
    placeAtBottomCentre(btnPassword_, content);

    // The account bar with its list, in front: the open list covers the buttons.
    picker_ = makeAccountPicker();
    picker_->setParent(content);
    ui::followContainer(picker_, content, [this](QSize area) { return pickerFrame(area); });
    picker_->raise();
    // Qt hides a widget when setParent gives it a new parent, so the group and the picker have to
    // be shown explicitly.
    for (QWidget* w : {ownerCheck, static_cast<QWidget*>(btnPassword_), picker_.data()}) w->show();
}

QWidget* FingerprintVC::makeOwnerCheck() {
    auto* group = new QWidget();
    btnFingerprint_ = new QPushButton();
    btnFingerprint_->setObjectName(QStringLiteral("btnFingerprintLogin"));
    btnFingerprint_->setFlat(true);
    btnFingerprint_->setIcon(ui::namedImage("i.fingerprint"));
    btnFingerprint_->setIconSize(QSize(kFingerprintSide, kFingerprintSide));
    QObject::connect(btnFingerprint_, &QPushButton::clicked, btnFingerprint_,
                     [this] { fingerprintLogin(); });
    caption_ = new QLabel(QString::fromUtf8("点击进行指纹登录"));
    caption_->setFont(qtFont(ui::Font::system(14)));
    ui::setTextColor(caption_, ui::DynamicColor::named("c.secondary"));
    auto column = ui::Column(group);
    column.add(
        btnFingerprint_,
        {.width = kFingerprintSide, .height = kFingerprintSide, .alignment = Qt::AlignHCenter});
    column.addSpacing(kCaptionSpacing);
    column.add(caption_, {.alignment = Qt::AlignHCenter});
    return group;
}

// Builds the bar and, below it, the list, which starts hidden. The caller places the whole through
// pickerFrame, so the trailing stretch takes whatever height is left over.
QWidget* FingerprintVC::makeAccountPicker() {
    auto* picker = new QWidget();
    picker->setObjectName(QStringLiteral("accountPicker"));

    topView_ = new QWidget();
    topView_->setObjectName(QStringLiteral("accountBar"));
    topView_->setAutoFillBackground(true);
    ui::setBackground(topView_, ui::DynamicColor::named("c.bg.left"));
    // The filter is a child of the bar and goes with it; it refers to the screen directly.
    topView_->installEventFilter(new TapFilter(topView_, *this));
    lbl1_ = new QLabel();
    lbl2_ = new QLabel();
    for (QLabel* l : {lbl1_.data(), lbl2_.data()}) {
        l->setFont(qtFont(ui::Font::system(17)));
        ui::setTextColor(l, ui::DynamicColor::named("c.main"));
        // Lets a click on the text fall through to the bar, where TapFilter waits for it; the
        // arrow is set up the same way.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    arrowImageView_ = new QLabel();
    arrowImageView_->setAlignment(Qt::AlignCenter);
    arrowImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrowImageView_->setPixmap(ui::namedPixmap("i.arrow.down", QSize(16, 16), 3.0));
    // Records which arrow is shown, as a pixmap does not carry its name. updateAccountList has to
    // change both together.
    arrowImageView_->setProperty("imageName", QStringLiteral("i.arrow.down"));
    auto bar = ui::Row(topView_);
    auto names = bar.column({.margins = {10, 8, 1, 0}, .spacing = 5}, 1);
    names.add(lbl1_, {.height = 22});
    names.add(lbl2_, {.height = 22});
    names.addStretch();
    bar.add(arrowImageView_, {.width = kBarHeight, .height = kBarHeight});

    tableView_ = new AccountListView();
    tableView_->setObjectName(QStringLiteral("accountList"));
    // Escape closes an open list. The flag is checked because tapAction toggles, so with the list
    // closed the key would open it.
    ui::answerKeys(tableView_, {.enter = ui::ignoreKey, .escape = [this] {
                                    if (showAllAccounts_) tapAction();
                                }});
    auto rows = ui::Column(tableView_);
    // The rows are built once from accounts_, which the constructor has already filled; a later
    // change to accounts_ would not appear here.
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        auto* cell = makeView<LoggedAccountCell>(tableView_.data());
        cell->setModel(accounts_[i]);
        ui::setBackground(
            cell, ui::DynamicColor::named(static_cast<int>(i) == selectedIndex_ ? "c.light"
                                                                                : "c.bg.right"));
        rows.add(cell, {.height = kAccountRowHeight});
    }
    // An empty list is still one row high.
    tableView_->setFixedHeight(kAccountRowHeight *
                               std::max<int>(1, static_cast<int>(accounts_.size())));
    tableView_->hide();

    auto column = ui::Column(picker);
    column.add(topView_, {.height = kBarHeight});
    column.add(tableView_);
    column.addStretch();
    return picker;
}

// The closed picker is 64 high, with one account open 64 + 44 = 108. An area 375 wide leaves 375 -
// 2 * 25 = 325 for it, and one narrower than 50 gives a width of 0, not a negative one. The list's
// height can be read while it is hidden, since it is fixed.
QRect FingerprintVC::pickerFrame(QSize area) const {
    const int height = kBarHeight + (showAllAccounts_ ? tableView_->height() : 0);
    return QRect(kPickerSide, kPickerTop, std::max(0, area.width() - 2 * kPickerSide), height);
}

void FingerprintVC::updateAccountLabels() {
    // Guards the index into accounts_; with no valid selection the labels keep their texts.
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
    // Before the view is loaded the arrow, the list and the picker do not exist. tapAction has
    // flipped the flag by then all the same.
    if (!isViewLoaded()) return;
    const char* arrow = showAllAccounts_ ? "i.arrow.up" : "i.arrow.down";
    arrowImageView_->setPixmap(ui::namedPixmap(arrow, QSize(16, 16), 3.0));
    arrowImageView_->setProperty("imageName", QString::fromUtf8(arrow));
    tableView_->setVisible(showAllAccounts_);
    // Opening the list leaves the container's size as it was, so the new frame is set here, from
    // the same function that follows the container.
    picker_->setGeometry(pickerFrame(contentView()->size()));
}

void FingerprintVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    // The check starts by itself on the first appearance alone, so coming back to the screen does
    // not prompt again. An account without a password waits for the button.
    if (appearOnce_) return;
    appearOnce_ = true;
    if (!accounts_.empty() && accounts_.front().hasPassword()) fingerprintLogin();
}

void FingerprintVC::fingerprintLogin() {
    // Without a saved account there is nobody to log in: the password form takes over, saying so.
    if (accounts_.empty()) {
        if (actions_.tell) actions_.tell(kNoSavedAccount);
        return switchToPasscodeLogin();
    }
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(accounts_.size())) return;
    // A copy, because the callback below may run after this call has returned.
    const AccountModel account = accounts_[static_cast<std::size_t>(selectedIndex_)];
    if (!account.hasPassword()) {
        askPassword(account);
        return;
    }
    auto weak = std::weak_ptr<ui::Screen>(shared_from_this());
    // The screen is held weakly during the check, so it can be closed meanwhile and the answer is
    // then dropped. The second callback is empty: a check that ends there leaves the screen as it
    // is, with both buttons still usable.
    logins_.authenticateOwner(
        [weak, account] {
            auto self = std::static_pointer_cast<FingerprintVC>(weak.lock());
            if (!self) return;
            // Only now, with the owner confirmed, is the remembered password opened.
            AccountModel opened = account;
            // A password already present in the account is used directly; otherwise the stored one
            // is opened through the secret store.
            if (!opened.password)
                opened.password = SavedAccounts::openPassword(opened, self->secrets_);
            if (!opened.password) {
                // It no longer opens (the key is gone): the password is asked again.
                opened.storedPassword.reset();
                // The alert gets the copy without its stored password. accounts_ is unchanged, so
                // another press of the button goes through the whole check again.
                self->askPassword(opened);
                return;
            }
            self->loginWith(opened);
        },
        [](std::optional<std::error_code>) {});
}

void FingerprintVC::loginWith(const AccountModel& account) {
    if (actions_.login) actions_.login(account);
}

void FingerprintVC::askPassword(const AccountModel& account) {
    auto weak = std::weak_ptr<ui::Screen>(shared_from_this());
    // The alert's actions are passed in before its text field exists, so they share this holder,
    // which is filled once the field is made. The QPointer inside turns null if the field is
    // deleted first.
    auto field = std::make_shared<QPointer<QLineEdit>>();
    // Titles, styles and actions are matched by position: the first button cancels and has no
    // action, the second logs in.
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
             // Strips a copy just for the test: a blank, a tab and a blank come out empty and end
             // here, while " ab " passes and is sent with both blanks.
             stripped.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
             if (stripped.isEmpty()) return;
             auto self = std::static_pointer_cast<FingerprintVC>(weak.lock());
             if (!self) return;
             // The typed password goes into this copy alone, so accounts_ does not hold it
             // afterwards.
             AccountModel copy = account;
             copy.password = str(text);
             self->loginWith(copy);
         }});
    QLineEdit* edit = alert->addTextField(QString::fromUtf8("登录密码"), true);
    edit->setObjectName(QStringLiteral("alertPassword"));
    *field = edit;
    // The alert is moved away here, so the field had to be added before. What present returns is
    // kept for passwordAlert and for the destructor.
    alert_ = ui::AlertController::present(std::move(alert), view());
    edit->setFocus();
}

void FingerprintVC::switchToPasscodeLogin() {
    // With no action set the press does nothing; the screen does not close itself here.
    if (actions_.usePassword) actions_.usePassword();
}

}  // namespace fc
