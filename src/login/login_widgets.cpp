#include "login/login_widgets.h"

#include <QtGui/qpalette.h>

#include "ui/dynamic_color.h"

namespace fc {

QFont qtFont(const ui::Font& font) {
    QFont f(QString::fromStdString(font.family));
    f.setPointSizeF(font.size);
    switch (font.weight) {
        case ui::Font::Weight::regular:
            f.setWeight(QFont::Normal);
            break;
        case ui::Font::Weight::medium:
            f.setWeight(QFont::Medium);
            break;
        case ui::Font::Weight::semibold:
            f.setWeight(QFont::DemiBold);
            break;
        case ui::Font::Weight::bold:
            f.setWeight(QFont::Bold);
            break;
    }
    return f;
}

PaddingTextField::PaddingTextField() {
    setFrame(false);
    setTextMargins(10, 0, 10, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

LoginTextField::LoginTextField() {
    setFrame(false);
    setLayerBorderWidth(1);
    setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
    setFont(qtFont(ui::Font::system(16)));
    leftLabel_ = new QLabel(this);
    leftLabel_->setFont(qtFont(ui::Font::system(16)));
    ui::setTextColor(leftLabel_, ui::DynamicColor::named("c.main"));
    ui::setTextColor(this, ui::DynamicColor::named("c.main"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

void LoginTextField::setLeftText(const QString& text) {
    leftLabel_->setText(text);
    leftLabel_->adjustSize();
    relayout();
}

void LoginTextField::setRightView(QWidget* view) {
    if (rightView_) delete rightView_.data();
    rightView_ = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    relayout();
}

void LoginTextField::setRightCover(QWidget* view, int width) {
    if (rightCover_) delete rightCover_.data();
    rightCover_ = view;
    coverWidth_ = view ? width : 0;
    if (view) {
        view->setParent(this);
        view->show();
    }
    relayout();
}

void LoginTextField::resizeEvent(QResizeEvent* event) {
    BaseTextField::resizeEvent(event);
    relayout();
}

void LoginTextField::relayout() {
    constexpr int inset = 12;
    const int labelWidth = leftLabel_->sizeHint().width();
    leftLabel_->setGeometry(inset, 0, labelWidth, height());
    int right = inset;
    if (rightView_) {
        const QSize size = rightView_->sizeHint();
        rightView_->setGeometry(width() - inset - size.width(), (height() - size.height()) / 2,
                                size.width(), size.height());
        right += size.width() + 6;
    }
    if (rightCover_) {
        rightCover_->setGeometry(width() - coverWidth_, 0, coverWidth_, height());
        right = coverWidth_ + 6;
    }
    setTextMargins(inset + labelWidth + 12, 0, right, 0);
}

}  // namespace fc
