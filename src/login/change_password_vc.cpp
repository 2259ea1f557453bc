/*
 * Shows the password form and carries the outcome of a change to the user. viewDidLoad builds the
 * bar before the form, because the form's key handling needs the submit button. Edits go straight
 * from the fields into the model, so submit passes no texts. A failed check comes back at once
 * from the model, the server's answer later through the callback, and both kinds of failure end in
 * showNotice. Success opens an alert whose button ends the session and brings up the login.
 */
#include "login/change_password_vc.h"

#include <QtCore/qcoreevent.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>

#include "model/env.h"
#include "shell/app_context.h"
#include "shell/login_gate.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/key_answers.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"

namespace fc {

namespace {

// The form's frame, in points.
constexpr int kInputHeight = 50;   // a password row
constexpr int kInputSpacing = 30;  // between two rows
constexpr int kInputSide = 15;     // left and right of the rows
constexpr int kInputTop = 20;      // above the first row
// The form scrolls once the screen is lower than this, plus the bottom safe-area inset.
constexpr int kFormMinimumHeight = 180 + kInputHeight;

// Keeps a button at the right end of the bar's row whenever the row changes size.
class PinRight : public QObject {
public:
    // The button must already have its parent, since that is the row being watched. Being a child
    // of the button, the filter is deleted with it. The first placing is done here, without
    // waiting for a resize.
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
        // In a row 400 wide, a button with a hint of 40 starts at 344 and is 48 wide, so it ends 8
        // short of the right edge.
        button_->setGeometry(row->width() - size.width() - 16, 0, size.width() + 8, row->height());
    }
    QWidget* button_;
};

void showNotice(const Toasts& toasts, const ChangePasswordModel::Notice& notice) {
    if (notice.isError) {
        toasts.imageToast(notice.text, ui::namedImage("i.hud.error"));
    } else {
        toasts.toast(notice.text, ui::ToastPosition::center, 2.0);
    }
}

}  // namespace

ChangePasswordVC::ChangePasswordVC(AppContext& context)
    : context_(context), model_(context.env(), context.db()) {}
ChangePasswordVC::~ChangePasswordVC() = default;

void ChangePasswordVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNav();
    setupUI();
}

void ChangePasswordVC::setupNav() {
    setupNavView("修改密码");
    auto weak = weak_from_this();
    // The action holds the screen weakly: a strong pointer kept in the screen's own bar would keep
    // the screen alive.
    navView()->backAction = [weak] {
        if (auto self = std::static_pointer_cast<ChangePasswordVC>(weak.lock())) self->back();
    };
    submitButton_ = new QToolButton(navView()->contentView());
    submitButton_->setObjectName(QStringLiteral("submit"));
    submitButton_->setText(QString::fromUtf8("提交"));
    submitButton_->setAutoRaise(true);
    submitButton_->setFont(qtFont(ui::Font::system(16)));
    ui::setTextColor(submitButton_, QColor(Qt::white));
    submitButton_->show();
    new PinRight(submitButton_);
    QObject::connect(submitButton_, &QToolButton::clicked, submitButton_, [weak] {
        if (auto self = std::static_pointer_cast<ChangePasswordVC>(weak.lock())) self->submit();
    });
}

// Builds one bordered row with a password field in it and returns the field. forward is the
// model's setter that receives the text after each edit, which lets the three rows share this
// code.
PaddingTextField* ChangePasswordVC::makeInputRow(
    const char* placeholder, void (ChangePasswordModel::*forward)(std::string)) {
    auto* row = makeView<BaseView>();
    row->setLayerBorderWidth(1);
    row->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    auto* field = new PaddingTextField();
    field->setPlaceholderText(QString::fromUtf8(placeholder));
    ui::setPlaceholderColor(field, ui::DynamicColor::named("c.secondary"));
    ui::setTextColor(field, ui::DynamicColor::named("c.main"));
    field->setEchoMode(QLineEdit::Password);
    QPalette palette = field->palette();
    // Base is the colour a line edit fills its text area with; transparent lets the row behind it
    // show.
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    // Puts the field inside the row; setupUI later gets the row back through the field's
    // parentWidget().
    ui::Column(row).add(field);
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [this, forward](const QString& text) { (model_.*forward)(str(text)); });
    return field;
}

void ChangePasswordVC::setupUI() {
    auto* scroll = new BaseScrollView();
    auto* content = new QWidget();
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    // The rows take 20 + 3 * 50 + 2 * 30 = 230, exactly kFormMinimumHeight, so at the lowest
    // height they still fit and the safe-area inset stays free below them.
    content->setMinimumHeight(kFormMinimumHeight +
                              static_cast<int>(std::lround(ui::safeAreaInsets().bottom)));
    ui::Column(contentView()).add(scroll, {.stretch = 1});

    tfPassword0_ = makeInputRow("原密码", &ChangePasswordModel::setOldPassword);
    tfPassword0_->setObjectName(QStringLiteral("tfPassword0"));
    tfPassword1_ = makeInputRow("新密码", &ChangePasswordModel::setNewPassword);
    tfPassword1_->setObjectName(QStringLiteral("tfPassword1"));
    tfPassword2_ = makeInputRow("确认新密码", &ChangePasswordModel::setRepeated);
    tfPassword2_->setObjectName(QStringLiteral("tfPassword2"));
    auto column = ui::Column(
        content, {.margins = {kInputSide, kInputTop, kInputSide, 0}, .spacing = kInputSpacing});
    for (auto* field : {tfPassword0_.data(), tfPassword1_.data(), tfPassword2_.data()}) {
        column.add(field->parentWidget(), {.height = kInputHeight});
    }
    column.addStretch();
    // Enter in any field submits, as "提交" does.
    ui::answerKeysWith(view(), submitButton_);
}

void ChangePasswordVC::back() {
    // Pops only when this screen is on top of its stack, so that no other screen is taken off; in
    // other cases it is dismissed.
    if (auto* nav = navigationController(); nav && nav->top() == this) {
        nav->pop(true);
    } else {
        dismiss(true);
    }
}

void ChangePasswordVC::submit() {
    auto weak = weak_from_this();
    auto problem = model_.submit([weak](std::optional<ChangePasswordModel::Notice> failure) {
        auto self = std::static_pointer_cast<ChangePasswordVC>(weak.lock());
        if (!self) return;
        if (failure) return showNotice(self->context_.toasts(), *failure);
        self->showChangedAlert();
    });
    // A returned problem means nothing was sent and no answer will come, so the loading sign must
    // not be put up.
    if (problem) return showNotice(context_.toasts(), *problem);
    context_.toasts().showLoading("", "");
}

void ChangePasswordVC::showChangedAlert() {
    context_.toasts().hideAll();
    auto weak = weak_from_this();
    auto alert = ui::AlertController::confirm(
        qs(ChangePasswordModel::kChangedTitle), qs(ChangePasswordModel::kChangedMessage),
        QString::fromUtf8("确定"), false, [weak, &context = context_] {
            // The lock only asks whether the screen still exists; the work needs just the context.
            // The session is ended before the login is presented.
            if (!weak.lock()) return;
            ChangePasswordModel::endSession(context.shell(), context.session());
            context.logins().presentLogin();
        });
    ui::AlertController::present(std::move(alert), view());
}

}  // namespace fc
