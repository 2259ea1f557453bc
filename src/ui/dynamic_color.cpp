/*
 * Turns named and fixed colours into Qt colours and paints them into widget palettes. The setters
 * store where a colour comes from, not its result, in dynamic properties of the widget; the apply
 * functions read that back, resolve it for the pinned or current appearance and write the palette.
 * The refresh functions run only this second half, so a change of appearance needs no new call
 * from whoever set the colour.
 */
#include "ui/dynamic_color.h"

#include <QtCore/qvariant.h>
#include <QtGui/qpalette.h>
#include <QtWidgets/qwidget.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A colour kept with a widget under three properties: the colour's name or the fixed colour, and
// the appearance it is pinned to, if any.
struct Kept {
    const char* name;
    const char* fixed;
    const char* pinned;
};
constexpr Kept kBackground{"fc.background.name", "fc.background.fixed", "fc.background.pinned"};
constexpr Kept kText{"fc.text.name", "fc.text.fixed", "fc.text.pinned"};
constexpr Kept kPlaceholder{"fc.placeholder.name", "fc.placeholder.fixed", "fc.placeholder.pinned"};

// Clamped before scaling, so a component outside 0 to 1 still lands in Qt's range; 0.5 gives
// 127.5, which lround takes to 128.
int channel(double component) {
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

void keep(QWidget* widget, const Kept& kept, const std::optional<DynamicColor>& color,
          std::optional<Appearance> pinned) {
    // Setting an invalid QVariant removes a dynamic property. Without this a fixed colour given
    // after a named one would lose to the old name, which keptColor looks at first.
    widget->setProperty(kept.name, QVariant());
    widget->setProperty(kept.fixed, QVariant());
    widget->setProperty(kept.pinned, QVariant());
    if (!color) return;
    if (color->isNamed()) {
        widget->setProperty(kept.name, QByteArray::fromStdString(color->name()));
    } else {
        // Kept with 8-bit channels, so background() can give back a slightly different colour than
        // the one passed in: 0.5 returns as 128/255, about 0.502.
        widget->setProperty(kept.fixed, color->resolved());
    }
    // keptResolved tests whether the property exists, not its value, so an appearance whose number
    // is 0 still counts as a pin.
    if (pinned) widget->setProperty(kept.pinned, static_cast<int>(*pinned));
}

std::optional<DynamicColor> keptColor(const QWidget* widget, const Kept& kept) {
    const QVariant name = widget->property(kept.name);
    if (name.isValid()) return DynamicColor::named(name.toByteArray().toStdString());
    const QVariant fixed = widget->property(kept.fixed);
    if (fixed.isValid()) return DynamicColor(fixed.value<QColor>());
    return std::nullopt;
}

// The kept colour as it shows now: in its pinned appearance, or else in the current one.
std::optional<QColor> keptResolved(const QWidget* widget, const Kept& kept) {
    const std::optional<DynamicColor> color = keptColor(widget, kept);
    if (!color) return std::nullopt;
    const QVariant pinned = widget->property(kept.pinned);
    // The pin matters only to a named colour; a fixed one resolves to the same value in both
    // branches.
    return pinned.isValid() ? color->resolved(static_cast<Appearance>(pinned.toInt()))
                            : color->resolved();
}

void applyBackground(QWidget* widget) {
    const std::optional<QColor> c = keptResolved(widget, kBackground);
    if (!c) return;
    // Also the case of a name without a colour, since resolved() makes that transparent.
    if (c->alpha() == 0) {
        widget->setAutoFillBackground(false);
        widget->setAttribute(Qt::WA_NoSystemBackground, true);
        return;
    }
    // Undoes what an earlier transparent colour may have set on the same widget.
    widget->setAttribute(Qt::WA_NoSystemBackground, false);
    // Starts from the widget's own palette, so that text and placeholder colours set earlier
    // survive.
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), *c);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void applyTextColor(QWidget* widget) {
    const std::optional<QColor> c = keptResolved(widget, kText);
    // A widget that was given no colour keeps its palette, which lets refreshColors run all three
    // apply functions on it.
    if (!c) return;
    QPalette palette = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, *c);
    widget->setPalette(palette);
}

void applyPlaceholderColor(QWidget* widget) {
    const std::optional<QColor> c = keptResolved(widget, kPlaceholder);
    if (!c) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::PlaceholderText, *c);
    widget->setPalette(palette);
}

}  // namespace

DynamicColor DynamicColor::named(std::string_view name) {
    DynamicColor c;
    // value_ stays empty, and that alone marks the colour as named, even when the name is empty.
    c.name_ = std::string(name);
    return c;
}

DynamicColor DynamicColor::fixed(Color color) {
    DynamicColor c;
    c.value_ = color;
    return c;
}

// An invalid QColor becomes a fixed, fully transparent colour, so resolve() still returns a value
// for it.
DynamicColor::DynamicColor(const QColor& fixed)
    : value_(fixed.isValid() ? Color(fixed.redF(), fixed.greenF(), fixed.blueF(), fixed.alphaF())
                             : Color(0, 0, 0, 0)) {}

std::optional<Color> DynamicColor::resolve() const {
    return resolve(currentAppearance());
}

std::optional<Color> DynamicColor::resolve(Appearance appearance) const {
    // A fixed colour wins and ignores the appearance.
    if (value_) return value_;
    return namedColor(name_, appearance);
}

QColor DynamicColor::resolved() const {
    return resolved(currentAppearance());
}

QColor DynamicColor::resolved(Appearance appearance) const {
    const std::optional<Color> c = resolve(appearance);
    return c ? toQColor(*c) : QColor(Qt::transparent);
}

QColor toQColor(const Color& color) {
    return QColor(channel(color.red), channel(color.green), channel(color.blue),
                  channel(color.alpha));
}

QColor toQColor(const std::optional<Color>& color) {
    return color ? toQColor(*color) : QColor();
}

QColor resolveToQColor(const std::optional<DynamicColor>& color) {
    return color ? toQColor(color->resolve()) : QColor();
}

QColor namedQColor(std::string_view name) {
    return namedQColor(name, currentAppearance());
}

QColor namedQColor(std::string_view name, Appearance appearance) {
    return DynamicColor::named(name).resolved(appearance);
}

void setBackground(QWidget* widget, const std::optional<DynamicColor>& color,
                   std::optional<Appearance> pinned) {
    keep(widget, kBackground, color, pinned);
    // keep has just dropped the properties, so applyBackground would return early and leave the
    // old fill switched on; it is switched off here instead.
    if (!color) {
        widget->setAutoFillBackground(false);
        widget->setAttribute(Qt::WA_NoSystemBackground, false);
        return;
    }
    applyBackground(widget);
}

std::optional<DynamicColor> background(const QWidget* widget) {
    return keptColor(widget, kBackground);
}

void refreshBackground(QWidget* widget) {
    applyBackground(widget);
}

void setTextColor(QWidget* widget, const DynamicColor& color, std::optional<Appearance> pinned) {
    keep(widget, kText, color, pinned);
    applyTextColor(widget);
}

void setPlaceholderColor(QWidget* widget, const DynamicColor& color,
                         std::optional<Appearance> pinned) {
    keep(widget, kPlaceholder, color, pinned);
    applyPlaceholderColor(widget);
}

void refreshColors(QWidget* widget) {
    applyBackground(widget);
    applyTextColor(widget);
    applyPlaceholderColor(widget);
}

}  // namespace ui
