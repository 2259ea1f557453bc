#pragma once

class QWidget;

namespace ui {

// Gives `view` its container's bounds now and again whenever the container is resized, while
// `view` stays inside it.
void followContainerSize(QWidget* view, QWidget* container);

}  // namespace ui
