/*
 * Turns contract models into the rows of the quote list and paints them. contractRowContent
 * settles a row's texts and colour names without a painter; DrawerContractCell::paint takes the
 * row from ContractListModel, asks for that content and draws it. The content is worked out anew
 * at each paint, so a changed quote shows as soon as the row repaints. The list holds shared
 * pointers and cannot see a contract model change, so rowChanged or reloadAll has to follow such a
 * change.
 */
#include "quotes/drawer_contract_cell.h"

#include <QtGui/qpainter.h>

#include "model/data_cache.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/named_color.h"
#include "ui/text_metrics.h"

namespace fc {
namespace {

// Measured against pslp: lp 3510 with pslp 3500 gives "c.rise", and equal prices or no quote give
// "c.flat".
std::string riseFallColor(const RspQuote* quote) {
    if (!quote) return "c.flat";
    double change = quote->lp - quote->pslp;
    return change > 0 ? "c.rise" : change < 0 ? "c.fall" : "c.flat";
}

bool isChangeColumn(QuoteTitleType type) {
    return type == QuoteTitleType::upsAndDowns || type == QuoteTitleType::changePercent;
}

QColor cellColor(const std::string& name) {
    return ui::toQColor(ui::namedColor(name));
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

ContractRowContent contractRowContent(const ContractCellModel& model, QuoteTitleType title1,
                                      QuoteTitleType title2, const DataCache& cache,
                                      const LiveFigure* figure) {
    // Only borrowed, from the model or from the cache, so the pointer must not outlive this call.
    const RspQuote* quote = model.quote ? &*model.quote : nullptr;
    if (!quote) {
        auto it = cache.quotes.find(model.contract->contractCode);
        if (it != cache.quotes.end()) quote = &it->second;
    }
    ContractRowContent row;
    row.texts[0] =
        model.isMainSeriel ? model.contract->productName + "主连" : model.contract->contractName;
    row.colors[0] = "c.contract.name";
    row.showMark = !model.isMainSeriel && model.contract->isMain;
    // Every figure of a quote kept from before the market connection was lost takes the outage
    // colour.
    const std::string& code = model.contract->contractCode;
    auto look = [&](std::string_view liveColor) {
        return std::string(quote && figure ? figure->color(liveColor, code) : liveColor);
    };
    // Worked out once and shared with the change columns below, so the price and its change cannot
    // differ in colour.
    const std::string color = look(riseFallColor(quote));
    row.texts[1] = quote ? latestPriceText(*quote) : "--";
    row.colors[1] = color;
    // A row without its own quote is written from the cache's, without keeping it.
    std::optional<ContractCellModel> fromCache;
    // The optional is declared outside the if because `shown` may point into it until the loop
    // below is done; the const model stays untouched.
    const ContractCellModel* shown = &model;
    if (!model.quote && quote) {
        fromCache.emplace(model.contract, model.isMainSeriel);
        fromCache->quote = *quote;
        shown = &*fromCache;
    }
    const QuoteTitleType titles[2] = {title1, title2};
    for (std::size_t i = 0; i < 2; ++i) {
        row.texts[i + 2] = shown->text(titles[i]);
        row.colors[i + 2] = isChangeColumn(titles[i]) ? color : look("c.contract.name");
    }
    return row;
}

// A reset makes attached views drop their indexes and selection, so row numbers kept elsewhere no
// longer mean the same contract afterwards.
void ContractListModel::setRows(Rows rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ContractListModel::removeRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // Qt takes an inclusive first and last row, so naming the same row twice removes exactly one.
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void ContractListModel::rowChanged(int row) {
    QModelIndex at = index(row);
    // No roles are named, which Qt reads as all of them having changed.
    Q_EMIT dataChanged(at, at);
}

void ContractListModel::reloadAll() {
    // With no rows the last index would be row -1, which is not a valid index to announce.
    if (rows_.empty()) return;
    Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

// Null for a row outside the list, including the -1 of an invalid index; data and paint rely on
// this instead of checking ranges themselves.
std::shared_ptr<ContractCellModel> ContractListModel::rowAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

int ContractListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent must answer 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ContractListModel::data(const QModelIndex& index, int role) const {
    auto row = rowAt(index.row());
    if (!row || role != Qt::DisplayRole) return {};
    return qs(row->isMainSeriel ? row->contract->productName + "主连"
                                : row->contract->contractName);
}

DrawerContractCell::DrawerContractCell(
    std::function<std::pair<QuoteTitleType, QuoteTitleType>()> titles, DataCache& quotes,
    const LiveFigure& figure, QObject* parent)
    : QStyledItemDelegate(parent),
      titles_(std::move(titles)),
      quotes_(quotes),
      figure_(figure),
      nameFont_(ui::qtFont(ui::Font::system(17))),
      valueFont_(ui::qtFont(ui::Font::system(16))),
      markFont_(ui::qtFont(ui::badgeFont())) {}

void DrawerContractCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // An index from another model, such as a proxy, fails this cast and the row is left undrawn.
    const auto* model = dynamic_cast<const ContractListModel*>(index.model());
    auto row = model ? model->rowAt(index.row()) : nullptr;
    if (!row) return;
    // Asked at each paint, so a switched column needs only a repaint, not new rows.
    auto [title1, title2] = titles_();
    ContractRowContent content = contractRowContent(*row, title1, title2, quotes_, &figure_);

    painter->save();
    const QRect r = option.rect;
    painter->fillRect(r, cellColor(index.row() == highlightedRow ? "c.light" : "c.bg.main"));
    // Painted after the background and before the texts, so the fading light never covers them.
    if (index.row() == flashRow && flashOpacity > 0) {
        QColor flash = cellColor("c.light");
        flash.setAlphaF(static_cast<float>(flashOpacity));
        painter->fillRect(r, flash);
    }
    const double width = r.width();
    double x = r.left() + 5;
    // At a width of 400 these are 110, 95, 95 and 95, which with the 5 points on the left fill the
    // row. Each cell is drawn 5 narrower than its column, so the last text ends at 395.
    const double widths[4] = {width * 0.25 + 10, width * 0.25 - 5, width * 0.25 - 5,
                              width * 0.25 - 5};
    for (std::size_t i = 0; i < 4; ++i) {
        QRectF cell(x, r.top(), widths[i] - 5, r.height());
        // A copy, so that shrinking one long text leaves the member font and the other cells
        // alone. The shrinking goes in steps of 0.5 and stops at 8 points even if the text is
        // still too wide.
        QFont font = i == 0 ? nameFont_ : valueFont_;
        QString text = qs(content.texts[i]);
        // Shrink the font until the text fits its column.
        while (QFontMetricsF(font).horizontalAdvance(text) > cell.width() && font.pointSizeF() > 8)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        painter->setFont(font);
        painter->setPen(cellColor(content.colors[i]));
        painter->drawText(
            cell, static_cast<int>((i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter),
            text);
        if (i == 0 && content.showMark) {
            double nameWidth = QFontMetricsF(font).horizontalAdvance(text);
            QFontMetricsF nameMetrics(font);
            // The mark lines up with the top of the name, not its baseline. Drawing at a point
            // takes a baseline, hence the mark font's ascent is added to this top.
            double nameTop = r.top() + (r.height() - nameMetrics.height()) / 2;
            const QFont& markFont = markFont_;
            painter->setFont(markFont);
            painter->setPen(cellColor("c.mark.main"));
            painter->drawText(QPointF(x + nameWidth, nameTop + QFontMetricsF(markFont).ascent()),
                              QStringLiteral("M"));
        }
        x += widths[i];
    }
    painter->setPen(cellColor("c.separator"));
    // QRect::bottom() is the last pixel row, 44 for a 45-high row at 0; the half puts the line on
    // that pixel's centre.
    painter->drawLine(QPointF(r.left(), r.bottom() + 0.5), QPointF(r.right(), r.bottom() + 0.5));
    painter->restore();
}

QSize DrawerContractCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

}  // namespace fc
