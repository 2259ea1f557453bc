#pragma once

#include <functional>

class QRect;
class QSize;
class QWidget;

namespace ui {

// Gives `view` its container's bounds now and again whenever the container is resized, while
// `view` stays inside it.
void followContainerSize(QWidget* view, QWidget* container);

// Gives `view` the frame `place` computes from `container`'s size, now and again whenever the
// container is resized (the container need not be the view's parent); the watch ends with the
// view.
void followContainer(QWidget* view, QWidget* container, std::function<QRect(QSize)> place);

}  // namespace ui
