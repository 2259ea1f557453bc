/*
 * A label that keeps the name of its colour and resolves it in applyColor: when built, when the
 * name changes and at each appearance change event.
 */
#include "charts/chart_label.h"

#include <QtCore/qcoreevent.h>

#include "ui/appearance.h"
#include "ui/dynamic_color.h"
#include "ui/text_metrics.h"

namespace fc {

ChartLabel::ChartLabel(std::string_view colorName, const ui::Font& font, Qt::Alignment alignment,
                       QWidget* parent)
    : QLabel(parent), colorName_(colorName) {
    setFont(ui::qtFont(font));
    // Vertical centring is added here, so callers need to pass only the horizontal part.
    setAlignment(alignment | Qt::AlignVCenter);
    applyColor();
}

void ChartLabel::setColorName(std::string_view name) {
    if (colorName_ == name) return;
    colorName_ = std::string(name);
    applyColor();
}

void ChartLabel::setTextUtf8(const std::string& text) {
    setText(QString::fromStdString(text));
}

bool ChartLabel::event(QEvent* event) {
    if (event->type() == ui::appearanceChangeEvent()) applyColor();
    return QLabel::event(event);
}

void ChartLabel::applyColor() {
    // Starts from the current palette, so only the text colour changes.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ui::namedQColor(colorName_));
    setPalette(p);
}

}  // namespace fc
