#pragma once

#include <QtCore/qstring.h>
#include <QtGui/qcolor.h>

#include <string>
#include <vector>

class QWidget;

namespace fc::testing {

// A text on screen that does not stand out from what is behind it.
struct ThemeFinding {
    QString text;        // as shown (a placeholder is marked as such)
    std::string widget;  // its class and object name
    QColor ink;          // the colour the text is drawn in
    QColor behind;       // the colour around it, as drawn
    double ratio = 0;    // their contrast ratio, 1 to 21
};

// "«text» (class#name): ink #rrggbb on #rrggbb, ratio 1.23".
std::string describe(const ThemeFinding& finding);

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21 (black
// and white). A translucent `ink` counts as blended over `behind`.
double contrastRatio(const QColor& ink, const QColor& behind);

// Walks every text shown under `root` (labels, buttons, line edits with their text or, when
// empty, their placeholder, and the display texts of item views) and compares the colour it is
// drawn in with the colour around it in the window's rendering. Texts whose ratio is below
// `minimum` are the findings; texts covered by another widget or clipped away do not count.
std::vector<ThemeFinding> auditTheme(QWidget* root, double minimum = 3.0);

}  // namespace fc::testing
