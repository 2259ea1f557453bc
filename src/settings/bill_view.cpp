/*
 * Shows a settlement statement as one painted widget in a scroll area, or a label when there is
 * none to show. setBill only stores the statement; layoutBill then builds the label or the scroll
 * area, whose page holds a BillContent. BillContent turns the statement into texts once, measure()
 * works out table widths, section heights and the total size, and paintEvent walks down the same
 * measures from the top. The two must add up alike, or the statement and its scroll range drift
 * apart. A resize runs measure() first and then fitPage(), which sizes the page from the new
 * content size.
 */
#include "settings/bill_view.h"

#include <QtGui/qevent.h>
#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qscrollbar.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "settings/bill_tables.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"

namespace fc::settings {
namespace {

// How far the bottom of `view` reaches under the window's bottom inset (the home indicator).
int underHomeIndicator(const QWidget* view) {
    // A view that is its own window reports 0. In a window 800 high with an inset of 34, the inset
    // starts at 766, so a view ending at 790 reaches 24 under it; the clamp gives 0 for a view
    // that ends higher.
    const QWidget* top = view->window();
    if (top == nullptr || top == view) return 0;
    const int inset = static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
    const int bottom = view->mapTo(top, QPoint(0, view->height())).y();
    return std::clamp(bottom - (top->height() - inset), 0, inset);
}

constexpr double kMargin = 15;
constexpr double kRow = kBillRowHeight;
constexpr double kFontSize = 15;
constexpr double kCellRightMargin = 2;
constexpr double kNoticeGap = 20;
// The notice takes four gaps of 20 in paintEvent, one before the first text and one after each of
// the three; the other 80 stay blank at the end.
constexpr double kNoticeExtra = 160;

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

const QFont& billFont() {
    static const QFont font = ui::qtFont(ui::Font::system(kFontSize));
    return font;
}

}  // namespace

// The painted statement. Everything is placed from the measures worked out once per statement;
// a paint draws only the rows in the exposed area.
class BillContent : public QWidget {
public:
    // Dereferences bill.userFund, so the caller must have checked it, as layoutBill does. The font
    // measures are taken before measure(), which turns them into widths and heights.
    BillContent(const RspBalanceBill& bill, double viewWidth, double viewHeight, QWidget* parent)
        : QWidget(parent),
          tables_(billTables(bill)),
          header_(billHeaderLines(bill)),
          fund_(billFundRows(*bill.userFund)),
          currency_(billCurrencyLine(*bill.userFund)) {
        QFontMetricsF metrics(billFont());
        unit_ = std::ceil(metrics.horizontalAdvance(QStringLiteral("手数")));
        dash_ = metrics.boundingRect(QStringLiteral("-")).size();
        // The box of the glyph is only as high as its stroke; the dashed bands between rows take a
        // whole text line, rounded up.
        dash_.setHeight(std::ceil(metrics.height()));
        hairline_ = 1.0 / 3.0;
        measure(viewWidth, viewHeight);
        ui::setBackground(this, ui::DynamicColor::named("c.bill.bg"));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    void measure(double viewWidth, double viewHeight) {
        viewWidth_ = viewWidth;
        double widest = 0, narrowest = 1e9, sections = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            widths_[k] = billTableWidth(*tables_[k].columns, unit_, hairline_);
            heights_[k] = billSectionHeight(tables_[k].rows.size(), dash_.height());
            widest = std::max(widest, widths_[k]);
            narrowest = std::min(narrowest, widths_[k]);
            sections += heights_[k];
        }
        const double w = std::max(widest, viewWidth);
        // The notice wraps at the narrowest table, or at the view if that is wider. With tables
        // from 700 to 1200 wide in a view of 390, it wraps at 700 while the content is 1200 + 30
        // wide, the 30 being both side margins.
        noticeWidth_ = std::max(narrowest, viewWidth);
        double notices = 0;
        for (std::size_t i = 0; i < kBillNotice.size(); ++i) {
            noticeHeights_[i] =
                ui::textHeight(ui::Font::system(kFontSize), kBillNotice[i], noticeWidth_);
            notices += noticeHeights_[i];
        }
        size_ = QSize(int(std::ceil(w + 30)),
                      int(std::ceil(std::max(
                          viewHeight, kBillHeadHeight + sections + notices + kNoticeExtra))));
        setFixedSize(size_);
        // A new view width moves the centred and right-aligned texts even when a wide table keeps
        // the size unchanged, and then the fixed size alone would cause no repaint.
        update();
    }

    QSize contentSize() const { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setFont(billFont());
        const QColor ink = ui::namedQColor("c.main");
        p.setPen(ink);
        const QRectF exposed = event->rect();
        const double cx = viewWidth_ / 2;

        // Title and header lines.
        centred(p, q(kBillTitle), cx, kMargin);
        // The header starts at 15 + 22 + 15 = 52; two lines of 22 end it at 96, and the fund block
        // of 277 brings the tables to 373, the kBillHeadHeight that measure() adds. A further
        // header line would shift the tables off that measure.
        double y = kMargin + kRow + kMargin;
        for (const auto& [title, value] : header_) {
            line(p, title, value, y, viewWidth_);
            y += kRow;
        }
        // The fund block.
        const double fundTop = y;
        centred(p, q(kFundTitle), cx, fundTop + kMargin);
        p.drawText(QRectF(0, fundTop + kMargin, viewWidth_ - kMargin, kRow),
                   Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(currency_));
        // Margin, title row and ten fund rows take 15 + 22 + 220 = 257 of the fixed 277, which
        // leaves 20 for this dashed line.
        double dashY = fundTop + kMargin + kRow;
        dashes(p, 0, dashY, viewWidth_);
        y = dashY + dash_.height();
        for (const auto& [title, value] : fund_) {
            line(p, title, value, y, viewWidth_);
            y += kRow;
        }
        // The tables.
        double top = fundTop + kBillFundBlockHeight;
        for (std::size_t k = 0; k < 4; ++k) {
            if (exposed.intersects(QRectF(0, top, width(), heights_[k]))) {
                section(p, k, top, exposed, ink);
            }
            // Added for skipped sections too, since the next one starts below.
            top += heights_[k];
        }
        // The notice.
        y = top + kNoticeGap;
        for (std::size_t i = 0; i < kBillNotice.size(); ++i) {
            p.drawText(QRectF(kMargin, y, noticeWidth_, noticeHeights_[i]),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, q(kBillNotice[i]));
            y += noticeHeights_[i] + kNoticeGap;
        }
    }

private:
    void centred(QPainter& p, const QString& text, double centreX, double top) {
        p.drawText(QRectF(centreX - 200, top, 400, kRow), Qt::AlignCenter, text);
    }
    void line(QPainter& p, const std::string& title, const std::string& value, double top,
              double width) {
        p.drawText(QRectF(kMargin, top, width - 2 * kMargin, kRow),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(title));
        p.drawText(QRectF(kMargin, top, width - 2 * kMargin, kRow),
                   Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(value));
    }
    // A dashed line of "-" marks about `width` long, as high as a "-" in the statement's font.
    void dashes(QPainter& p, double x, double top, double width) {
        const double d = dash_.width();
        // n marks need n × d and n - 1 gaps of 0.5. For a width of 390 and d = 5 this gives 390.5
        // / 5.5 = 71 marks, which fill 355 + 35 = 390.
        const int count = int(std::floor((width + 0.5) / (d + 0.5)));
        const double mid = top + dash_.height() / 2;
        QPen pen = p.pen();
        pen.setWidthF(1);
        p.save();
        p.setPen(pen);
        for (int i = 0; i < count; ++i) {
            const double left = x + i * (d + 0.5);
            p.drawLine(QPointF(left + d * 0.2, mid), QPointF(left + d * 0.8, mid));
        }
        p.restore();
    }
    void section(QPainter& p, std::size_t k, double top, const QRectF& exposed, const QColor& ink) {
        const BillTable& table = tables_[k];
        const double left = kMargin;
        const double width = widths_[k];
        centred(p, q(table.title), viewWidth_ / 2, top + kMargin);
        double y = top + kMargin + kRow - 5;
        dashes(p, left, y, width);
        y += dash_.height();
        std::vector<std::string> titles;
        for (const auto& c : *table.columns) titles.emplace_back(c.title);
        // Draws the row only if its strip is exposed, but moves y past it and its dashed line in
        // either case. The strip includes the dashed bands on both sides because a row's vertical
        // lines reach into them.
        auto drawRow = [&](const std::vector<std::string>& cells, bool header, bool total) {
            if (exposed.intersects(
                    QRectF(0, y - dash_.height(), this->width(), kRow + 2 * dash_.height()))) {
                row(p, k, left, y, cells, header, total, ink);
            }
            y += kRow;
            dashes(p, left, y, width);
            y += dash_.height();
        };
        drawRow(titles, true, false);
        for (const auto& r : table.rows) {
            // Rows come in order of y, so once one lies below the exposed area the rest do too,
            // and the total row with them; hence return, not break.
            if (y > exposed.bottom() + kRow) return;
            if (y + kRow + dash_.height() < exposed.top()) {
                // The same step as drawRow makes, without painting; if the two differed, rows
                // would land at different heights depending on the scroll position.
                y += kRow + dash_.height();
                continue;
            }
            drawRow(r, false, false);
        }
        drawRow(table.total, false, true);
    }
    void row(QPainter& p, std::size_t k, double left, double top,
             const std::vector<std::string>& cells, bool header, bool total, const QColor& ink) {
        const auto& columns = *tables_[k].columns;
        // Vertical lines run into the dashed bands and leave a gap of 5 between one row's line and
        // the next. A band of 18 gives an overhang of 6.5 on each side, and 18 - 13 = 5.
        const double overhang = (dash_.height() - 5) / 2;
        double x = left;
        // One line more than there are columns, the last closing the right edge; billTableWidth
        // counts the same columns + 1 hairlines.
        for (std::size_t c = 0; c <= columns.size(); ++c) {
            p.fillRect(QRectF(x, top - overhang, hairline_, kRow + 2 * overhang), ink);
            x += hairline_;
            if (c == columns.size()) break;
            const double w = columns[c].weight * unit_;
            const QRectF cell(x, top, w, kRow);
            const QString text = c < cells.size() ? QString::fromStdString(cells[c]) : QString();
            if (total && c == 0) {
                p.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           q(kTotalPrefix));
                p.drawText(cell.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
            } else {
                fitted(p, cell.adjusted(0, 0, -kCellRightMargin, 0), text,
                       header ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
            }
            x += w;
        }
    }
    // Up to two lines, the font shrinking until the text fits the cell.
    void fitted(QPainter& p, const QRectF& cell, const QString& text, Qt::Alignment alignment) {
        if (text.isEmpty()) return;
        QFontMetricsF metrics(billFont());
        if (metrics.horizontalAdvance(text) <= cell.width()) {
            p.drawText(cell, int(alignment), text);
            return;
        }
        QFont font = billFont();
        // Tries 15, 14 and so on down to 6 and stops at the first size whose wrapped text fits the
        // cell in two lines. If none fits, the text is drawn at 6. The box measured is 1e6 high so
        // that only the width forces a wrap.
        for (double size = kFontSize; size >= 6; size -= 1) {
            font.setPointSizeF(size);
            QFontMetricsF m(font);
            const QRectF need = m.boundingRect(QRectF(0, 0, cell.width(), 1e6),
                                               Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
            if (need.height() <= cell.height() && need.height() <= 2 * m.lineSpacing() + 1) break;
        }
        p.save();
        p.setFont(font);
        p.drawText(cell, int(alignment) | Qt::TextWrapAnywhere, text);
        p.restore();
    }

    std::array<BillTable, 4> tables_;
    std::vector<std::pair<std::string, std::string>> header_;
    std::vector<std::pair<std::string, std::string>> fund_;
    std::string currency_;
    double unit_ = 0;
    QSizeF dash_;
    double hairline_ = 0;
    double viewWidth_ = 0;
    std::array<double, 4> widths_{};
    std::array<double, 4> heights_{};
    double noticeWidth_ = 0;
    std::array<double, 3> noticeHeights_{};
    QSize size_;
};

BillView::BillView(QWidget* parent) : QWidget(parent) {}

BillView::~BillView() = default;

QWidget* BillView::content() const {
    return content_;
}

QSize BillView::contentSize() const {
    // Without a statement this is the invalid QSize of -1 by -1, not 0 by 0.
    return content_ ? content_->contentSize() : QSize();
}

void BillView::layoutBill() {
    if (!bill_ || !bill_->userFund) {
        if (scroll_) {
            // deleteLater lets an event still running in the old widgets finish, while hide()
            // takes them off the screen at once. Clearing both pointers keeps resizeEvent from
            // touching them.
            scroll_->deleteLater();
            scroll_->hide();
            scroll_ = nullptr;
            content_ = nullptr;
        }
        if (!noData_) {
            noData_ = new QLabel(q(kNoBill), this);
            ui::setTextColor(noData_, ui::DynamicColor::named("c.main"));
            noData_->adjustSize();
            noData_->move(int(kMargin), int(kMargin));
            noData_->show();
        }
        return;
    }
    if (noData_) {
        noData_->deleteLater();
        noData_->hide();
        noData_ = nullptr;
    }
    // An earlier statement is replaced whole. Its content goes with the scroll area, and both
    // pointers are set anew below.
    if (scroll_) {
        scroll_->deleteLater();
        scroll_->hide();
    }
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    ui::setBackground(scroll_->viewport(), ui::DynamicColor::named("c.bill.bg"));
    scroll_->setGeometry(rect());
    // The statement on a page that reaches below it by as much as the home indicator covers of
    // the view, so that its end scrolls clear of the indicator.
    auto* page = new QWidget;
    ui::setBackground(page, ui::DynamicColor::named("c.bill.bg"));
    content_ = new BillContent(*bill_, width(), height(), page);
    scroll_->setWidget(page);
    fitPage();
    scroll_->show();
}

void BillView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without a statement there is at most the label, whose place does not depend on the view's
    // size.
    if (scroll_) {
        scroll_->setGeometry(rect());
        if (content_) content_->measure(width(), height());
        fitPage();
    }
}

void BillView::fitPage() {
    if (!scroll_ || !content_ || !scroll_->widget()) return;
    scroll_->widget()->setFixedSize(content_->contentSize() + QSize(0, underHomeIndicator(this)));
}

}  // namespace fc::settings
