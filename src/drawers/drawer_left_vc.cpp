#include "drawers/drawer_left_vc.h"

#include <QtCore/qvariantanimation.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qlabel.h>

#include <cmath>

#include "quotes/drawer_center_vc.h"
#include "shell/utils.h"
#include "ui/drawer_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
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

std::shared_ptr<const ExchangeModel>& appCurrentExchange() {
    static std::shared_ptr<const ExchangeModel> current = ExchangeModel::mainContracts();
    return current;
}

// The width of the app's screen: its window's, or the phone's before there is a window.
int mainScreenWidth() {
    if (ui::Window* window = ShellEnv::window(); window && window->widget())
        return window->widget()->width();
    return static_cast<int>(ui::Window::phoneSize.width);
}

}  // namespace

std::shared_ptr<const ExchangeModel> DrawerEnv::currentExchange() {
    return appCurrentExchange();
}
void DrawerEnv::setCurrentExchange(std::shared_ptr<const ExchangeModel> exchange) {
    appCurrentExchange() = std::move(exchange);
}
void DrawerEnv::reset() {
    appCurrentExchange() = ExchangeModel::mainContracts();
}

DrawerLeftCell::DrawerLeftCell(QWidget* parent) : BaseCollectionViewCell(parent) {}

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

DrawerLeftVC::DrawerLeftVC(DB& db) : db_(db) {}

DrawerLeftVC::~DrawerLeftVC() = default;

void DrawerLeftVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("选择页面");
    navView()->btnLeft()->hide();
    setupUI();
    reloadData();
}

void DrawerLeftVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    showMainContractsEntry();
}

void DrawerLeftVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    if (!collectionView_) return;
    const int top = static_cast<int>(std::lround(ui::safeAreaInsets().top)) + ui::navBarHeight;
    collectionView_->setGeometry(0, top, view()->width(), std::max(0, view()->height() - top));
    layoutGrid();
}

void DrawerLeftVC::setupUI() {
    collectionView_ = new BaseScrollView(view());
    collectionView_->setWidgetResizable(false);
    collectionView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(collectionView_, ui::DynamicColor::named("c.bg.table"));
    ui::setBackground(collectionView_->viewport(), ui::DynamicColor::named("c.bg.table"));
    content_ = new QWidget;
    collectionView_->setWidget(content_);
    collectionView_->show();
    viewDidLayoutSubviews();
}

DrawerCenterVC* DrawerLeftVC::centerVC() const {
    ui::Screen* root = nullptr;
    if (auto* container = ui::DrawerController::of(*this)) {
        if (auto* nav = dynamic_cast<ui::NavigationController*>(container->centerScreen().get());
            nav && !nav->screens().empty())
            root = nav->screens().front().get();
    } else {
        // Outside a container (not how the app shows it): the app's centre stack.
        root = ShellEnv::centerScreen();
    }
    return dynamic_cast<DrawerCenterVC*>(root);
}

void DrawerLeftVC::reloadData() {
    Section pseudo{ExchangeModel::watchlist()};
    if (showMainContracts) pseudo.push_back(ExchangeModel::mainContracts());
    const std::size_t k = pseudo.size();
    pseudo.push_back(ExchangeModel::mainSeries());
    Section exchanges = ExchangeModel::all(db_);
    ds_ = {std::move(pseudo), std::move(exchanges)};

    std::shared_ptr<const ExchangeModel> initial;
    if (k < ds_[0].size()) {
        initial = ds_[0][k];
    } else if (!ds_[1].empty()) {
        initial = ds_[1].front();
    }
    select(initial);
}

void DrawerLeftVC::showMainContractsEntry() {
    if (!showMainContracts) {
        showMainContracts = true;
        if (!ds_.empty()) {
            auto& pseudo = ds_[0];
            pseudo.insert(pseudo.begin() + std::min<std::ptrdiff_t>(1, std::ssize(pseudo)),
                          ExchangeModel::mainContracts());
        }
    }
    reloadGrid();
}

void DrawerLeftVC::select(std::shared_ptr<const ExchangeModel> exchange) {
    currentExchange_ = exchange;
    if (!exchange) return;
    DrawerEnv::setCurrentExchange(exchange);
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
    std::vector<std::shared_ptr<const ExchangeModel>> all;
    for (const auto& section : ds_) all.insert(all.end(), section.begin(), section.end());
    return all;
}

DrawerLeftCell* DrawerLeftVC::cell(std::size_t section, std::size_t item) const {
    for (std::size_t i = 0; i < cellPaths_.size(); ++i) {
        if (cellPaths_[i] == std::pair{section, item}) return cells_[i];
    }
    return nullptr;
}

QWidget* DrawerLeftVC::header(std::size_t section) const {
    return section < headers_.size() ? headers_[section].data() : nullptr;
}

void DrawerLeftVC::configure(DrawerLeftCell& cell, std::size_t section, std::size_t item) const {
    const auto& entry = ds_[section][item];
    cell.setExchange(entry);
    bool current = false;
    if (entry->exchangeCode.empty()) {
        // Entries without a code (the pseudo entries) are current only as the very object.
        current = currentExchange_ && currentExchange_ == entry;
    } else if (currentExchange_) {
        current = currentExchange_->exchangeCode == entry->exchangeCode;
    }
    cell.isCurrent = current;
    ui::setTextColor(cell.lbl(), ui::DynamicColor::named(current ? kCurrentEntryColor : "c.main"));
}

void DrawerLeftVC::reloadGrid() {
    if (!content_) return;
    for (auto& c : cells_) delete c.data();
    for (auto& h : headers_) delete h.data();
    cells_.clear();
    headers_.clear();
    cellPaths_.clear();
    for (std::size_t s = 0; s < ds_.size(); ++s) {
        QWidget* header = nullptr;
        if (s > 0) {
            header = new QWidget(content_);
            ui::setBackground(header, ui::DynamicColor::named("c.left.header"));
            header->show();
        }
        headers_.emplace_back(header);
        for (std::size_t i = 0; i < ds_[s].size(); ++i) {
            auto* c = makeView<DrawerLeftCell>(content_);
            std::weak_ptr<ui::Screen> weak = weak_from_this();
            auto call = [weak, s, i](void (DrawerLeftVC::*f)(std::size_t, std::size_t)) {
                return [weak, s, i, f] {
                    if (auto screen = std::static_pointer_cast<DrawerLeftVC>(weak.lock()))
                        (screen.get()->*f)(s, i);
                };
            };
            c->onHighlight = call(&DrawerLeftVC::didHighlight);
            c->onUnhighlight = call(&DrawerLeftVC::didUnhighlight);
            c->onSelect = call(&DrawerLeftVC::didSelect);
            configure(*c, s, i);
            c->show();
            cells_.emplace_back(c);
            cellPaths_.emplace_back(s, i);
        }
    }
    layoutGrid();
}

void DrawerLeftVC::layoutGrid() {
    if (!content_ || !collectionView_) return;
    const int width = collectionView_->viewport()->width();
    const int itemWidth = (mainScreenWidth() - drawerInset - 3 * kMargin) / 2;
    int y = 0;
    std::size_t next = 0;
    for (std::size_t s = 0; s < ds_.size(); ++s) {
        if (QWidget* h = header(s)) {
            h->setGeometry(0, y, width, headerHeight);
            y += headerHeight;
        }
        y += kMargin;
        const std::size_t count = ds_[s].size();
        for (std::size_t i = 0; i < count; ++i, ++next) {
            const int col = static_cast<int>(i % 2);
            const int row = static_cast<int>(i / 2);
            if (next < cells_.size() && cells_[next])
                cells_[next]->setGeometry(kMargin + col * (itemWidth + kMargin),
                                          y + row * (DrawerLeftCell::cellHeight + kMargin),
                                          itemWidth, DrawerLeftCell::cellHeight);
        }
        const int rows = static_cast<int>((count + 1) / 2);
        if (rows > 0) y += rows * DrawerLeftCell::cellHeight + (rows - 1) * kMargin;
        y += kMargin;
    }
    const int bottom = static_cast<int>(std::lround(ui::safeAreaInsets().bottom));
    content_->resize(width, y + bottom);
}

void DrawerLeftVC::didSelect(std::size_t section, std::size_t item) {
    if (section >= ds_.size() || item >= ds_[section].size()) return;
    select(ds_[section][item]);
    if (auto* container = ui::DrawerController::of(*this))
        container->toggleDrawer(ui::DrawerSide::left, true);
}

void DrawerLeftVC::didHighlight(std::size_t section, std::size_t item) {
    DrawerLeftCell* c = cell(section, item);
    if (!c) return;
    ui::setBackground(c, ui::DynamicColor::named("c.light"));
    ui::setTextColor(c->lbl(), ui::DynamicColor::named("c.main"));
}

void DrawerLeftVC::didUnhighlight(std::size_t section, std::size_t item) {
    DrawerLeftCell* c = cell(section, item);
    if (!c) return;
    // By identity only, unlike the cell's configuration.
    const bool current = c->exchange() == currentExchange_;
    ui::setTextColor(c->lbl(), ui::DynamicColor::named(current ? kCurrentEntryColor : "c.main"));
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
