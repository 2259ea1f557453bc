#include "ui/phone_style.h"

#include <QtWidgets/qabstractscrollarea.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qproxystyle.h>
#include <QtWidgets/qstylefactory.h>

namespace ui {
namespace {

// How thick an indicator is, in points.
constexpr int kIndicatorThickness = 6;
// Set on a scroll area whose scroll bars are always drawn.
constexpr const char* kShownProperty = "ui.scrollBarsShown";

// Whether `widget` is a scroll bar of an area that keeps them shown (the bar lies in a container
// of the area), or that area.
bool keepsBarsShown(const QWidget* widget) {
    for (int up = 0; widget != nullptr && up < 3; ++up, widget = widget->parentWidget()) {
        if (widget->property(kShownProperty).toBool()) return true;
    }
    return false;
}

class PhoneStyle : public QProxyStyle {
public:
    PhoneStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ScrollBar_Transient) return keepsBarsShown(widget) ? 0 : 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent) return kIndicatorThickness;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

QStyle* makePhoneStyle() {
    return new PhoneStyle;
}

void keepScrollBarsShown(QAbstractScrollArea* area) {
    area->setProperty(kShownProperty, true);
    // The area lays its bars out again for the new hint.
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(area, &change);
}

}  // namespace ui
