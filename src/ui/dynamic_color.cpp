#include "ui/dynamic_color.h"

#include <QtCore/qvariant.h>
#include <QtGui/qpalette.h>
#include <QtWidgets/qwidget.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A widget's background: the colour's name, or a fixed colour.
constexpr const char* kBackgroundName = "fc.background.name";
constexpr const char* kBackgroundFixed = "fc.background.fixed";

int channel(double component) {
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

void applyBackground(QWidget* widget, const DynamicColor& color) {
    const QColor c = color.resolved();
    if (c.alpha() == 0) {
        widget->setAutoFillBackground(false);
        widget->setAttribute(Qt::WA_NoSystemBackground, true);
        return;
    }
    widget->setAttribute(Qt::WA_NoSystemBackground, false);
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), c);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

DynamicColor DynamicColor::named(std::string_view name) {
    DynamicColor c;
    c.name_ = std::string(name);
    return c;
}

DynamicColor DynamicColor::fixed(Color color) {
    DynamicColor c;
    c.value_ = color;
    return c;
}

DynamicColor::DynamicColor(const QColor& fixed)
    : value_(fixed.isValid() ? Color(fixed.redF(), fixed.greenF(), fixed.blueF(), fixed.alphaF())
                             : Color(0, 0, 0, 0)) {}

std::optional<Color> DynamicColor::resolve() const {
    return resolve(currentAppearance());
}

std::optional<Color> DynamicColor::resolve(Appearance appearance) const {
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

void setBackground(QWidget* widget, const std::optional<DynamicColor>& color) {
    widget->setProperty(kBackgroundName, QVariant());
    widget->setProperty(kBackgroundFixed, QVariant());
    if (!color) {
        widget->setAutoFillBackground(false);
        widget->setAttribute(Qt::WA_NoSystemBackground, false);
        return;
    }
    if (color->isNamed()) {
        widget->setProperty(kBackgroundName, QByteArray::fromStdString(color->name()));
    } else {
        widget->setProperty(kBackgroundFixed, color->resolved());
    }
    applyBackground(widget, *color);
}

std::optional<DynamicColor> background(const QWidget* widget) {
    const QVariant name = widget->property(kBackgroundName);
    if (name.isValid()) return DynamicColor::named(name.toByteArray().toStdString());
    const QVariant fixed = widget->property(kBackgroundFixed);
    if (fixed.isValid()) return DynamicColor(fixed.value<QColor>());
    return std::nullopt;
}

void refreshBackground(QWidget* widget) {
    if (std::optional<DynamicColor> color = background(widget)) applyBackground(widget, *color);
}

}  // namespace ui
