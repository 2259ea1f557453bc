/*
 * Measures how well the texts in a window stand out, by rendering the whole window once into an
 * image and comparing each text's ink with the colour around it. For labels, buttons and line
 * edits the ink comes from the palette and only the background from the pixels; for item view
 * cells both come from the pixels. Rectangles are clipped to what the window shows before the
 * image is read, which also keeps the pixel loops inside it. Contrast is worked out from relative
 * luminance.
 */
#include "support/theme_audit.h"

#include <QtCore/qabstractitemmodel.h>
#include <QtGui/qimage.h>
#include <QtGui/qtextdocumentfragment.h>
#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qabstractitemview.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qwidget.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

namespace fc::testing {

namespace {

// Turns an sRGB channel from 0 to 1 into linear light, since luminance is a weighted sum of linear
// values: 0.5 becomes about 0.214.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The result is opaque: black at alpha 0.5 over white comes out as mid grey, which is what the eye
// compares with the background.
QColor blended(const QColor& ink, const QColor& behind) {
    const double a = ink.alphaF();
    if (a >= 1.0) return ink;
    return QColor::fromRgbF(static_cast<float>(ink.redF() * a + behind.redF() * (1 - a)),
                            static_cast<float>(ink.greenF() * a + behind.greenF() * (1 - a)),
                            static_cast<float>(ink.blueF() * a + behind.blueF() * (1 - a)));
}

std::string hex(const QColor& c) {
    std::string s = c.name(QColor::HexRgb).toStdString();
    if (c.alpha() != 255) s += " alpha " + std::to_string(c.alpha());
    return s;
}

// The part of `w` the window shows, in the window's pixels: its rectangle clipped by every
// ancestor's.
QRect visibleRect(QWidget* w, QWidget* top, QRect local) {
    QRect r(w->mapTo(top, local.topLeft()), local.size());
    // The loop stops short of `top`, whose own rectangle clips the result at the return.
    for (QWidget* p = w->parentWidget(); p != nullptr && p != top; p = p->parentWidget()) {
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    }
    return r & top->rect();
}

// True when something that is neither `w`'s own child nor one of its ancestors lies over the
// middle of `r`.
bool covered(QWidget* w, QWidget* top, QRect r) {
    // Only the middle point is probed, so a widget that overlaps just an edge of `r` does not
    // count as cover.
    QWidget* at = top->childAt(r.center());
    if (at == nullptr || at == w) return false;
    return !w->isAncestorOf(at) && !at->isAncestorOf(w);
}

// The colour most of the pixels of `r` have: what the text stands on.
QColor mostCommon(const QImage& image, QRect r) {
    // The count is kept by exact colour, and a tie goes to the colour that reached the count
    // first. Callers pass a rectangle that is not empty; otherwise the result would be black.
    std::unordered_map<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Reading a line as QRgb needs the 32-bit format that auditTheme gives the image.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int n = ++counts[line[x]];
            if (n > bestCount) {
                bestCount = n;
                best = line[x];
            }
        }
    }
    return QColor::fromRgb(best);
}

// The pixel of `r` that stands out most from `behind`: the text's own colour where it is drawn.
QColor strongest(const QImage& image, QRect r, const QColor& behind) {
    // Starting from `behind` with ratio 1 means that an area of one colour returns that colour, so
    // a text that left no visible trace is reported with ratio 1. The smoothed edges of letters
    // lie between ink and background, so the strongest pixel is the closest to the true ink.
    QColor best = behind;
    double bestRatio = 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = QColor::fromRgb(line[x]);
            const double ratio = contrastRatio(c, behind);
            if (ratio > bestRatio) {
                bestRatio = ratio;
                best = c;
            }
        }
    }
    return best;
}

// Markup is stripped so that a finding quotes the words a person reads, not the tags.
QString plain(const QString& text) {
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

std::string widgetName(const QWidget* w) {
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty()) name += "#" + w->objectName().toStdString();
    return name;
}

// The text `w` shows and the palette role it is drawn in; nothing for a widget without text.
std::optional<std::pair<QString, QPalette::ColorRole>> shownText(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return std::pair{plain(label->text()), label->foregroundRole()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return std::pair{button->text(), button->foregroundRole()};
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (!edit->text().isEmpty()) return std::pair{edit->displayText(), QPalette::Text};
        // The prefix makes this string non-empty even without a placeholder, so NoRole is what
        // tells auditTheme to skip an empty field.
        return std::pair{
            QStringLiteral("placeholder: ") + edit->placeholderText(),
            edit->placeholderText().isEmpty() ? QPalette::NoRole : QPalette::PlaceholderText};
    }
    return std::nullopt;
}

// Cells are drawn by the view and have no widget whose palette could be asked, so their ink is
// measured in the image. The walk covers the rows directly under the view's root index.
void auditItemView(QAbstractItemView* view, QWidget* top, const QImage& image, double minimum,
                   std::vector<ThemeFinding>& findings) {
    QAbstractItemModel* model = view->model();
    if (model == nullptr) return;
    QWidget* viewport = view->viewport();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const QRect cell = view->visualRect(index);
            const QRect local = cell & viewport->rect();
            // Cells scrolled out of the viewport end here.
            if (local.isEmpty()) continue;
            // At least half of the cell's height must remain: of a 30 pixel row, 15 visible pixels
            // are judged and 14 are not.
            const QRect r = visibleRect(viewport, top, local);
            // A row cut down to a sliver shows no whole text to judge.
            if (r.height() * 2 < cell.height() || covered(viewport, top, r)) continue;
            const QColor behind = mostCommon(image, r);
            const QColor ink = strongest(image, r, behind);
            const double ratio = contrastRatio(ink, behind);
            if (ratio < minimum) {
                findings.push_back({text, widgetName(view), ink, behind, ratio});
            }
        }
    }
}

}  // namespace

double contrastRatio(const QColor& ink, const QColor& behind) {
    const double a = luminance(blended(ink, behind));
    const double b = luminance(behind);
    // The 0.05 terms keep the divisor above zero and set the upper bound: white and black give
    // 1.05 / 0.05 = 21. Taking max and min lets light on dark and dark on light score alike.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::string describe(const ThemeFinding& f) {
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.2f", f.ratio);
    return "\u00ab" + f.text.toStdString() + "\u00bb (" + f.widget + "): ink " + hex(f.ink) +
           " on " + hex(f.behind) + ", ratio " + ratio;
}

std::vector<ThemeFinding> auditTheme(QWidget* root, double minimum) {
    std::vector<ThemeFinding> findings;
    if (root == nullptr || !root->isVisible()) return findings;
    QWidget* top = root->window();
    // The whole window is rendered, not just `root`, because the background of a text may be
    // painted by a widget further up. One image pixel stands for one window point, so widget
    // rectangles index it directly.
    QImage image(top->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    top->render(&image);

    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren returns descendants only, so the root is added to be judged as well.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // Only what a person sees; a disabled control is allowed to fade.
        if (!w->isVisible() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0) continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            auditItemView(view, top, image, minimum, findings);
            continue;
        }
        const auto shown = shownText(w);
        if (!shown || shown->second == QPalette::NoRole || shown->first.trimmed().isEmpty())
            continue;
        const QRect r = visibleRect(w, top, w->rect());
        if (r.isEmpty() || covered(w, top, r)) continue;
        // The Active group is named so that the result does not depend on whether the test window
        // has the focus.
        const QColor ink = w->palette().color(QPalette::Active, shown->second);
        const QColor behind = mostCommon(image, r);
        const double ratio = contrastRatio(ink, behind);
        if (ratio < minimum) {
            findings.push_back({shown->first, widgetName(w), ink, behind, ratio});
        }
    }
    return findings;
}

}  // namespace fc::testing
