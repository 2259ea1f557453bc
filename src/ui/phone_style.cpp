#include "ui/phone_style.h"

#include <QtWidgets/qproxystyle.h>
#include <QtWidgets/qstylefactory.h>

namespace ui {
namespace {

// How thick an indicator is, in points.
constexpr int kIndicatorThickness = 6;

class PhoneStyle : public QProxyStyle {
public:
    PhoneStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ScrollBar_Transient) return 1;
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

}  // namespace ui
