/*
 * Draws a twelve-spoke wheel and keeps it beside a text label in a row. While the wheel runs, a
 * repeating timer moves it on one spoke per tick and asks for a repaint, which fades the spokes by
 * how far they trail the current one. A change of the row's state updates the wheel and the text
 * and ends in place(), which also runs on a resize.
 */
#include "keyboards/refresh_cell.h"

#include <QtGui/qpainter.h>

#include <chrono>

#include "platform/timer.h"

namespace fc {

ActivityIndicatorView::ActivityIndicatorView(QWidget* parent)
    : QWidget(parent), timer_(std::make_unique<platform::Timer>()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(side, side);
    hide();
}

// Defined here, where platform::Timer is a complete type, as the unique_ptr needs to delete it;
// the header only declares the class.
ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::startAnimating() {
    // A repeated start leaves the running timer alone. step_ survives a stop, so the wheel resumes
    // at the spoke it had reached.
    if (animating_) return;
    animating_ = true;
    show();
    timer_->startRepeating(std::chrono::milliseconds(1000) / 12, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    timer_->cancel();
    hide();
}

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const QColor base = ui::resolveToQColor(color);
    const double r = std::min(width(), height()) / 2.0;
    for (int i = 0; i < 12; ++i) {
        QColor c = base;
        // How many steps ago spoke i was the current one; the + 12 keeps the remainder from going
        // negative. With step_ 0, spoke 0 has age 0 and alpha 1, spoke 1 has age 11 and alpha
        // about 0.21.
        const int age = (step_ - i + 12) % 12;
        c.setAlphaF(static_cast<float>(1.0 - age / 14.0));
        p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
        p.rotate(30.0);
    }
}

RefreshCell::RefreshCell(QWidget* parent) : QWidget(parent) {
    setupViews();
}

void RefreshCell::setupViews() {
    // No background of its own and no selection look: a plain widget shows neither.
    lbl_ = new QLabel(QString::fromUtf8(noMoreDataText), this);
    ui::setTextColor(lbl_, ui::DynamicColor::named("c.secondary"));
    activityIndicator_ = new ActivityIndicatorView(this);
    activityIndicator_->color = ui::DynamicColor::named("c.main");
    place();
}

void RefreshCell::setIsRefreshing(bool refreshing) {
    isRefreshing_ = refreshing;
    if (refreshing) {
        activityIndicator_->startAnimating();
        lbl_->setText(QString::fromUtf8(loadingText));
        centred_ = false;
    } else {
        activityIndicator_->stopAnimating();
        lbl_->clear();
    }
    place();
}

void RefreshCell::showNoMoreData() {
    activityIndicator_->stopAnimating();
    lbl_->setText(QString::fromUtf8(noMoreDataText));
    centred_ = true;
    place();
}

void RefreshCell::showNoData() {
    activityIndicator_->stopAnimating();
    lbl_->setText(QString::fromUtf8(noDataText));
    centred_ = true;
    place();
}

void RefreshCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void RefreshCell::place() {
    // The size follows the label's present text, so callers set the text and centred_ before they
    // call this.
    const QSize text = lbl_->sizeHint();
    QRect frame(QPoint(0, 0), text);
    frame.moveCenter(QPoint(width() / 2 + (centred_ ? 0 : textOffset), height() / 2));
    lbl_->setGeometry(frame);
    QRect spinner(0, 0, ActivityIndicatorView::side, ActivityIndicatorView::side);
    spinner.moveCenter(QPoint(0, height() / 2));
    // A QRect's right() is its last column inside, so the spinner ends directly against the text
    // with no gap.
    spinner.moveRight(frame.left() - 1);
    activityIndicator_->setGeometry(spinner);
}

}  // namespace fc
