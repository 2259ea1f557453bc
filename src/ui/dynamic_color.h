#pragma once

// The colours views keep: a named colour of the app, resolved each time it is used so that it
// follows the light or dark appearance, or a fixed colour; and the backgrounds of widgets made
// from them.

#include <QtGui/qcolor.h>

#include <optional>
#include <string>
#include <string_view>

#include "ui/color.h"
#include "ui/named_color.h"

class QWidget;

namespace ui {

class DynamicColor {
public:
    static DynamicColor named(std::string_view name);
    static DynamicColor fixed(Color color);
    DynamicColor(const QColor& fixed);  // NOLINT: a plain Qt colour converts

    // The colour's name; empty for a fixed colour.
    const std::string& name() const { return name_; }
    bool isNamed() const { return !value_; }

    // The colour now (or in `appearance`); nothing for a name the app does not define.
    std::optional<Color> resolve() const;
    std::optional<Color> resolve(Appearance appearance) const;
    // The same as a Qt colour; transparent for a name the app does not define, so whatever it
    // paints shows nothing.
    QColor resolved() const;
    QColor resolved(Appearance appearance) const;

    friend bool operator==(const DynamicColor&, const DynamicColor&) = default;

private:
    DynamicColor() = default;
    std::string name_;
    std::optional<Color> value_;
};

QColor toQColor(const Color& color);
// An invalid QColor for no colour.
QColor toQColor(const std::optional<Color>& color);
// An invalid QColor for no colour or a name the app does not define.
QColor resolveToQColor(const std::optional<DynamicColor>& color);

// A named colour as Qt colour for the current (or a given) appearance; transparent for a name
// the app does not define.
QColor namedQColor(std::string_view name);
QColor namedQColor(std::string_view name, Appearance appearance);

// The colours below are kept with the widget and resolved now and again by every
// ui::applyAppearance. A `pinned` appearance resolves a named colour as that appearance always
// shows it, whichever is current: for views that look the same in both themes, such as the bars
// that stay dark.

// Gives `widget` a background that follows the appearance. No colour, a transparent one or a name
// the app does not define leaves the widget without a background of its own.
void setBackground(QWidget* widget, const std::optional<DynamicColor>& color,
                   std::optional<Appearance> pinned = {});
// The background given through setBackground; nothing when there is none.
std::optional<DynamicColor> background(const QWidget* widget);
// Resolves `widget`'s background again, if it was given one.
void refreshBackground(QWidget* widget);

// Gives `widget`'s text a colour that follows the appearance: the palette's WindowText (labels),
// Text (line edits, text views) and ButtonText (buttons), which its children without a text
// colour of their own inherit.
void setTextColor(QWidget* widget, const DynamicColor& color,
                  std::optional<Appearance> pinned = {});
// The same for the text a line edit shows while it is empty.
void setPlaceholderColor(QWidget* widget, const DynamicColor& color,
                         std::optional<Appearance> pinned = {});
// Resolves every colour given through the calls above again.
void refreshColors(QWidget* widget);

}  // namespace ui
