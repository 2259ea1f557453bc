/*
 * Builds a bar with a centred title and a right button, and places both by hand. setTitle and
 * applyTransparentStyle go through runSetup first because they use the label at once.
 * placeControls runs after the setup, a new title and every resize, since no layout moves the
 * controls.
 */
#include "shell/title_nav_view.h"

#include <QtGui/qevent.h>

#include "ui/appearance.h"
#include "ui/dynamic_color.h"

namespace fc {

void TitleNavView::setupUI() {
    BaseNavView::setupUI();
    titleLabel_ = new QLabel(contentView());
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont font = titleLabel_->font();
    font.setPointSizeF(20);
    titleLabel_->setFont(font);
    ui::setTextColor(titleLabel_, QColor(Qt::white));
    // setTitle keeps the text before it runs the setup, so the label can already start with it.
    if (title_) titleLabel_->setText(QString::fromStdString(*title_));

    rightButton_ = new QToolButton(contentView());
    rightButton_->setObjectName(QStringLiteral("rightButton"));
    rightButton_->setAutoRaise(true);
    rightButton_->hide();
    // Drawn as on a dark bar: its title takes the dark variant of the main text colour.
    ui::setTextColor(rightButton_, ui::DynamicColor::named("c.main"), ui::Appearance::dark);
    QObject::connect(rightButton_, &QToolButton::clicked, rightButton_,
                     [this] { rightButtonAction(); });
    placeControls();
}

void TitleNavView::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    runSetup();
    titleLabel_->setText(title_ ? QString::fromStdString(*title_) : QString());
    placeControls();
}

void TitleNavView::applyTransparentStyle() {
    runSetup();
    btnLeft()->hide();
    ui::setBackground(this, std::nullopt);
    setAutoFillBackground(false);
    // Without the bar the title lies on the screen's background and follows the theme.
    ui::setTextColor(titleLabel_, ui::DynamicColor::named("c.main"));
    // Resolved to the dark variant here and passed on as a plain colour.
    bottomLine()->setColor(ui::DynamicColor(ui::namedQColor("c.nav.line2", ui::Appearance::dark)));
}

void TitleNavView::rightButtonAction() {
    if (rightAction) {
        // Runs a copy, so an action that replaces or clears rightAction does not destroy the
        // function being executed.
        auto action = rightAction;
        action();
    }
}

void TitleNavView::resizeEvent(QResizeEvent* event) {
    BaseNavView::resizeEvent(event);
    placeControls();
}

void TitleNavView::placeControls() {
    // A resize can come before setupUI has made the controls.
    if (titleLabel_ == nullptr) return;
    // Centred on the row, as wide as its text.
    const int row = contentView()->width();
    const int textWidth = titleLabel_->sizeHint().width();
    titleLabel_->setGeometry((row - textWidth) / 2, 0, textWidth, contentHeight);
    // In a row 375 wide the button starts at 375 - 8 - 44 = 323.
    rightButton_->setGeometry(row - rightButtonInset - rightButtonSize,
                              (contentHeight - rightButtonSize) / 2, rightButtonSize,
                              rightButtonSize);
}

}  // namespace fc
