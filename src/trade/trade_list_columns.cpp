/*
 * Provides the titles and widths that line up the header and rows of a trade list. Titles depend
 * on the list type and, for deals, on the style; tradeColumnWidths() measures them in the 15 pt
 * system font and spreads spare screen width over them. Font metrics and reference widths are read
 * on first use and then kept, so a Qt GUI application must exist by then.
 */
#include "trade/trade_list_columns.h"

#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qwidget.h>

#include <cmath>

#include "ui/font.h"
#include "ui/layout_constants.h"
#include "ui/text_metrics.h"
#include "ui/window.h"

namespace fc {

std::string_view tradeListTitle(TradeListType type) {
    switch (type) {
        case TradeListType::position:
            return "持仓";
        case TradeListType::pending:
            return "挂单";
        case TradeListType::entrust:
            return "委托";
        case TradeListType::deal:
            return "成交";
    }
    return "";
}

std::vector<std::string> tradeListTitles(RecordShowStyle style, TradeListType type) {
    switch (type) {
        case TradeListType::position:
            // The ideographic spaces make the price column as wide as a four-character title.
            return {"合约名称",         "多空",     "浮动盈亏", "数量",
                    "\u3000现价\u3000", "开仓均价", "保证金"};
        case TradeListType::pending:
            return {"合约名称", "买卖", "委托价", "委托量", "委托时间"};
        case TradeListType::entrust:
            return {"合约名称", "状态",     "买卖",     "委托价",   "委托量",  "已成交",
                    "成交均价", "有效期限", "委托时间", "委托日期", "失败原因"};
        case TradeListType::deal:
            if (style == RecordShowStyle::merge) {
                return {"合约名称", "开平",   "买卖",     "成交均价",
                        "成交量",   "手续费", "平仓盈亏", "最后成交"};
            }
            return {"合约名称", "开平",     "买卖",     "成交价",   "成交量",
                    "手续费",   "平仓盈亏", "成交时间", "报单编号", "成交编号"};
    }
    return {};
}

double columnLineWidth() {
    static const double width = ui::onePixel();
    return width;
}

double textWidth15(std::string_view text) {
    static const QFontMetricsF metrics(ui::qtFont(ui::Font::system(15)));
    // The box is far larger than a title, so it does not limit the measured width.
    const QRectF r = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop,
                                          QString::fromUtf8(text.data(), qsizetype(text.size())));
    return std::ceil(r.width());
}

namespace {

// Characters as a person counts them (a surrogate pair is one).
qsizetype shownLength(const std::string& text) {
    const QString s = QString::fromStdString(text);
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A high surrogate at the very end has no partner to skip and still counts as one.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size()) ++i;
        ++n;
    }
    return n;
}

}  // namespace

// If "合约名称" measures 60 and "多空" 30, the titles "多空" and "浮动盈亏" (also 60) get 60 and 90. With a
// separator of 1 that makes 151; a screen of 251 leaves 100, so they become 110 and 140.
std::vector<double> tradeColumnWidths(const std::vector<std::string>& titles, double screenWidth) {
    static const double shortColumnWidth = textWidth15("合约名称");
    static const double columnPadding = textWidth15("多空");
    std::vector<double> widths;
    widths.reserve(titles.size());
    double total = 0;
    for (const auto& title : titles) {
        const double w =
            shownLength(title) <= 2 ? shortColumnWidth : textWidth15(title) + columnPadding;
        widths.push_back(w);
        total += w;
    }
    // Without this return the unsigned size() - 1 below would wrap around.
    if (widths.empty()) return widths;
    total += double(widths.size() - 1) * columnLineWidth();
    const double spare = screenWidth - total;
    // On a narrower screen the columns keep their measured widths.
    if (spare > 0) {
        for (auto& w : widths) w += spare / double(widths.size());
    }
    return widths;
}

double tradeScreenWidth(const ui::Window* window) {
    if (window && window->widget()) return window->widget()->width();
    return ui::Window::phoneSize.width;
}

}  // namespace fc
