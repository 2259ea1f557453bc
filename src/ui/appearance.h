#pragma once

// Named colours on Qt widgets: resolution against the current appearance, and the switch of the
// appearance that repaints every widget with its light or dark colours.

#include <QColor>
#include <optional>
#include <string>
#include <string_view>

#include "ui/named_color.h"

class QWidget;

namespace ui {

// A named colour as Qt colour for the current (or a given) appearance; transparent for a name
// the app does not define, so that whatever it paints shows nothing.
QColor namedQColor(std::string_view name);
QColor namedQColor(std::string_view name, Appearance appearance);

// A colour that follows the appearance: either a named colour, resolved whenever it is used, or
// a fixed value.
class ThemedColor {
public:
    static ThemedColor named(std::string_view name);
    ThemedColor(const QColor& fixed) : fixed_(fixed) {}  // NOLINT: a plain colour converts

    QColor resolved() const;
    QColor resolved(Appearance appearance) const;
    // The colour's name; empty for a fixed colour.
    const std::string& name() const { return name_; }

    friend bool operator==(const ThemedColor&, const ThemedColor&) = default;

private:
    ThemedColor() = default;
    std::string name_;
    QColor fixed_;
};

// Switches the appearance: the named colours resolve to the new variant, the application's
// palette is rebuilt from them, every widget given a named background takes the new colour and
// every widget is repainted.
void applyAppearance(Appearance appearance);

// Gives `widget` a background that follows the appearance; a name the app does not define (or
// none) leaves the widget without a background.
void setNamedBackground(QWidget* widget, std::optional<ThemedColor> color);

}  // namespace ui
