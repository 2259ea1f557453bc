/*
 * Switches the whole application between appearances: the current appearance is set first, then a
 * palette built for it is installed, then each widget is refreshed, notified and scheduled for
 * repainting.
 */
#include "ui/appearance.h"

#include <QtGui/qpalette.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qwidget.h>

namespace ui {

namespace {

QPalette paletteFor(Appearance a) {
    QPalette p;
    auto set = [&](QPalette::ColorRole role, std::string_view name) {
        // Without a colour group, setColor fills the active, inactive and disabled groups alike,
        // so disabled text does not grey out by itself.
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

}  // namespace

QEvent::Type appearanceChangeEvent() {
    // Each registerEventType call reserves a new number, so the static keeps one for senders and
    // receivers to compare.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void applyAppearance(Appearance appearance) {
    setCurrentAppearance(appearance);
    // Without an application there is no palette or widget to update, but the appearance chosen
    // above still holds.
    if (qApp == nullptr) return;
    QApplication::setPalette(paletteFor(appearance));
    for (QWidget* w : QApplication::allWidgets()) {
        refreshColors(w);
        QEvent changed(appearanceChangeEvent());
        // Delivery is synchronous, so the event can live on the stack, and handlers finish before
        // the repaint is requested.
        QCoreApplication::sendEvent(w, &changed);
        w->update();
    }
}

}  // namespace ui
