/*
 * Offers the watchlist contracts as a grid of cells and reports a tapped one to the delegate. The
 * list is read on first use unless setDs() supplied one; reloadData() turns it into cells whose
 * index matches the contract's, and layoutGrid() places them, again after each resize. A tap runs
 * from the cell's mouse release through onTap to didSelectItem(). The behavior then closes the
 * keyboard, fills its field and tells its own delegate.
 */
#include "keyboards/contract_keyboard.h"

#include <QtGui/qevent.h>
#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qlineedit.h>

#include <algorithm>
#include <cmath>

#include "db/db.h"
#include "keyboards/contract_keyboard_layout.h"
#include "keyboards/refresh_cell.h"
#include "keyboards/text_fields.h"
#include "model/contract_cell_model.h"
#include "shell/order_texts.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/text_metrics.h"

namespace fc {

namespace {

constexpr double kContractCellBorder = 0.5;
constexpr double kContractCellCorner = 3.0;
constexpr double kContractTitleSize = 14.0;
constexpr double kContractTitleSmallest = 7.0;
constexpr int kContractTitleLines = 2;

int roundedPoint(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

// ---- ContractKeyboardCell ----

ContractKeyboardCell::ContractKeyboardCell(QWidget* parent) : BaseCollectionViewCell(parent) {}

void ContractKeyboardCell::setupUI() {
    setTheme_borderColor(ui::DynamicColor::named("c.contract.border"));
    setLayerBorderWidth(kContractCellBorder);
    setLayerCornerRadius(kContractCellCorner);
    contentView_ = new QWidget(this);
    // Presses on the content must reach the cell, which does the highlighting and the tap.
    contentView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    contentView_->lower();
    titleLabel_ = new QLabel(contentView_);
    titleLabel_->setFont(ui::qtFont(ui::Font::system(kContractTitleSize)));
    ui::setTextColor(titleLabel_, ui::DynamicColor::named("c.contract.border"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setWordWrap(true);
}

void ContractKeyboardCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    ui::setBackground(contentView_, highlighted
                                        ? std::optional(ui::DynamicColor::named("c.kb.light"))
                                        : std::nullopt);
    setLayerBorderWidth(highlighted ? 0.0 : kContractCellBorder);
}

void ContractKeyboardCell::resizeEvent(QResizeEvent* event) {
    BaseCollectionViewCell::resizeEvent(event);
    // Until setupUI() has run there are no views to place.
    if (contentView_ == nullptr) return;
    contentView_->setGeometry(rect());
    titleLabel_->setGeometry(contentView_->rect());
    fitTitle();
}

// Tries 14, 13.5 and so on down to 7, and stays at 7 when even that does not fit. It runs on a
// resize, so a title must be set before the cell gets its size.
void ContractKeyboardCell::fitTitle() {
    // The largest size up to 14 at which the name fits the cell's width in at most two lines.
    const QString text = titleLabel_->text();
    QFont font = ui::qtFont(ui::Font::system(kContractTitleSize));
    for (double size = kContractTitleSize; size >= kContractTitleSmallest; size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font);
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, width(), 1e6),
                                                   Qt::AlignCenter | Qt::TextWordWrap, text);
        // The width test catches a word that cannot be wrapped. With a line spacing of 17 in a
        // cell 40 high, the height limit is min(40, 34) + 0.5 = 34.5; the half point allows for
        // rounding.
        if (needed.width() <= width() &&
            needed.height() <=
                std::min<double>(height(), kContractTitleLines * metrics.lineSpacing()) + 0.5)
            break;
    }
    titleLabel_->setFont(font);
}

void ContractKeyboardCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return BaseCollectionViewCell::mousePressEvent(event);
    setHighlighted(true);
    event->accept();
}

void ContractKeyboardCell::mouseReleaseEvent(QMouseEvent* event) {
    if (!highlighted_) return BaseCollectionViewCell::mouseReleaseEvent(event);
    // The highlight is cleared even when the release falls outside, and onTap comes last, because
    // its handler may rebuild the grid and discard this cell.
    setHighlighted(false);
    event->accept();
    if (rect().contains(event->position().toPoint()) && onTap) onTap();
}

// ---- ContractKeyboard ----

ContractKeyboard::ContractKeyboard(DB& db, double safeBottom)
    : db_(db),
      safeBottom_(safeBottom),
      promptLabel_(makeTitleLabel(QStringLiteral("从自选合约中选择"))),
      collectionView_(new BaseScrollView(this)),
      gridContent_(new QWidget()) {
    promptLabel_->setObjectName(QStringLiteral("keyboard.prompt"));
    collectionView_->setObjectName(QStringLiteral("contract.grid"));
    collectionView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionView_->setFocusPolicy(Qt::NoFocus);
    collectionView_->viewport()->setAutoFillBackground(false);
    collectionView_->setWidget(gridContent_);
    gridContent_->setAutoFillBackground(false);
    // An empty watchlist (or no user) says so in the grid, as the app's empty lists do.
    emptyLabel_ = new QLabel(QString::fromUtf8(RefreshCell::noDataText), this);
    emptyLabel_->setObjectName(QStringLiteral("contract.empty"));
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setFont(ui::qtFont(ui::Font::system(14)));
    ui::setTextColor(emptyLabel_, ui::DynamicColor::named("c.secondary"));
    emptyLabel_->hide();
}

ContractKeyboard* ContractKeyboard::create(double safeBottom, DB& db) {
    auto* keyboard = new ContractKeyboard(db, safeBottom);
    const double height = contractKeyboardHeight(screenWidth(), safeBottom);
    keyboard->setKeyAreaHeight(height - keyboardTopBarHeight - safeBottom, safeBottom);
    return keyboard;
}

const ContractKeyboard::Contracts& ContractKeyboard::ds() {
    // The optional keeps an unread list apart from an empty one, so an empty watchlist is not read
    // again at each call.
    if (!ds_) ds_ = loadWatchlistCellModels(db_);
    return *ds_;
}

// Cells already built stay as they are until reloadData().
void ContractKeyboard::setDs(Contracts contracts) {
    ds_ = std::move(contracts);
}

ui::Size ContractKeyboard::itemSize(double screenWidth) {
    return {contractKeyboardKeyWidth(screenWidth), contractKeyboardKeyHeight};
}

void ContractKeyboard::reloadData() {
    // An explicit reload sets this too, so the first showing does not build the grid a second
    // time.
    loaded_ = true;
    // Old cells go once the event that may have come from one of them is over.
    for (ContractKeyboardCell* cell : cells_) {
        cell->hide();
        cell->deleteLater();
    }
    cells_.clear();
    const Contracts& contracts = ds();
    for (std::size_t i = 0; i < contracts.size(); ++i) {
        auto* cell = makeView<ContractKeyboardCell>(gridContent_);
        // A null entry, or one without a contract, still gets a cell with an empty title, so that
        // cell and contract indexes stay equal.
        const auto& contract = contracts[i] ? contracts[i]->contract : nullptr;
        cell->titleLabel()->setText(contract ? QString::fromStdString(contract->contractName)
                                             : QString());
        cell->setObjectName(QStringLiteral("contract:") + cell->titleLabel()->text());
        cell->onTap = [this, i] { didSelectItem(i); };
        cell->show();
        cells_.push_back(cell);
    }
    emptyLabel_->setVisible(cells_.empty());
    layoutGrid();
}

void ContractKeyboard::didSelectItem(std::size_t index) {
    // setDs() may have shortened the list since the cells were built, so the index is checked
    // against the present one.
    if (!ds_ || index >= ds_->size()) return;
    // This copy keeps the contract alive while the delegate handles it, even if that replaces the
    // list.
    const std::shared_ptr<ContractCellModel> contract = (*ds_)[index];
    if (auto delegate = this->delegate()) delegate->keyboardViewSelectContract(*this, contract);
}

void ContractKeyboard::resizeEvent(QResizeEvent* event) {
    KeyboardView::resizeEvent(event);
    layoutGrid();
}

void ContractKeyboard::showEvent(QShowEvent* event) {
    KeyboardView::showEvent(event);
    if (!loaded_) reloadData();
}

void ContractKeyboard::layoutGrid() {
    const int top = static_cast<int>(keyboardTopBarHeight);
    collectionView_->setGeometry(0, top, width(), std::max(height() - top, 0));
    emptyLabel_->setGeometry(0, top, width(),
                             std::max(height() - top - static_cast<int>(safeBottom_), 0));
    const ui::Size item = itemSize(width());
    const double inner = width() - 2 * contractKeyboardInset;
    // Turns the key width back into a column count: at 375 wide, inner is 359 and a key 83.75, so
    // (359 + 8) / (83.75 + 8) = 4. The 1e-9 keeps a quotient just under a whole number from losing
    // a column.
    const int columns =
        std::max(1, static_cast<int>(std::floor((inner + contractKeyboardKeyGap + 1e-9) /
                                                (item.width + contractKeyboardKeyGap))));
    // Rounds up: 9 cells in 4 columns need (9 + 3) / 4 = 3 rows.
    const int rows = (static_cast<int>(cells_.size()) + columns - 1) / columns;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const double x = contractKeyboardInset + (item.width + contractKeyboardKeyGap) * column;
        const double y = (item.height + contractKeyboardKeyGap) * row;
        // Both edges are rounded, not the width, so the gaps stay even: at 375 wide the first key
        // spans 8 to 92 and the second 100 to 184.
        cells_[i]->setGeometry(roundedPoint(x), roundedPoint(y),
                               roundedPoint(x + item.width) - roundedPoint(x),
                               roundedPoint(item.height));
    }
    // The content inset: the safe-area inset under the last row.
    const double gridHeight =
        rows == 0 ? 0.0 : rows * (item.height + contractKeyboardKeyGap) - contractKeyboardKeyGap;
    // Three rows with an inset of 34 give 3 * 48 - 8 + 34 = 170.
    gridContent_->resize(width(), roundedPoint(gridHeight + safeBottom_));
}

// ---- ContractKeyboardBehavior ----

void ContractKeyboardBehavior::keyboardViewSelectContract(
    KeyboardView& keyboard, const std::shared_ptr<ContractCellModel>& contract) {
    // The keyboard closes for a null contract too, and nothing else happens then.
    keyboardViewClose(keyboard);
    if (contract == nullptr) return;
    if (textField() != nullptr && contract->contract)
        setFieldText(QString::fromStdString(contract->contract->contractName));
    // The delegate is told even when the entry has no inner contract and the field was left as it
    // was.
    if (auto delegate = delegate_.lock()) delegate->didSelectContract(keyboard, contract);
}

}  // namespace fc
