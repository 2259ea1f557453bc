#pragma once

// The part of a widget in sight as the screen shows it (rows moved there with the picture, or
// drawn again) and as it looks drawn afresh: a list that moves its rows on screen instead of
// drawing them again must show what a fresh drawing shows.

#include <QtGui/qimage.h>
#include <QtGui/qscreen.h>
#include <QtWidgets/qwidget.h>

namespace fc::testing {

inline QImage onScreen(QWidget* w) {
    const QRect seen = w->visibleRegion().boundingRect();
    const QPoint at = w->mapTo(w->window(), seen.topLeft());
    return w->screen()
        ->grabWindow(w->window()->winId(), at.x(), at.y(), seen.width(), seen.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline QImage drawnAfresh(QWidget* w) {
    return w->grab(w->visibleRegion().boundingRect())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace fc::testing
