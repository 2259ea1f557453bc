/*
 * Builds one label that fills the badge and derives its round shape and its font size from the
 * badge's width. The label exists only once setupUI has run, so setBadgeNumber runs the setup
 * first.
 */
#include "shell/badge_view.h"

#include <QLabel>
#include <algorithm>
#include <string>

namespace fc {

BadgeView::BadgeView(QWidget* parent) : BaseView(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BadgeView::setupUI() {
    lblBadge_ = new QLabel(this);
    lblBadge_->setObjectName("lblBadge");
    lblBadge_->setAlignment(Qt::AlignCenter);
    QFont font = lblBadge_->font();
    font.setPixelSize(14);
    lblBadge_->setFont(font);
    lblBadge_->setGeometry(rect());
    // The null event asks only for placing and styling, without the base class's handling.
    resizeEvent(nullptr);
}

void BadgeView::setBadgeNumber(int n) {
    runSetup();
    lblBadge_->setText(QString::number(std::min(n, 99)));
    // Shrink the text to fit the circle.
    QFont font = lblBadge_->font();
    // Starts from full size each time, so a short number after a long one grows back.
    font.setPixelSize(14);
    const int room = std::max(1, width() - 4);
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(lblBadge_->text()) > room) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    lblBadge_->setFont(font);
}

void BadgeView::resizeEvent(QResizeEvent* event) {
    if (event) BaseView::resizeEvent(event);
    if (!lblBadge_) return;
    lblBadge_->setGeometry(rect());
    // A 20-pixel square gets radius 10, a full circle.
    const int radius = width() / 2;
    lblBadge_->setStyleSheet(
        QString("QLabel { background: rgb(232, 79, 60); color: white; border: 1px solid white; "
                "border-radius: %1px; }")
            .arg(radius));
}

}  // namespace fc
