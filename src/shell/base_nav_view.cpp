#include "shell/base_nav_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qicon.h>

#include "ui/named_image.h"

namespace fc {

namespace {

constexpr int kButtonSize = 44;
constexpr int kButtonInset = 8;
constexpr int kBackIconSize = 24;
constexpr qreal kIconScale = 3.0;

}  // namespace

BaseNavView::BaseNavView(QWidget* parent) : BaseView(parent) {}

void BaseNavView::setupUI() {
    ui::setBackground(this, ui::DynamicColor::named("c.nav2"));
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("contentView"));
    btnLeft_ = new QToolButton(contentView_);
    btnLeft_->setObjectName(QStringLiteral("btnLeft"));
    btnLeft_->setAutoRaise(true);
    // The bar is dark in both themes, so the arrow is white.
    btnLeft_->setIconSize(QSize(kBackIconSize, kBackIconSize));
    btnLeft_->setIcon(
        QIcon(ui::templatePixmap("i.nav.back", btnLeft_->iconSize(), Qt::white, kIconScale)));
    btnLeft_->setAccessibleName(QStringLiteral("i.nav.back"));
    QObject::connect(btnLeft_, &QToolButton::clicked, btnLeft_, [this] { goBack(); });
    bottomLine_ = new ui::Hairline(this);
    bottomLine_->setColor(ui::DynamicColor::named("c.nav.line2"));
}

void BaseNavView::resizeEvent(QResizeEvent* event) {
    BaseView::resizeEvent(event);
    if (contentView_ == nullptr) return;
    contentView_->setGeometry(0, height() - contentHeight, width(), contentHeight);
    btnLeft_->setGeometry(0, 0, kButtonSize, kButtonSize);
    bottomLine_->setGeometry(0, height() - 1, width(), 1);
    bottomLine_->raise();
}

void BaseNavView::goBack() {
    if (backAction) {
        auto action = backAction;  // the action may replace itself
        action();
    }
}

void TitleNavView::setupUI() {
    BaseNavView::setupUI();
    titleLabel_ = new QLabel(contentView());
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont font = titleLabel_->font();
    font.setPointSizeF(20);
    titleLabel_->setFont(font);
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    titleLabel_->setPalette(palette);
    if (title_) titleLabel_->setText(QString::fromStdString(*title_));
}

void TitleNavView::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    runSetup();
    titleLabel_->setText(title_ ? QString::fromStdString(*title_) : QString());
}

void TitleNavView::resizeEvent(QResizeEvent* event) {
    BaseNavView::resizeEvent(event);
    if (titleLabel_ == nullptr) return;
    // Centred on the row, clear of the back button on both sides.
    titleLabel_->setGeometry(kButtonSize, 0, std::max(0, width() - 2 * kButtonSize), contentHeight);
}

NavButton::NavButton(NavButtonType type, QWidget* parent) : QToolButton(parent), type_(type) {
    const auto name =
        QString::fromUtf8(imageName(type).data(), static_cast<qsizetype>(imageName(type).size()));
    setObjectName(name);
    setAccessibleName(name);
    setAutoRaise(true);
}

void BtnsNavView::setButtons(const std::vector<NavButtonType>& types) {
    runSetup();
    for (auto& b : buttons_) delete b.data();
    buttons_.clear();
    for (NavButtonType type : types) {
        auto* button = new NavButton(type, contentView());
        QObject::connect(button, &QToolButton::clicked, button,
                         [this, button] { handleTap(*button); });
        button->show();
        buttons_.emplace_back(button);
    }
    layoutButtons();
}

void BtnsNavView::resizeEvent(QResizeEvent* event) {
    BaseNavView::resizeEvent(event);
    layoutButtons();
}

void BtnsNavView::layoutButtons() {
    int right = width() - kButtonInset;
    for (auto& button : buttons_) {
        if (button == nullptr) continue;
        right -= kButtonSize;
        button->setGeometry(right, 0, kButtonSize, kButtonSize);
    }
}

void BtnsNavView::handleTap(NavButton& button) {
    if (auto d = delegate.lock()) d->didTapNavButton(button);
}

}  // namespace fc
