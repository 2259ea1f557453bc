/*
 * Draws the themed border and sets up the two base views that need more than an inline
 * constructor. The header declares paintBorder without a body, so each Qt base that uses
 * ThemeBordered needs an instantiation here to link.
 */
#include "shell/base_view.h"

#include <QtGui/qpainter.h>
#include <QtWidgets/qlistview.h>
#include <QtWidgets/qpushbutton.h>

namespace fc {

template <class QtBase>
void ThemeBordered<QtBase>::paintBorder() {
    if (!appliedBorder_.isValid() || borderWidth_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(appliedBorder_, borderWidth_));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so a width of 2 moves the path in by 1 and keeps the whole stroke
    // inside.
    const double inset = borderWidth_ / 2;
    painter.drawRoundedRect(QRectF(this->rect()).adjusted(inset, inset, -inset, -inset),
                            cornerRadius_, cornerRadius_);
}

template class ThemeBordered<QWidget>;
template class ThemeBordered<QLabel>;
template class ThemeBordered<QLineEdit>;
template class ThemeBordered<QListView>;
template class ThemeBordered<QPushButton>;

BaseView::BaseView(QWidget* parent) : SetupHooked<ThemeBordered<QWidget>>(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg"));
}

BaseScrollView::BaseScrollView(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
}

}  // namespace fc
