/*
 * Draws a label's text inset by whole-pixel left and right margins, which each setter turns into
 * contents margins, while both size hints leave those margins out.
 */
#include "shell/margin_label.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

int points(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

MarginLabel::MarginLabel(QWidget* parent) : BaseLabel(parent) {
    applyMargins();
}

MarginLabel::MarginLabel(const QString& text, QWidget* parent) : BaseLabel(parent) {
    setText(text);
    applyMargins();
}

void MarginLabel::setLeftMargin(double margin) {
    leftMargin_ = margin;
    applyMargins();
}

void MarginLabel::setRightMargin(double margin) {
    rightMargin_ = margin;
    applyMargins();
}

void MarginLabel::applyMargins() {
    setContentsMargins(points(leftMargin_), 0, points(rightMargin_), 0);
    updateGeometry();
    update();
}

QSize MarginLabel::sizeHint() const {
    // QLabel counts the contents margins in its hint, so they come off again: text 60 wide with
    // margins of 5 gives 70, then 60.
    QSize s = QLabel::sizeHint();
    return {std::max(0, s.width() - points(leftMargin_) - points(rightMargin_)), s.height()};
}

QSize MarginLabel::minimumSizeHint() const {
    QSize s = QLabel::minimumSizeHint();
    return {std::max(0, s.width() - points(leftMargin_) - points(rightMargin_)), s.height()};
}

}  // namespace fc
