#include "ui/appearance.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {

// A widget's background that follows the appearance: the colour's name, or a fixed colour.
constexpr const char* kBackgroundName = "fc.background.name";
constexpr const char* kBackgroundFixed = "fc.background.fixed";

std::optional<ThemedColor> boundBackground(const QWidget* w) {
    QVariant name = w->property(kBackgroundName);
    if (name.isValid()) return ThemedColor::named(name.toByteArray().toStdString());
    QVariant fixed = w->property(kBackgroundFixed);
    if (fixed.isValid()) return ThemedColor(fixed.value<QColor>());
    return std::nullopt;
}

QColor toQColor(const Color& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

QPalette paletteFor(Appearance a) {
    QPalette p;
    auto set = [&](QPalette::ColorRole role, std::string_view name) {
        p.setColor(role, namedQColor(name, a));
    };
    set(QPalette::Window, "c.bg");
    set(QPalette::WindowText, "c.main");
    set(QPalette::Base, "c.bg");
    set(QPalette::AlternateBase, "c.bg.table");
    set(QPalette::Text, "c.main");
    set(QPalette::PlaceholderText, "c.hint");
    set(QPalette::Button, "c.bg");
    set(QPalette::ButtonText, "c.main");
    set(QPalette::Highlight, "c.btn.blue");
    set(QPalette::HighlightedText, "c.switch.title1");
    set(QPalette::Mid, "c.separator");
    set(QPalette::ToolTipBase, "c.bg.menu");
    set(QPalette::ToolTipText, "c.main");
    return p;
}

void applyBackground(QWidget* widget, const ThemedColor& color) {
    QColor c = color.resolved();
    if (c.alpha() == 0) {
        widget->setAutoFillBackground(false);
        widget->setAttribute(Qt::WA_NoSystemBackground, true);
        return;
    }
    widget->setAttribute(Qt::WA_NoSystemBackground, false);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, c);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

}  // namespace

QColor namedQColor(std::string_view name) {
    return namedQColor(name, currentAppearance());
}

QColor namedQColor(std::string_view name, Appearance appearance) {
    std::optional<Color> c = namedColor(name, appearance);
    return c ? toQColor(*c) : QColor(Qt::transparent);
}

ThemedColor ThemedColor::named(std::string_view name) {
    ThemedColor c;
    c.name_ = std::string(name);
    return c;
}

QColor ThemedColor::resolved() const {
    return resolved(currentAppearance());
}

QColor ThemedColor::resolved(Appearance appearance) const {
    if (name_.empty()) return fixed_.isValid() ? fixed_ : QColor(Qt::transparent);
    return namedQColor(name_, appearance);
}

void applyAppearance(Appearance appearance) {
    setCurrentAppearance(appearance);
    if (qApp == nullptr) return;
    QApplication::setPalette(paletteFor(appearance));
    for (QWidget* w : QApplication::allWidgets()) {
        if (std::optional<ThemedColor> bg = boundBackground(w)) applyBackground(w, *bg);
        w->update();
    }
}

void setNamedBackground(QWidget* widget, std::optional<ThemedColor> color) {
    widget->setProperty(kBackgroundName, QVariant());
    widget->setProperty(kBackgroundFixed, QVariant());
    if (!color) {
        widget->setAutoFillBackground(false);
        return;
    }
    if (color->name().empty()) {
        widget->setProperty(kBackgroundFixed, color->resolved());
    } else {
        widget->setProperty(kBackgroundName, QByteArray::fromStdString(color->name()));
    }
    applyBackground(widget, *color);
}

}  // namespace ui
