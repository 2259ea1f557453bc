#pragma once

#include <functional>
#include <initializer_list>

class QObject;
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

// Runs `action` whenever one of `views` is resized or moved. A view laid out while it is hidden
// tells so when it is shown, with the geometry it then has. The watch ends with `owner`.
void followLayout(QObject* owner, std::initializer_list<QWidget*> views,
                  std::function<void()> action);

}  // namespace ui
