/*
 * Draws the exchange entries as a two-column grid and carries a tap on one through to the home
 * list. reloadData fills the model and selects an entry; the cells are built by reloadGrid when
 * the screen is about to appear, and placed by layoutGrid, which also runs when the content is
 * resized. A cell knows nothing of the model: it reports press, release and tap through callbacks
 * that hold its section and item, and the screen looks the cell up again by that path. Sections,
 * cells, paths and headers must therefore stay in the same order.
 */
#include "drawers/drawer_left_vc.h"

#include <QtCore/qpointer.h>
#include <QtCore/qvariantanimation.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>

#include "db/db.h"
#include "quotes/drawer_center_vc.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "shell/utils.h"
#include "ui/drawer_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/layout_constants.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/window.h"

namespace fc {

namespace {

constexpr int kMargin = static_cast<int>(ui::margin);
// The text of the current entry: a colour that stands out from the others and stays readable on
// the grid's background and on the highlight in both themes.
constexpr std::string_view kCurrentEntryColor = "c.mark.main";

// The width of the app's screen: its window's, or the phone's before there is a window.
int mainScreenWidth(const ShellState& shell) {
    if (ui::Window* window = shell.window(); window && window->widget())
        return window->widget()->width();
    return static_cast<int>(ui::Window::phoneSize.width);
}

// One entry of the grid: its name, framed by a hairline; in the current entry's colour while it
// is the current entry, else "c.main". A press highlights it; the release fades the highlight in
// 0.25 s.
class DrawerLeftCell : public BaseCollectionViewCell {
public:
    static constexpr double unhighlightSeconds = 0.25;

    explicit DrawerLeftCell(QWidget* parent = nullptr);

    QLabel* lbl() const { return lbl_; }
    const std::shared_ptr<const ExchangeModel>& exchange() const { return exchange_; }
    // Shows the entry's name (no text without an entry).
    void setExchange(std::shared_ptr<const ExchangeModel> exchange);
    bool isCurrent = false;

    // The grid's highlight, selection and unhighlight of this cell, on press and release.
    std::function<void()> onHighlight;
    std::function<void()> onUnhighlight;
    std::function<void()> onSelect;

protected:
    void setupUI() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QLabel> lbl_;
    std::shared_ptr<const ExchangeModel> exchange_;
    // True from a left press until the next release, so a release without such a press is ignored.
    bool pressed_ = false;
};

// The grid's content: as wide as the grid, as tall as its rows; it places the cells whenever
// its size changes.
class GridContent : public QWidget {
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (onResize) onResize();
    }
};

}  // namespace

DrawerLeftCell::DrawerLeftCell(QWidget* parent) : BaseCollectionViewCell(parent) {}

// The entry may have been set before the label existed, so setExchange runs once more at the end
// to put its name on the new label.
void DrawerLeftCell::setupUI() {
    lbl_ = new QLabel(this);
    lbl_->setFont(ui::qtFont(ui::Font::system(16)));
    ui::setTextColor(lbl_, ui::DynamicColor::named("c.main"));
    setLayerBorderWidth(ui::onePixel());
    setTheme_borderColor(ui::DynamicColor::named("c.separator"));
    setExchange(exchange_);
}

void DrawerLeftCell::setExchange(std::shared_ptr<const ExchangeModel> exchange) {
    exchange_ = std::move(exchange);
    if (!lbl_) return;
    lbl_->setText(exchange_ ? QString::fromStdString(exchange_->exchangeName) : QString());
    // The new text may need another font size at an unchanged cell width, so the fitting in
    // resizeEvent is run by hand, with a null event that skips the base class.
    resizeEvent(nullptr);
}

void DrawerLeftCell::resizeEvent(QResizeEvent* event) {
    if (event) BaseCollectionViewCell::resizeEvent(event);
    if (!lbl_) return;
    constexpr int leftInset = 5;
    const int width = std::max(0, this->width() - leftInset);
    lbl_->setGeometry(leftInset, 0, width, height());
    // The text shrinks to fit the label's width.
    QFont font = ui::qtFont(ui::Font::system(16));
    const QString text = lbl_->text();
    // The font starts from 16 again, so a widened cell gets its larger text back, and drops half a
    // point at a time until the name fits. At 8 points the loop stops even if the name is still
    // too wide.
    while (font.pointSizeF() > 8 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    lbl_->setFont(font);
}

void DrawerLeftCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    if (onHighlight) onHighlight();
}

void DrawerLeftCell::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    const bool inside = rect().contains(event->position().toPoint());
    // The grid unhighlights before it selects, as a collection view does.
    if (onUnhighlight) onUnhighlight();
    if (inside && onSelect) onSelect();
}

// cells and cellPaths run in parallel: cellPaths[i] is the section and item of cells[i]. headers
// has one slot per section, null for the first. The QPointers turn null when Qt deletes a widget,
// for instance together with its parent.
struct DrawerLeftVC::Widgets {
    QPointer<QScrollArea> collectionView;
    QPointer<GridContent> content;
    std::vector<QPointer<DrawerLeftCell>> cells;
    std::vector<QPointer<QWidget>> headers;
    std::vector<std::pair<std::size_t, std::size_t>> cellPaths;

    DrawerLeftCell* cell(std::size_t section, std::size_t item) const {
        for (std::size_t i = 0; i < cellPaths.size(); ++i) {
            if (cellPaths[i] == std::pair{section, item}) return cells[i];
        }
        return nullptr;
    }
};

DrawerLeftVC::DrawerLeftVC(AppContext& context)
    : context_(context), ui_(std::make_unique<Widgets>()) {}

DrawerLeftVC::~DrawerLeftVC() = default;

// The grid is stored in ui_ before reloadData runs, but selecting an entry does not build cells by
// itself; viewWillAppear does that through reloadGrid.
void DrawerLeftVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("选择页面");
    navView()->btnLeft()->hide();

    auto* grid = new BaseScrollView;
    grid->setWidgetResizable(true);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(grid, ui::DynamicColor::named("c.bg.table"));
    ui::setBackground(grid->viewport(), ui::DynamicColor::named("c.bg.table"));
    auto* content = new GridContent;
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    content->onResize = [weak] {
        if (auto screen = std::static_pointer_cast<DrawerLeftVC>(weak.lock())) screen->layoutGrid();
    };
    grid->setWidget(content);
    ui::Column(contentView()).add(grid, {.stretch = 1});
    ui_->collectionView = grid;
    ui_->content = content;
    reloadData();
}

// Rebuilding at each appearance also marks the right cell when the current entry was changed from
// elsewhere, such as by the home list through chooseEntry.
void DrawerLeftVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    showMainContractsEntry();
}

QScrollArea* DrawerLeftVC::collectionView() const {
    return ui_->collectionView;
}

// The home list is looked for at the first screen of the centre stack, so it is found even while
// other screens are pushed above it. A container whose centre is not a filled navigation stack
// leaves root null, and the cast then yields null.
DrawerCenterVC* DrawerLeftVC::centerVC() const {
    ui::Screen* root = nullptr;
    if (auto* container = ui::DrawerController::of(*this)) {
        if (auto* nav = dynamic_cast<ui::NavigationController*>(container->centerScreen().get());
            nav && !nav->screens().empty())
            root = nav->screens().front().get();
    } else {
        // Outside a container (not how the app shows it): the app's centre stack.
        root = context_.shell().centerScreen();
    }
    return dynamic_cast<DrawerCenterVC*>(root);
}

void DrawerLeftVC::reloadData() {
    select(model_.load(ExchangeModel::all(context_.db())));
}

void DrawerLeftVC::showMainContractsEntry() {
    model_.showMainContractsEntry();
    reloadGrid();
}

// A null entry is stored in the model, but the shell and the home list then keep what they had.
// With an entry, the link is made before the list is told, because the list reads the choice
// through it. The grid's marks are not redrawn here; reloadGrid does that.
void DrawerLeftVC::select(std::shared_ptr<const ExchangeModel> exchange) {
    model_.setCurrent(exchange);
    if (!exchange) return;
    context_.shell().setCurrentExchange(exchange);
    DrawerCenterVC* center = centerVC();
    if (!center) return;
    linkCenter(*center);
    if (center->isViewLoaded()) center->selectExchange(exchange);
}

void DrawerLeftVC::linkCenter(DrawerCenterVC& center) {
    // The home list reads the entries and the choice from this drawer, steps through the entries
    // on a horizontal swipe and asks for the main-contracts entry when it appears.
    center.setLeftDrawer(std::static_pointer_cast<DrawerLeftVC>(shared_from_this()));
}

std::vector<std::shared_ptr<const ExchangeModel>> DrawerLeftVC::entries() const {
    return model_.entries();
}

QWidget* DrawerLeftVC::cell(std::size_t section, std::size_t item) const {
    return ui_->cell(section, item);
}

QLabel* DrawerLeftVC::cellLabel(std::size_t section, std::size_t item) const {
    DrawerLeftCell* c = ui_->cell(section, item);
    return c ? c->lbl() : nullptr;
}

bool DrawerLeftVC::isCurrentCell(std::size_t section, std::size_t item) const {
    DrawerLeftCell* c = ui_->cell(section, item);
    return c && c->isCurrent;
}

QWidget* DrawerLeftVC::header(std::size_t section) const {
    return section < ui_->headers.size() ? ui_->headers[section].data() : nullptr;
}

// Throws away the cells and headers and builds new ones from the model's sections. Does nothing
// before viewDidLoad has made the content.
void DrawerLeftVC::reloadGrid() {
    QWidget* content = ui_->content;
    if (!content) return;
    for (auto& c : ui_->cells) delete c.data();
    for (auto& h : ui_->headers) delete h.data();
    ui_->cells.clear();
    ui_->headers.clear();
    ui_->cellPaths.clear();
    const auto& ds = model_.sections();
    for (std::size_t s = 0; s < ds.size(); ++s) {
        QWidget* header = nullptr;
        if (s > 0) {
            header = new QWidget(content);
            ui::setBackground(header, ui::DynamicColor::named("c.left.header"));
            header->show();
        }
        // The first section stores a null header, which keeps headers[s] in step with section s.
        ui_->headers.emplace_back(header);
        for (std::size_t i = 0; i < ds[s].size(); ++i) {
            auto* c = makeView<DrawerLeftCell>(content);
            std::weak_ptr<ui::Screen> weak = weak_from_this();
            // Binds a delegate method to this cell's path. The callback holds the path and a weak
            // screen, not the cell, so it does nothing once the screen is gone.
            auto call = [weak, s, i](void (DrawerLeftVC::*f)(std::size_t, std::size_t)) {
                return [weak, s, i, f] {
                    if (auto screen = std::static_pointer_cast<DrawerLeftVC>(weak.lock()))
                        (screen.get()->*f)(s, i);
                };
            };
            c->onHighlight = call(&DrawerLeftVC::didHighlight);
            c->onUnhighlight = call(&DrawerLeftVC::didUnhighlight);
            c->onSelect = call(&DrawerLeftVC::didSelect);
            c->setExchange(ds[s][i]);
            c->isCurrent = model_.isCurrent(s, i);
            ui::setTextColor(c->lbl(),
                             ui::DynamicColor::named(c->isCurrent ? kCurrentEntryColor : "c.main"));
            // A child added to a parent that is already visible stays hidden until it is shown.
            c->show();
            ui_->cells.emplace_back(c);
            ui_->cellPaths.emplace_back(s, i);
        }
    }
    layoutGrid();
}

// The cells' width follows the app's screen, as the drawer's does; the headers span the grid.
void DrawerLeftVC::layoutGrid() {
    QWidget* content = ui_->content;
    if (!content) return;
    const auto& ds = model_.sections();
    const int width = content->width();
    // Half of what the drawer has left after three margins: with a margin of 12 and a 390-wide
    // window, (390 - 70 - 36) / 2 = 142.
    const int itemWidth = (mainScreenWidth(context_.shell()) - drawerInset - 3 * kMargin) / 2;
    int y = 0;
    // Counts cells across sections, as cells is one flat list in the order reloadGrid filled it;
    // the check below covers a layout that runs while sections and cells differ.
    std::size_t next = 0;
    for (std::size_t s = 0; s < ds.size(); ++s) {
        if (QWidget* h = header(s)) {
            h->setGeometry(0, y, width, headerHeight);
            y += headerHeight;
        }
        y += kMargin;
        const std::size_t count = ds[s].size();
        for (std::size_t i = 0; i < count; ++i, ++next) {
            const int col = static_cast<int>(i % 2);
            const int row = static_cast<int>(i / 2);
            if (next < ui_->cells.size() && ui_->cells[next])
                ui_->cells[next]->setGeometry(kMargin + col * (itemWidth + kMargin),
                                              y + row * (cellHeight + kMargin), itemWidth,
                                              cellHeight);
        }
        // Rounds up for a half-filled last row: 5 items take 3 rows, so 3 × 38 plus two margins.
        // An empty section adds no rows, just its margins.
        const int rows = static_cast<int>((count + 1) / 2);
        if (rows > 0) y += rows * cellHeight + (rows - 1) * kMargin;
        y += kMargin;
    }
    const int bottom = static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
    // Changing the minimum height can resize the content and bring control back here through
    // onResize; leaving an unchanged height alone lets that settle.
    if (content->minimumHeight() != y + bottom) content->setMinimumHeight(y + bottom);
}

void DrawerLeftVC::didSelect(std::size_t section, std::size_t item) {
    auto entry = model_.entry(section, item);
    if (!entry) return;
    select(std::move(entry));
    if (auto* container = ui::DrawerController::of(*this))
        container->toggleDrawer(ui::DrawerSide::left, true);
}

void DrawerLeftVC::didHighlight(std::size_t section, std::size_t item) {
    DrawerLeftCell* c = ui_->cell(section, item);
    if (!c) return;
    ui::setBackground(c, ui::DynamicColor::named("c.light"));
    // The current entry gives up its own colour while highlighted; didUnhighlight restores it.
    ui::setTextColor(c->lbl(), ui::DynamicColor::named("c.main"));
}

// On a tap this runs before didSelect, so model_.current() is still the previous entry here.
void DrawerLeftVC::didUnhighlight(std::size_t section, std::size_t item) {
    DrawerLeftCell* c = ui_->cell(section, item);
    if (!c) return;
    // By identity only, unlike the cell's configuration.
    const bool current = c->exchange() == model_.current();
    ui::setTextColor(c->lbl(), ui::DynamicColor::named(current ? kCurrentEntryColor : "c.main"));
    // The cell is the animation's parent, so a reloadGrid during the fade deletes both.
    auto* fade = new QVariantAnimation(c);
    const QColor from = ui::namedQColor("c.light");
    QColor to = from;
    to.setAlpha(0);
    fade->setStartValue(from);
    fade->setEndValue(to);
    fade->setDuration(static_cast<int>(DrawerLeftCell::unhighlightSeconds * 1000));
    QPointer<DrawerLeftCell> weakCell = c;
    QObject::connect(fade, &QVariantAnimation::valueChanged, c, [weakCell](const QVariant& v) {
        if (weakCell) ui::setBackground(weakCell, ui::DynamicColor(v.value<QColor>()));
    });
    QObject::connect(fade, &QVariantAnimation::finished, c, [weakCell] {
        if (weakCell) ui::setBackground(weakCell, std::nullopt);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace fc
