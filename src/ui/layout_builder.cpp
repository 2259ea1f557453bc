/*
 * Builds nested Qt box layouts through light handles that hold only a pointer. A top box is
 * installed on its container; from there widgets, spaces and further boxes are appended in call
 * order, which is the order on screen. Handles can be copied or dropped freely, because each
 * layout belongs to the container or to the box it was added to.
 */
#include "ui/layout_builder.h"

#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qwidget.h>

#include <cassert>

namespace ui {
namespace {

// The new box has no parent yet; the caller must hand it to setLayout or addLayout at once, which
// gives it its owner.
QBoxLayout* makeBox(bool vertical, const BoxStyle& style) {
    auto* box = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout)
                         : static_cast<QBoxLayout*>(new QHBoxLayout);
    box->setContentsMargins(style.margins);
    box->setSpacing(style.spacing);
    return box;
}

QBoxLayout* topBox(QWidget* container, bool vertical, const BoxStyle& style) {
    // Checked only in builds with assertions. Qt does not replace a layout already set on a
    // widget, so the container has to come without one.
    assert(container != nullptr && container->layout() == nullptr);
    QBoxLayout* box = makeBox(vertical, style);
    container->setLayout(box);
    return box;
}

}  // namespace

QWidget* Box::add(QWidget* widget, ItemSize size) {
    // An axis without a value keeps the widget's own size limits and hints, and the layout decides
    // its length.
    if (size.width) widget->setFixedWidth(*size.width);
    if (size.height) widget->setFixedHeight(*size.height);
    layout_->addWidget(widget, size.stretch, size.alignment);
    return widget;
}

Box Box::nested(bool vertical, BoxStyle style, int stretch) {
    QBoxLayout* box = makeBox(vertical, style);
    // Adding the box makes layout_ its owner before the handle is returned, so filling it through
    // the handle needs no clean-up.
    layout_->addLayout(box, stretch);
    return Box(box);
}

Box Box::column(BoxStyle style, int stretch) {
    return nested(true, style, stretch);
}

Box Box::row(BoxStyle style, int stretch) {
    return nested(false, style, stretch);
}

void Box::addSpacing(int points) {
    layout_->addSpacing(points);
}

void Box::addStretch(int stretch) {
    layout_->addStretch(stretch);
}

Column::Column(QWidget* container, BoxStyle style) : Box(topBox(container, true, style)) {}

Row::Row(QWidget* container, BoxStyle style) : Box(topBox(container, false, style)) {}

}  // namespace ui
