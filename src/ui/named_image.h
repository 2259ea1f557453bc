#pragma once

// The app's named images ("i.nav.back", "i.hud.success", "analysis_1", ...): SVG icons compiled
// into the app, drawn at any size.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <string_view>

namespace ui {

// True when the app has an image of that name.
bool hasNamedImage(std::string_view name);

// The image as an icon, made once per name; a null icon for a name the app does not have.
QIcon namedImage(std::string_view name);

// The image drawn at `size` points for a screen of `scale` pixels per point; a null pixmap for a
// name the app does not have.
QPixmap namedPixmap(std::string_view name, QSize size, qreal scale = 1.0);

// The image drawn as a template: its shape filled with `tint` (the alpha of the drawing kept).
QPixmap templatePixmap(std::string_view name, QSize size, const QColor& tint, qreal scale = 1.0);

// An icon drawn as a template: its shape filled with `tint`; a null pixmap for a null icon.
QPixmap templatePixmap(const QIcon& icon, QSize size, const QColor& tint, qreal scale = 1.0);

}  // namespace ui
