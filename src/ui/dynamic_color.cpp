#include "ui/dynamic_color.h"

#include <QtGui/qpalette.h>
#include <QtWidgets/qwidget.h>

#include <algorithm>
#include <cmath>

#include "ui/named_color.h"

namespace ui {

namespace {

constexpr const char* kBackgroundName = "fc.background.name";
constexpr const char* kBackgroundValue = "fc.background.value";
constexpr const char* kBackgroundSet = "fc.background.set";

int channel(double component) {
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

void applyStoredBackground(QWidget* widget) {
    std::optional<DynamicColor> color;
    const QVariant name = widget->property(kBackgroundName);
    const QVariant value = widget->property(kBackgroundValue);
    if (name.isValid()) color = DynamicColor::named(name.toString().toStdString());
    if (value.isValid()) {
        const auto c = value.value<QColor>();
        color = DynamicColor::fixed(Color(c.redF(), c.greenF(), c.blueF(), c.alphaF()));
    }
    const QColor resolved = resolveToQColor(color);
    if (!resolved.isValid()) {
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, resolved);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

std::optional<Color> DynamicColor::resolve() const {
    if (value) return value;
    return namedColor(name);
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

void setBackground(QWidget* widget, const std::optional<DynamicColor>& color) {
    widget->setProperty(kBackgroundSet, true);
    widget->setProperty(kBackgroundName, QVariant());
    widget->setProperty(kBackgroundValue, QVariant());
    if (color && color->value) {
        widget->setProperty(kBackgroundValue, toQColor(*color->value));
    } else if (color) {
        widget->setProperty(kBackgroundName, QString::fromStdString(color->name));
    }
    applyStoredBackground(widget);
}

void refreshBackgrounds(QWidget* root) {
    if (root->property(kBackgroundSet).isValid()) applyStoredBackground(root);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->property(kBackgroundSet).isValid()) applyStoredBackground(w);
    }
}

}  // namespace ui
