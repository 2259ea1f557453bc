#include "shell/base_nav_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qicon.h>

#include "shell/nav_view_background_behavior.h"
#include "ui/named_image.h"

namespace fc {

namespace {

constexpr int kButtonSize = 44;
constexpr int kBackIconSize = 24;
constexpr qreal kIconScale = 3.0;

}  // namespace

BaseNavView::BaseNavView(QWidget* parent) : BaseView(parent) {}

BaseNavView::~BaseNavView() = default;

void BaseNavView::setupUI() {
    ui::setBackground(this, ui::DynamicColor::named("c.nav2"));
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("contentView"));
    btnLeft_ = new QToolButton(contentView_);
    btnLeft_->setObjectName(QStringLiteral("btnLeft"));
    btnLeft_->setAutoRaise(true);
    // The bar's buttons look as on a dark bar in both themes, so the arrow is white.
    btnLeft_->setIconSize(QSize(kBackIconSize, kBackIconSize));
    btnLeft_->setIcon(
        QIcon(ui::templatePixmap("i.nav.back", btnLeft_->iconSize(), Qt::white, kIconScale)));
    btnLeft_->setAccessibleName(QStringLiteral("i.nav.back"));
    btnLeft_->setGeometry(0, 0, kButtonSize, kButtonSize);
    QObject::connect(btnLeft_, &QToolButton::clicked, btnLeft_, [this] { goBack(); });
    bottomLine_ = new ui::Hairline(this);
    bottomLine_->setObjectName(QStringLiteral("bottomLine"));
    bottomLine_->setColor(ui::DynamicColor::named("c.nav.line2"));
    // Made after the back button and before the controls of the subclasses: the tint lies over
    // the back button and under the titles and buttons.
    backgroundBehavior_ = std::make_unique<NavViewBackgroundBehavior>(contentView_);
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

}  // namespace fc
