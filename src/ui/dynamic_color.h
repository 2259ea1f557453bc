#pragma once

#include <QtGui/qcolor.h>

#include <optional>
#include <string>

#include "ui/color.h"

class QWidget;

namespace ui {

// A colour as views keep it: a named colour of the app, resolved each time it is applied (so
// it follows the light or dark appearance), or a fixed colour.
struct DynamicColor {
    std::string name;
    std::optional<Color> value;

    static DynamicColor named(std::string name) { return {std::move(name), std::nullopt}; }
    static DynamicColor fixed(Color color) { return {{}, color}; }

    // The colour now; nothing for a name the app does not define.
    std::optional<Color> resolve() const;

    friend bool operator==(const DynamicColor&, const DynamicColor&) = default;
};

QColor toQColor(const Color& color);
// An invalid QColor for no colour.
QColor toQColor(const std::optional<Color>& color);
QColor resolveToQColor(const std::optional<DynamicColor>& color);

// Gives `widget` the background `color` (kept with the widget and resolved now); no colour, or
// a name that does not resolve, clears the background.
void setBackground(QWidget* widget, const std::optional<DynamicColor>& color);

// Resolves again the backgrounds set through setBackground on `root` and every widget under
// it, after the appearance changed.
void refreshBackgrounds(QWidget* root);

}  // namespace ui
