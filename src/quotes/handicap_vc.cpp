/*
 * Shows one contract's market depth as three stacked widgets, a field grid, a deal tape and an
 * order book, under a controller that feeds them. Quotes come in batches: the last one redraws
 * grid and book, while the whole batch goes to the tape, which stores deals in the shared cache
 * and reads them back by contract code. The displayed content is kept apart from the labels, so a
 * change of link state can recolour everything without a new quote. On a contract change the old
 * subscription and deal queue must go while the old model is still held.
 */
#include "quotes/handicap_vc.h"

#include <QtGui/qfontmetrics.h>
#include <QtGui/qpainter.h>

#include "base/app_events.h"
#include "db/db.h"
#include "model/data_cache.h"
#include "model/env.h"
#include "net/data_dispatcher.h"
#include "quotes/quote_sizes.h"
#include "shell/app_context.h"
#include "shell/utils.h"
#include "store/system_setting.h"
#include "ui/animation.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_color.h"
#include "ui/tab_controller.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {
namespace {

// Gives a fixed QColor for this moment, whereas the labels are handed a DynamicColor. Painting
// code therefore has to ask again at each paint.
QColor handicapColor(std::string_view name) {
    return ui::toQColor(ui::namedColor(name));
}

// The parent owns the label. Qt keeps a child hidden when it is added to a parent that is already
// visible, so code that builds rows later has to call show() on each label itself.
QLabel* makeLabel(QWidget* parent, double size, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setFont(ui::qtFont(ui::Font::system(size)));
    label->setAlignment(alignment);
    ui::setTextColor(label, ui::DynamicColor::named("c.main"));
    return label;
}

void setText(QLabel* label, const std::string& text, std::string_view color) {
    label->setText(QString::fromStdString(text));
    ui::setTextColor(label, ui::DynamicColor::named(color));
}

// Reads the colours back from the labels' palettes rather than from the row data. A label that no
// longer exists leaves an invalid default QColor in its place.
std::vector<std::array<QColor, 4>> labelColors(
    const std::vector<std::array<QPointer<QLabel>, 4>>& rows) {
    std::vector<std::array<QColor, 4>> out;
    for (const auto& row : rows) {
        std::array<QColor, 4> colors;
        for (std::size_t i = 0; i < 4; ++i)
            if (row[i]) colors[i] = row[i]->palette().color(QPalette::WindowText);
        out.push_back(colors);
    }
    return out;
}

const char* const kSections[3] = {"盘口", "成交明细", "多档行情"};

// A page's figures follow the contract's quote, declared once by the view that draws them.
void follow(std::unique_ptr<LiveFigure>& figure, Liveness& liveness, const QWidget* view,
            const char* name, const std::string& contract) {
    // Only the first call uses the liveness, view and name. Later calls just point the existing
    // figure at another contract, so each widget keeps a single figure for its whole life.
    if (figure) {
        figure->setContract(contract);
    } else {
        figure = std::make_unique<LiveFigure>(liveness, view, name, FigureSource::quote(contract));
    }
}

// The colour a figure is drawn in: its figure's look, or its live colour before it has one.
std::string_view look(const std::unique_ptr<LiveFigure>& figure, std::string_view liveColor) {
    return figure ? figure->color(liveColor) : liveColor;
}

}  // namespace

bool sameContract(const ContractCellModel* a, const ContractCellModel* b) {
    // Two missing models count as equal, a missing and a present one do not. This lets
    // prepareToShow compare against a model_ that is still empty. Past this line both models must
    // have a contract, which is dereferenced unchecked.
    if (!a || !b) return a == b;
    return a->isMainSeriel == b->isMainSeriel &&
           a->contract->contractCode == b->contract->contractCode;
}

std::shared_ptr<ContractCellModel> neighbourContract(const NavigationState& navigation,
                                                     const ContractCellModel& row, bool next) {
    const auto& group = navigation.groupContracts();
    if (!group || group->empty()) return nullptr;
    const auto& rows = *group;
    // Rows are matched by content, not by pointer, so a model object that came from elsewhere
    // still finds its place in the list.
    auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& candidate) {
        return sameContract(candidate.get(), &row);
    });
    if (at == rows.end()) return rows.front();
    auto index = static_cast<std::size_t>(at - rows.begin());
    // The size is added before subtracting because the index is unsigned and must not drop below
    // zero. With 5 rows, going back from 0 gives (0 + 5 - 1) % 5 = 4, and going on from 4 gives 5
    // % 5 = 0. A list of one row yields that same row.
    index = next ? (index + 1) % rows.size() : (index + rows.size() - 1) % rows.size();
    return rows[index];
}

HandicapFieldsVC::HandicapFieldsVC(QWidget* parent) : QWidget(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.main"));
    for (auto& [title, value] : labels_) {
        title = makeLabel(this, 16, Qt::AlignLeft | Qt::AlignVCenter);
        value = makeLabel(this, 16, Qt::AlignRight | Qt::AlignVCenter);
    }
    show(handicapFieldTitles());
}

// Hides QWidget::show() within this class. followQuote passes cells_ itself, so the assignment
// below can be a self-assignment, which an array of strings tolerates.
void HandicapFieldsVC::show(const HandicapFieldCells& cells) {
    cells_ = cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        labels_[i].first->setText(QString::fromStdString(cells[i].title));
        setText(labels_[i].second, cells[i].value, look(figure_, cells[i].color));
    }
    // The fitting has to follow the new texts, since the font size depends on how wide they are.
    fitValues();
}

void HandicapFieldsVC::followQuote(Liveness& liveness, const std::string& contract) {
    follow(figure_, liveness, this, "盘口", contract);
    // Colours are chosen while the texts are written, so the kept cells are written again to take
    // the figure's present look.
    show(cells_);
}

std::vector<std::string> HandicapFieldsVC::valueColors() const {
    std::vector<std::string> colors;
    for (const auto& cell : cells_) colors.emplace_back(look(figure_, cell.color));
    return colors;
}

void HandicapFieldsVC::updateQuote(const RspQuote& quote) {
    show(handicapFields(quote));
}

void HandicapFieldsVC::resetValues() {
    show(handicapFieldPlaceholders());
}

void HandicapFieldsVC::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = width() / 2;
    const double rowHeight = height() / 10.0;
    // Cells run left to right, then down: even indexes are the left column and j / 2 is the row.
    // Cell 7 is thus on the right in row 3, at y = 120 when the widget is 400 high. The right
    // column takes width() - half, so an odd width loses no pixel: 301 splits into 150 and 151.
    for (std::size_t j = 0; j < labels_.size(); ++j) {
        const int x = j % 2 == 0 ? 0 : half;
        const int w = j % 2 == 0 ? half : width() - half;
        const int y = static_cast<int>(static_cast<double>(j / 2) * rowHeight);
        const int h = static_cast<int>(rowHeight);
        // The title gets just the room its text needs and the value takes the rest. In a left cell
        // 150 wide with a titleWidth of 42, the value starts at 10 + 42 + 5 = 57 and is 150 - 10 -
        // 57 = 83 wide.
        const int titleWidth = static_cast<int>(QFontMetricsF(labels_[j].first->font())
                                                    .horizontalAdvance(labels_[j].first->text())) +
                               2;
        labels_[j].first->setGeometry(x + 10, y, titleWidth, h);
        const int valueLeft = x + 10 + titleWidth + 5;
        labels_[j].second->setGeometry(valueLeft, y, x + w - 10 - valueLeft, h);
    }
    // New widths call for a new fit, so this comes after the geometry is set.
    fitValues();
}

void HandicapFieldsVC::fitValues() {
    // Values shrink their font to fit their cell.
    for (auto& [title, value] : labels_) {
        // Each fit starts again from the full size, so a value shrunk earlier grows back once its
        // text is shorter or its cell wider. Shrinking goes in half points and ends at 8 at the
        // latest, where a text that is still too wide stays as it is.
        QFont font = ui::qtFont(ui::Font::system(16));
        while (QFontMetricsF(font).horizontalAdvance(value->text()) > value->width() &&
               font.pointSizeF() > 8)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        value->setFont(font);
    }
}

void HandicapFieldsVC::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen(handicapColor("c.handicap.line"));
    // One physical pixel: on a screen with a device pixel ratio of 2 the pen is 0.5 logical units
    // wide.
    pen.setWidthF(1.0 / devicePixelRatioF());
    painter.setPen(pen);
    painter.drawLine(QPointF(0, 0), QPointF(0, height()));
    // The right border is moved in by the pen's width, as a line at width() itself would fall
    // outside the widget.
    painter.drawLine(QPointF(width() - pen.widthF(), 0), QPointF(width() - pen.widthF(), height()));
    // The middle divider spans the lower seven rows only.
    painter.drawLine(QPointF(width() / 2.0, height() * 0.3), QPointF(width() / 2.0, height()));
    // Only row 3 gets through, so a single line is drawn at 0.3 of the height, exactly where the
    // middle divider begins.
    for (int row = 1; row < 10; ++row) {
        if (row != 3) continue;  // a line under the last price row
        painter.drawLine(QPointF(0, height() * row / 10.0),
                         QPointF(width(), height() * row / 10.0));
    }
}

// Creates the column titles only; the number of rows depends on the height, which is not known
// yet. The cache is held by reference and must outlive the widget.
HandicapDealsVC::HandicapDealsVC(DataCache& quotes, QWidget* parent)
    : QWidget(parent), quotes_(quotes) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.main"));
    const char* names[4] = {"时间", "价位", "现手", "开平"};
    for (std::size_t i = 0; i < 4; ++i) {
        titles_[i] = makeLabel(this, 15, Qt::AlignCenter);
        titles_[i]->setText(QString::fromUtf8(names[i]));
    }
}

void HandicapDealsVC::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double w = width() / 4.0;
    for (std::size_t i = 0; i < 4; ++i)
        titles_[i]->setGeometry(static_cast<int>(w * static_cast<double>(i)), 2,
                                static_cast<int>(w), 40);
    // Rows are built once, when the tape first shows with its size. (Not while hidden: a
    // hidden page gets its size events while a picture of its parent is drawn, and labels
    // made then would never repaint.)
    if (rows_.empty() && isVisible()) buildRows();
    // The number of rows stays as built. A later resize only spreads the same rows over the new
    // height.
    placeRows();
}

void HandicapDealsVC::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches the page that got its size while hidden, when resizeEvent declined to build. As long
    // as there are no rows, each showing or visible resize tries again.
    if (rows_.empty() && height() > 0) {
        buildRows();
        placeRows();
    }
}

void HandicapDealsVC::placeRows() {
    const double w = width() / 4.0;
    // The title labels take y = 2 to 42, and 10 is kept free at the bottom. At a height of 452 the
    // area is 400, so 20 rows are 20 high each and row 3 starts at 42 + 60 = 102. The empty case
    // below avoids a division by zero.
    const double top = 42, area = height() - 10 - top;
    const double rowHeight = rows_.empty() ? 0 : area / static_cast<double>(rows_.size());
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (std::size_t i = 0; i < 4; ++i)
            rows_[r][i]->setGeometry(static_cast<int>(w * static_cast<double>(i)),
                                     static_cast<int>(top + rowHeight * static_cast<double>(r)),
                                     static_cast<int>(w), static_cast<int>(rowHeight));
}

void HandicapDealsVC::buildRows() {
    QFontMetricsF metrics(ui::qtFont(ui::Font::system(15)));
    // The 52 is the 42 above the rows plus the 10 below them in placeRows. The two places must
    // change together, or the count no longer suits the area the rows are laid out in.
    const std::size_t count = handicapDealRowCount(height() - 52.0, metrics.height());
    for (std::size_t r = 0; r < count; ++r) {
        std::array<QPointer<QLabel>, 4> row;
        for (auto& label : row) {
            label = makeLabel(this, 15, Qt::AlignCenter);
            label->show();
        }
        rows_.push_back(row);
    }
    // Deals that arrived before the rows existed were queued but not drawn, because
    // reloadFromQueue returns early without rows. They are filled in here.
    reloadFromQueue();
}

void HandicapDealsVC::updateQuotes(const std::vector<RspQuote>& quotes) {
    for (const auto& quote : quotes) {
        // The earlier volume is copied out before the new one is stored. For volumes 100, 100, 104
        // of one contract, the first quote has nothing to count from, the second shows no growth,
        // and the third becomes a deal of 4 lots.
        auto seen = volumes_.find(quote.cd);
        std::optional<std::int64_t> before;
        if (seen != volumes_.end()) before = seen->second;
        // Stored before the mk test, so a quote skipped there still moves the baseline and its
        // lots are not added to the next deal.
        volumes_[quote.cd] = quote.ts;
        if (!quote.mk) continue;
        if (auto deal = dealOf(quote, before)) quotes_.appendHandicap(*deal);
    }
    // One redraw serves the whole batch. Deals of other contracts are queued too, but only the
    // queue of contractCode is shown.
    reloadFromQueue();
}

void HandicapDealsVC::forgetVolumes() {
    volumes_.clear();
}

// Empties the labels and leaves the queue alone, so the next reloadFromQueue writes back whatever
// the queue still holds.
void HandicapDealsVC::clearRows() {
    for (auto& row : rows_)
        for (auto& label : row) label->clear();
}

void HandicapDealsVC::reloadFromQueue() {
    if (rows_.empty()) return;
    // Points into the cache's own map and is used within this call only. It stays null when no
    // contract is set or no queue exists for it, which empties all rows.
    const Queue<RspQuote>* queue = nullptr;
    if (!contractCode.empty()) {
        auto found = quotes_.handicaps.find(contractCode);
        if (found != quotes_.handicaps.end()) queue = &found->second;
    }
    // The deals come oldest first, so the newest stands in the last filled row. With 3 deals and
    // 10 rows, rows 0 to 2 are written and rows 3 to 9 are emptied.
    auto deals = handicapDeals(queue, rows_.size());
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (r >= deals.size()) {
            // Rows past the deals are emptied, so no earlier deal shows under new ones.
            for (auto& label : rows_[r]) label->clear();
            continue;
        }
        const auto& d = deals[r];
        setText(rows_[r][0], d.time, look(figure_, "c.main"));
        setText(rows_[r][1], d.price, look(figure_, d.priceColor));
        setText(rows_[r][2], d.volume, look(figure_, d.volumeColor));
        setText(rows_[r][3], d.type, look(figure_, "c.text.yellow"));
    }
}

void HandicapDealsVC::followQuote(Liveness& liveness, const std::string& contract) {
    follow(figure_, liveness, this, "成交明细", contract);
    reloadFromQueue();
}

std::vector<std::array<QString, 4>> HandicapDealsVC::rowTexts() const {
    std::vector<std::array<QString, 4>> out;
    for (const auto& row : rows_)
        out.push_back({row[0]->text(), row[1]->text(), row[2]->text(), row[3]->text()});
    return out;
}

std::vector<std::array<QColor, 4>> HandicapDealsVC::rowColors() const {
    return labelColors(rows_);
}

HandicapLevelsVC::HandicapLevelsVC(QWidget* parent) : QWidget(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.main"));
    rebuild();
}

void HandicapLevelsVC::setLevels(int levels) {
    // A value other than 10 counts as 5, so levels_ holds one of these two only.
    levels = levels == 10 ? 10 : 5;
    // An unchanged count keeps the rows and the quote in them. A changed one goes through rebuild,
    // which leaves placeholders, so the caller has to send the quote again afterwards.
    if (levels == levels_) return;
    levels_ = levels;
    rebuild();
}

void HandicapLevelsVC::rebuild() {
    // The old labels are deleted at once, which also takes them out of the widget, so none can be
    // seen beneath the new ones. rows_ and labels_ are then filled in step, and show() relies on
    // their equal length.
    for (auto& row : labels_)
        for (auto& label : row) delete label.data();
    labels_.clear();
    rows_.clear();
    for (const auto& title : handicapLevelTitles(levels_)) {
        rows_.push_back(handicapLevel(title, nullptr));
        std::array<QPointer<QLabel>, 4> row;
        for (auto& label : row) {
            label = makeLabel(this, 17, Qt::AlignCenter);
            label->show();
        }
        labels_.push_back(row);
    }
    show();
    // A new row count brings no resize event from Qt, so the layout is run by hand for the present
    // size. The null event tells resizeEvent to leave out the base class call.
    resizeEvent(nullptr);
}

void HandicapLevelsVC::show() {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& row = rows_[r];
        // The title keeps its side's colour without passing through look(), so bids and asks stay
        // distinct while the link is lost. A price that is still "--" takes the main colour
        // instead of the side's.
        setText(labels_[r][0], row.title, row.sideColor);
        setText(labels_[r][1], row.price,
                look(figure_, row.price == "--" ? "c.main" : row.sideColor));
        setText(labels_[r][2], row.volume, look(figure_, "c.main"));
        setText(labels_[r][3], row.cumulative, look(figure_, "c.main"));
    }
}

void HandicapLevelsVC::followQuote(Liveness& liveness, const std::string& contract) {
    follow(figure_, liveness, this, "多档行情", contract);
    show();
}

std::vector<std::array<QString, 4>> HandicapLevelsVC::rowTexts() const {
    std::vector<std::array<QString, 4>> out;
    for (const auto& row : labels_)
        out.push_back({row[0]->text(), row[1]->text(), row[2]->text(), row[3]->text()});
    return out;
}

std::vector<std::array<QColor, 4>> HandicapLevelsVC::rowColors() const {
    return labelColors(labels_);
}

void HandicapLevelsVC::updateQuote(const RspQuote& quote) {
    // The row's title selects its level, so it is carried over unchanged. The new row is complete
    // before it replaces the old one, which makes it fine to pass in the old row's title.
    for (auto& row : rows_) row = handicapLevel(row.title, &quote);
    show();
}

void HandicapLevelsVC::resetLevels() {
    for (auto& row : rows_) row = handicapLevel(row.title, nullptr);
    show();
}

void HandicapLevelsVC::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    if (labels_.empty()) return;
    // Kept as a fraction so that rounding does not add up from row to row. At a height of 305 with
    // 10 rows the step is 30.5, which puts row 1 at 30, row 2 at 61 and row 3 at 91.
    const double rowHeight = height() / static_cast<double>(labels_.size());
    const double w = width() / 4.0;
    for (std::size_t r = 0; r < labels_.size(); ++r)
        for (std::size_t i = 0; i < 4; ++i)
            labels_[r][i]->setGeometry(static_cast<int>(w * static_cast<double>(i)),
                                       static_cast<int>(rowHeight * static_cast<double>(r)),
                                       static_cast<int>(w), static_cast<int>(rowHeight));
}

// Builds no views. The page accessors return null until viewDidLoad has run, and that needs the
// object to be owned by a shared_ptr, since it calls shared_from_this().
HandicapVC::HandicapVC(AppContext& context)
    : context_(context), hub_(context.hub()), db_(context.db()) {}

void HandicapVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupBtnsNav({});
    QWidget* root = view();
    ui::setBackground(root, ui::DynamicColor::named("c.bg.main"));
    subtitle_ = new QLabel(btnsNav());
    subtitle_->setObjectName("handicapSubtitle");
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setFont(ui::qtFont(ui::Font::system(13)));
    // The bar is dark in both themes.
    ui::setTextColor(subtitle_, ui::DynamicColor::named("c.main"), ui::Appearance::dark);
    btnsNav()->btnLeft()->setVisible(true);
    // The two-line title sits in the bar's own row, clear of its buttons on either side.
    QWidget* bar = btnsNav();
    ui::followContainer(subtitle_, bar, [](QSize size) {
        using namespace quote_sizes;
        return QRect(depthSubtitleInset, size.height() - ui::navBarHeight,
                     size.width() - 2 * depthSubtitleInset, ui::navBarHeight);
    });
    subtitle_->raise();

    // The section header over the pages, which lie on top of each other.
    sectionView_ = new MultiSectionView;
    containerView_ = new QWidget;
    auto column = ui::Column(contentView());
    column.add(sectionView_, {.height = quote_sizes::depthSectionHeight});
    column.add(containerView_, {.stretch = 1});
    sectionView_->setItems({QString::fromUtf8(kSections[0]), QString::fromUtf8(kSections[1]),
                            QString::fromUtf8(kSections[2])});
    sectionView_->delegate = std::static_pointer_cast<HandicapVC>(shared_from_this());
    fields_ = new HandicapFieldsVC(containerView_);
    deals_ = new HandicapDealsVC(context_.quoteCache(), containerView_);
    levels_ = new HandicapLevelsVC(containerView_);
    for (QWidget* page : {static_cast<QWidget*>(fields_), static_cast<QWidget*>(deals_),
                          static_cast<QWidget*>(levels_)})
        ui::followContainerSize(page, containerView_);
    // Hides the other two pages, so the deal tape builds its rows only when its section is first
    // opened.
    switchSection(0);

    // Swipes anywhere over the pages; the pages themselves take no taps.
    swipe_ = std::make_unique<ui::SwipeGesture>(
        containerView_, ui::SwipeGesture::up | ui::SwipeGesture::down | ui::SwipeGesture::left |
                            ui::SwipeGesture::right);
    // The page owns the gesture and the gesture owns this action, so a strong pointer captured
    // here would keep the page alive forever.
    std::weak_ptr<HandicapVC> weak = std::static_pointer_cast<HandicapVC>(shared_from_this());
    swipe_->action = [weak](ui::GestureRecognizer& g) {
        auto page = weak.lock();
        if (!page || g.state() != ui::GestureState::ended) return;
        switch (auto direction = static_cast<ui::SwipeGesture&>(g).direction()) {
            case ui::SwipeGesture::up:
                page->showNextContract();
                break;
            case ui::SwipeGesture::down:
                page->showPreviousContract();
                break;
            default:
                page->handleHorizontalSwipe(direction);
                break;
        }
    };

    // With no model held, the changeContract below finds nothing to leave: no unsubscribing and no
    // queue to drop.
    model_.reset();
    if (auto current = context_.shell().navigation().currentContract()) changeContract(current);
    // A link lost or back: the figures take the look of their quote.
    liveness_ = ui::connectWhileAlive(*this, hub_.liveness().changed, [weak] {
        if (auto page = weak.lock()) page->renderLiveness();
    });
}

void HandicapVC::renderLiveness() {
    // The pages exist only after viewDidLoad, and the pointers turn null when their widgets are
    // destroyed.
    if (!fields_ || !deals_ || !levels_) return;
    const std::string code = model_ ? model_->contract->contractCode : std::string();
    // The quotes of a lost link's gap go by unheard: the deals after it count from its first.
    if (model_ && !hub_.liveness().quote(code)) deals_->forgetVolumes();
    fields_->followQuote(hub_.liveness(), code);
    deals_->followQuote(hub_.liveness(), code);
    levels_->followQuote(hub_.liveness(), code);
}

void HandicapVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    // Set before prepareToShow, because a contract change in there subscribes by way of
    // setupContract, which needs the flag. The last call covers an unchanged contract and does
    // nothing if the code is already subscribed. The pages are thus filled from the cache before
    // that subscription starts.
    inView_ = true;
    prepareToShow();
    subscribeIfShown();
}

void HandicapVC::viewWillDisappear(bool animated) {
    BaseVC::viewWillDisappear(animated);
    inView_ = false;
    unsubscribe();
}

void HandicapVC::subscribeIfShown() {
    if (!inView_ || !model_) return;
    const auto& code = model_->contract->contractCode;
    // An empty subscribed_ never equals a code, so the first call gets through, while repeated
    // calls for the same contract do not subscribe twice.
    if (subscribed_ == code) return;
    unsubscribe();
    // The cast goes through HandicapVC because DataReceiver is a separate base class that cannot
    // be reached directly from the pointer shared_from_this() returns.
    hub_.subscribe(std::static_pointer_cast<DataReceiver>(
                       std::static_pointer_cast<HandicapVC>(shared_from_this())),
                   {code}, true);
    subscribed_ = code;
}

void HandicapVC::unsubscribe() {
    if (!subscribed_) return;
    // The code comes from subscribed_, not from model_, so what is ended is exactly what was
    // begun.
    hub_.unsubscribe(std::static_pointer_cast<DataReceiver>(
                         std::static_pointer_cast<HandicapVC>(shared_from_this())),
                     std::vector<std::string>{*subscribed_});
    subscribed_.reset();
}

void HandicapVC::prepareToShow() {
    auto current = context_.shell().navigation().currentContract();
    // Without a current contract the page stays on the one it has.
    if (current && !sameContract(current.get(), model_.get())) changeContract(current);
    // Each showing starts the deal tapes afresh, but while the market link is lost no deal can
    // follow: the tape of the contract shown keeps its deals (in the outage look), and the deals
    // after the link is back join them.
    auto& tapes = context_.quoteCache().handicaps;
    if (model_ && !hub_.liveness().quote(model_->contract->contractCode)) {
        std::erase_if(
            tapes, [&](const auto& tape) { return tape.first != model_->contract->contractCode; });
    } else {
        tapes.clear();
    }
    // The deal rows follow the dropped queues at once. The quotes of the gap went by unseen: a
    // deal is the rise between two quotes the page heard.
    deals_->reloadFromQueue();
    deals_->forgetVolumes();
    auto multi = SystemSetting::switchStateOf(SettingTitle::multiLevels, db_);
    // Only a stored 0 selects 10 levels; another value, or no stored setting, gives 5. This has to
    // come before the quote is written below, since a rebuild resets the rows to placeholders.
    levels_->setLevels(multi && *multi == 0 ? 10 : 5);
    // The fields and levels show the latest quote the app holds (the other pages of the detail
    // kept hearing it), not the last one this page heard before the gap.
    if (model_) {
        if (const RspQuote* q = context_.quoteCache().quote(model_->contract->contractCode)) {
            fields_->updateQuote(*q);
            levels_->updateQuote(*q);
        }
    }
    renderLiveness();
}

void HandicapVC::switchSection(int section) {
    // A section outside 0 to 2 would hide all three pages.
    currentSection_ = section;
    fields_->setVisible(section == 0);
    deals_->setVisible(section == 1);
    levels_->setVisible(section == 2);
    // The header is told only when it stands on another section, so the two do not keep calling
    // each other.
    if (sectionView_->currentSection() != section) sectionView_->selectSection(section);
}

// Needs a model. The tape's code is set here, ahead of the reload in loadCachedData, so that the
// reload reads the new contract's queue.
void HandicapVC::setupContract() {
    const auto& c = *model_->contract;
    subtitle_->setText(
        QStringLiteral("详细报价\n") +
        QString::fromStdString(model_->isMainSeriel ? c.productName + "主连" : c.contractName));
    deals_->contractCode = c.contractCode;
    subscribeIfShown();
}

// Works on the old model_, so it must run before the new one is assigned. Dropping the queue means
// that coming back to a contract starts with an empty tape.
void HandicapVC::leaveContract() {
    if (!model_) return;
    unsubscribe();
    context_.quoteCache().clearHandicap(model_->contract->contractCode);
}

// Needs a loaded page and a model that is not null. The placeholders go in first and the cached
// quote over them, so a contract without one shows "--" and not the figures of its predecessor.
void HandicapVC::changeContract(const std::shared_ptr<ContractCellModel>& model) {
    leaveContract();
    model_ = model;
    setupContract();
    fields_->resetValues();
    deals_->clearRows();
    levels_->resetLevels();
    loadCachedData();
}

void HandicapVC::loadCachedData() {
    deals_->reloadFromQueue();
    if (!model_) return;
    if (const RspQuote* q = context_.quoteCache().quote(model_->contract->contractCode)) {
        fields_->updateQuote(*q);
        levels_->updateQuote(*q);
    }
    // The deals start from the first quote the page hears of the contract: a quote kept from
    // before may be long past.
    deals_->forgetVolumes();
    renderLiveness();
}

void HandicapVC::showNextContract() {
    slideToContract(true);
}

void HandicapVC::showPreviousContract() {
    slideToContract(false);
}

void HandicapVC::slideToContract(bool next) {
    if (!model_) return;
    auto target = neighbourContract(context_.shell().navigation(), *model_, next);
    if (!target) return;
    // The picture has to be taken while the old contract is still on the pages, that is, before
    // changeContract below.
    QPixmap picture = containerView_->grab();
    if (picture.isNull()) return;
    // In the content area, where the pages are.
    auto* snapshot = new QLabel(containerView_->parentWidget());
    snapshot->setObjectName("contractSnapshot");
    snapshot->setPixmap(picture);
    snapshot->setGeometry(containerView_->geometry());
    snapshot->show();
    // Above the pages, below the section header and the bar.
    snapshot->raise();
    sectionView_->raise();
    btnsNav()->raise();
    // The old content leaves upwards for the next contract, downwards for the previous one,
    // while the new content follows it in.
    const QPoint home = containerView_->pos();
    // For a container 600 high, the next contract starts 600 below its place and moves up, while
    // the picture ends 600 above it. For the previous contract both signs are reversed.
    const QPoint offset(0, next ? containerView_->height() : -containerView_->height());
    containerView_->move(home + offset);
    // The snapshot belongs to the content area and may be destroyed with it before the slide ends;
    // the guarded pointer is then null and nothing is deleted twice.
    QPointer<QLabel> done = snapshot;
    ui::slide({{snapshot, home, home - offset}, {containerView_, home + offset, home}}, 0.25,
              [done] {
                  if (done) done->deleteLater();
              });
    // The page switches first and the navigation after it, so a later prepareToShow finds the same
    // contract on both sides and does not load it again.
    changeContract(target);
    context_.shell().navigation().setCurrentContract(target);
    if (context_.env().account()) context_.events().switchContract.emit();
}

void HandicapVC::handleHorizontalSwipe(ui::SwipeGesture::Direction direction) {
    ui::TabController* tabs = tabController();
    if (!tabs) return;
    // A swipe to the right goes one tab back, anything else one forward. On the first tab a right
    // swipe gives -1 and is ignored, as is a forward swipe on the last tab; nothing wraps round
    // here.
    const int index = tabs->selectedIndex() + (direction == ui::SwipeGesture::right ? -1 : 1);
    if (index < 0 || index >= static_cast<int>(tabs->screens().size())) return;
    // The contract detail slides its pages and moves its highlight.
    tabs->selectBySwipe(index);
}

void HandicapVC::didReceiveQuotes(const std::vector<RspQuote>& quotes) {
    if (quotes.empty()) return;
    // Comes before the deals are counted: if the quote is not live at this point, the old volumes
    // are forgotten first, and the batch's first quote becomes the new baseline.
    renderLiveness();
    // Only the newest quote matters to the grid and the book, whereas the tape needs every step of
    // the volume. This relies on the batch holding just the one subscribed code.
    fields_->updateQuote(quotes.back());
    deals_->updateQuotes(quotes);
    levels_->updateQuote(quotes.back());
}

}  // namespace fc
