#include "ui/text_metrics.h"

#include <QtGui/qfont.h>
#include <QtGui/qimage.h>
#include <QtGui/qtextlayout.h>
#include <QtGui/qtextoption.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ui {

namespace {

// Wider than this is no wrapping at all (and keeps Qt's fixed-point widths in range).
constexpr double kMaxWrapWidth = 2'000'000.0;

QFont::Weight qtWeight(Font::Weight weight) {
    switch (weight) {
        case Font::Weight::regular:
            return QFont::Normal;
        case Font::Weight::medium:
            return QFont::Medium;
        case Font::Weight::semibold:
            return QFont::DemiBold;
        case Font::Weight::bold:
            return QFont::Bold;
    }
    return QFont::Normal;
}

// A device of 72 dots per inch, so that one point is one unit of layout.
const QImage& pointDevice() {
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        constexpr int dotsPerMeter = 2835;  // 72 dpi
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

}  // namespace

QFont qtFont(const Font& font) {
    QFont f(QString::fromStdString(font.family));
    const double size = std::isfinite(font.size) && font.size > 0 ? font.size : 1.0;
    f.setPointSizeF(std::min(size, 10000.0));
    f.setWeight(qtWeight(font.weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double textHeight(const Font& font, std::string_view text, double width) {
    if (text.empty()) return 0.0;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return 0.0;
    // Bad bytes become replacement characters.
    QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A line feed starts a new line, as a label shows it; a text layout would take it for a
    // space.
    string.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    string.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(string, qtFont(font), &const_cast<QImage&>(pointDevice()));
    const bool wraps = std::isfinite(width) && width > 0 && width < kMaxWrapWidth;
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wraps ? width : kMaxWrapWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return std::ceil(height);
}

}  // namespace ui
