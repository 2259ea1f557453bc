/*
 * Covers its window with a tinted layer, places one content widget above an anchor and closes on a
 * press outside that content. The layer follows the window's size through an event filter. Closing
 * happens once and is final: the widget hides, runs the owner's callback and is deleted later.
 */
#include "ui/popover.h"

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>

#include <algorithm>

#include "ui/key_answers.h"

namespace ui {

Popover::Popover(QWidget* window) : QWidget(window) {
    setObjectName("popover");
    hide();
    if (window) window->installEventFilter(this);
    // Esc closes it as a tap on the overlay does; Enter has nothing to confirm.
    answerKeys(this, {.enter = ignoreKey, .escape = [this] { dismiss(); }});
}

void Popover::showContent(QWidget* content, QWidget* from) {
    QWidget* window = parentWidget();
    if (!window || !content || !from) return;
    setGeometry(window->rect());
    content_ = content;
    content->setParent(this);
    const QPoint anchor = from->mapTo(window, QPoint(0, 0));
    const int w = content->width();
    // Anchor at x 300 and 60 wide, content 200, window 390: 300 + 30 - 100 = 230, clamped to 190.
    // The inner max keeps the upper bound from falling below 0 when the content is wider than the
    // window.
    const int x = std::clamp(anchor.x() + from->width() / 2 - w / 2, 0, std::max(0, width() - w));
    const int y = anchor.y() - content->height();
    content->move(x, y);
    content->show();
    show();
    raise();
}

void Popover::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    hide();
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    if (auto done = std::move(onDismiss)) done();
    // Not deleted directly, as this can run inside the popover's own mouse handler.
    deleteLater();
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), overlayColor);
    if (content_ && backgroundColor.alpha() > 0) {
        painter.fillRect(content_->geometry(), backgroundColor);
    }
}

void Popover::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (content_ && content_->geometry().contains(event->position().toPoint())) return;
    dismiss();
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return false;
}

}  // namespace ui
