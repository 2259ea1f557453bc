/*
 * Builds a contract search screen: a bar with a text field and two filter switches above a list of
 * results. A text change or a filter switch leads to searchTextDidChange(), which has
 * SearchScreenModel run the search and then resets the list model that reads its results.
 * SearchTapFilter sorts releases on the list into pick(), which hands the row to pickCompletion
 * and closes the screen, and toggleState(), which asks for a star change and refreshes the row
 * when the answer comes. The star answer and the keyboard handlers hold the screen weakly, so they
 * can arrive after it has gone.
 */
#include "quotes/contract_search_vc.h"

#include <QtCore/qcoreevent.h>
#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qlabel.h>

#include "base/app_events.h"
#include "db/db.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "model/exchange_model.h"
#include "quotes/quote_sizes.h"
#include "shell/app_context.h"
#include "shell/base_view.h"
#include "shell/router.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/layout_builder.h"
#include "ui/named_color.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc {
namespace {

// Looks the colour up at the time of the call. The cell calls it while painting, so it stores no
// colours between paints.
QColor named(std::string_view name) {
    return ui::toQColor(ui::namedColor(name));
}

// Taps on the result list: the star column toggles, anything else picks.
class SearchTapFilter : public QObject {
public:
    // Owned by the list through QObject parenting, but it keeps a plain reference to the screen,
    // which has to live as long as taps can arrive.
    SearchTapFilter(ContractSearchVC& screen, QListView* list)
        : QObject(list), screen_(screen), list_(list) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        QModelIndex at = list_->indexAt(mouse->position().toPoint());
        // A release below the last row hits no index and is passed on to the view.
        if (!at.isValid()) return false;
        // The filter sits on the viewport, so the position is in viewport coordinates. The star
        // column is the same starWidth that the cell's paint() reserves at the right.
        if (mouse->position().x() >= list_->viewport()->width() - ContractSearchCell::starWidth)
            screen_.toggleState(at.row());
        else
            screen_.pick(at.row());
        return true;
    }

private:
    ContractSearchVC& screen_;
    QListView* list_;
};

}  // namespace

CustomNavBar::CustomNavBar(QWidget* parent) : QWidget(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.nav"));
    backButton_ = new QToolButton(this);
    backButton_->setIcon(ui::namedImage("i.nav.back"));
    backButton_->setAutoRaise(true);
    // backAction is read at click time, so the screen can set it after the bar is built.
    QObject::connect(backButton_, &QToolButton::clicked, this, [this] {
        if (backAction) backAction();
    });
    auto* box = new ThemeBordered<QWidget>(this);
    box->setObjectName("searchBox");
    box->setTheme_borderColor(ui::DynamicColor::named("c.tf.border2"));
    box->setLayerBorderWidth(1);
    searchBox_ = box;
    using namespace quote_sizes;
    auto* icon = new QLabel;
    icon->setPixmap(ui::namedPixmap("i.nav.search", QSize(searchIconSize, searchIconSize),
                                    devicePixelRatioF()));
    searchTextField_ = new QLineEdit;
    searchTextField_->setFrame(false);
    searchTextField_->setFont(ui::qtFont(ui::Font::system(15)));
    searchTextField_->setPlaceholderText(QStringLiteral("品种/代码/首字母"));
    searchTextField_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    ui::setTextColor(searchTextField_, ui::DynamicColor::named("c.main"));
    ui::setPlaceholderColor(searchTextField_, ui::DynamicColor::named("c.secondary"));
    // Return only puts the keyboard away; every change already searched.
    QObject::connect(searchTextField_, &QLineEdit::returnPressed, searchTextField_,
                     [this] { searchTextField_->clearFocus(); });
    filter0Button_ = new QPushButton(QStringLiteral("主力"));
    filter1Button_ = new QPushButton(QStringLiteral("自选"));
    for (auto* button : {filter0Button_.data(), filter1Button_.data()}) {
        button->setFont(ui::qtFont(ui::Font::system(12)));
        // Both filters start switched off, and this gives them their outlined look before the
        // first click.
        updateFilterButton(button, false, "");
    }
    QObject::connect(filter0Button_, &QPushButton::clicked, this, [this] { toggleFilter0(); });
    QObject::connect(filter1Button_, &QPushButton::clicked, this, [this] { toggleFilter1(); });

    // The magnifier and the text in the framed box.
    auto inBox = ui::Row(searchBox_, {.margins = {searchIconInset, 0, 0, 0}});
    inBox.add(icon, {.width = searchIconSize, .height = searchIconSize});
    // Inset, icon and this gap add up to searchTextLeft, so the text starts at that distance from
    // the box's left edge.
    inBox.addSpacing(searchTextLeft - searchIconInset - searchIconSize);
    inBox.add(searchTextField_, {.height = searchBoxHeight, .stretch = 1});
    // The bar's row under the top inset: back, the box, "自选", "主力".
    auto column = ui::Column(this);
    // The stretch takes up the height above the row, which the screen makes as large as the top
    // safe area, and so keeps the row at the bottom of the bar.
    column.addStretch();
    auto row = column.row({.margins = {0, 0, searchFilterGap, 0}});
    row.add(backButton_, {.width = searchBackWidth, .height = searchBarHeight});
    row.addSpacing(searchFieldGap);
    row.add(searchBox_, {.height = searchBoxHeight, .stretch = 1});
    row.addSpacing(searchFilterGap);
    row.add(filter1Button_, {.width = searchFilterWidth, .height = searchFilterHeight});
    row.addSpacing(searchFilterGap);
    row.add(filter0Button_, {.width = searchFilterWidth, .height = searchFilterHeight});
    // Not part of the layout: resizeEvent() places it, so it takes no height from the row.
    bottomLine_ = new QWidget(this);
    ui::setBackground(bottomLine_, ui::DynamicColor::named("c.nav.line"));
}

void CustomNavBar::toggleFilter0() {
    // The flag is flipped before filterAction runs, because the screen's handler ignores the
    // arguments and reads the flags back from the bar.
    applyFilter0_ = !applyFilter0_;
    updateFilterButton(filter0Button_, applyFilter0_, "c.light");
    if (filterAction) filterAction(applyFilter0_, applyFilter1_);
}

void CustomNavBar::toggleFilter1() {
    applyFilter1_ = !applyFilter1_;
    updateFilterButton(filter1Button_, applyFilter1_, "c.bg.switch1");
    if (filterAction) filterAction(applyFilter0_, applyFilter1_);
}

// Switches a button between a filled and an outlined look. onColor matters for the filled look
// alone, which is why callers pass an empty string when switching off.
void CustomNavBar::updateFilterButton(QPushButton* button, bool on, const char* onColor) {
    if (on) {
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
        ui::setBackground(button, ui::DynamicColor::named(onColor));
        // White on the blue fill; the pale fill of the other filter takes the main text colour,
        // which stays readable on it in both themes.
        ui::setTextColor(button, std::string_view(onColor) == "c.light"
                                     ? ui::DynamicColor::named("c.main")
                                     : ui::DynamicColor(QColor(Qt::white)));
        return;
    }
    // The outline has the text's colour; the style sheet takes it again on a theme switch.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; }")
            .arg(named("c.main").name(QColor::HexArgb)));
    // Takes away the fill left from the switched-on state, so that the transparent background of
    // the style sheet can show.
    ui::setBackground(button, std::nullopt);
    ui::setTextColor(button, ui::DynamicColor::named("c.main"));
}

bool CustomNavBar::event(QEvent* event) {
    if (event->type() == ui::appearanceChangeEvent()) {
        // An outlined button has its border colour written into the style sheet as text, so it has
        // to be rebuilt for the new theme. A filled one has no colour in its style sheet and is
        // left alone.
        if (!applyFilter0_) updateFilterButton(filter0Button_, false, "");
        if (!applyFilter1_) updateFilterButton(filter1Button_, false, "");
    }
    return QWidget::event(event);
}

void CustomNavBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The hairline lies over the bottom edge of the row.
    const int line = std::max(1, static_cast<int>(std::lround(1.0 / devicePixelRatioF())));
    // The line is 1 high at pixel ratios 1, 2 and 3: a half rounds up to 1, and a third rounds to
    // 0 and is raised to 1.
    bottomLine_->setGeometry(0, height() - line, width(), line);
    bottomLine_->raise();
}

// Holds no rows of its own but reads search_ on each call, so the SearchScreenModel has to outlive
// it.
ContractSearchListModel::ContractSearchListModel(SearchScreenModel& search, QObject* parent)
    : QAbstractListModel(parent), search_(search) {}

int ContractSearchListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: Qt asks with a valid parent for the children of a row, and there are none.
    return parent.isValid() ? 0 : static_cast<int>(search_.results().size());
}

// Feeds the cell through three roles: the name as display text, the exchange name as user data and
// the star as check state. A row without a record yields an empty value.
QVariant ContractSearchListModel::data(const QModelIndex& index, int role) const {
    auto row = rowAt(index.row());
    if (!row) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(row->name());
    if (role == Qt::UserRole) return QString::fromStdString(search_.exchangeName(*row));
    if (role == Qt::CheckStateRole) return row->state ? Qt::Checked : Qt::Unchecked;
    return {};
}

void ContractSearchListModel::reload() {
    // The search has already replaced the results when this is called, so nothing stands between
    // the two calls. The reset makes the view drop its old indexes and ask for the row count
    // again.
    beginResetModel();
    endResetModel();
}

void ContractSearchListModel::rowChanged(const std::shared_ptr<ContractSearchModel>& model) {
    const auto& rows = search_.results();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are matched by pointer, not by content. If another search has replaced the records
        // since the star was tapped, nothing matches and no signal goes out.
        if (rows[i] != model) continue;
        QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at);
    }
}

void ContractSearchCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // The view paints its rows with one painter, so the font and pen set here must not leak into
    // the next row.
    painter->save();
    const QRect r = option.rect;
    if (option.state & QStyle::State_Sunken) painter->fillRect(r, named("c.cell.select"));
    // Splits the row: name and exchange to the left of this x, the star column to the right.
    const int textRight = r.right() - starWidth;
    painter->setFont(ui::qtFont(ui::Font::system(16)));
    painter->setPen(named("c.main"));
    painter->drawText(QRect(r.left() + 15, r.top(), textRight - r.left() - 15, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->setFont(ui::qtFont(ui::Font::system(14)));
    painter->setPen(named("c.secondary"));
    // Right-aligned so that the text ends 3 points before the divider, whatever its length.
    painter->drawText(QRect(r.left(), r.top(), textRight - 3 - r.left(), r.height()),
                      Qt::AlignRight | Qt::AlignVCenter, index.data(Qt::UserRole).toString());
    painter->fillRect(QRectF(textRight, r.top() + 8, 0.6, r.height() - 16), named("c.nav.line"));
    bool starred = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Asks for the pixmap at the pixel ratio of the device being painted on, so the star is not
    // scaled up on dense screens.
    QPixmap star = ui::namedPixmap(starred ? "i.star1" : "i.star0", QSize(20, 20),
                                   painter->device()->devicePixelRatioF());
    // Centres the 20-point star in its column and in the row; in a row 50 high, for example, it
    // starts 15 below the top.
    painter->drawPixmap(textRight + (starWidth - 20) / 2, r.top() + (r.height() - 20) / 2, star);
    painter->setPen(named("c.separator"));
    // QRect::bottom() is top + height - 1, so adding 0.5 puts the line in the middle of the row's
    // last point.
    painter->drawLine(QPointF(r.left(), r.bottom() + 0.5), QPointF(r.right(), r.bottom() + 0.5));
    painter->restore();
}

QSize ContractSearchCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The same height for each row, which the list relies on through setUniformItemSizes().
    return {option.rect.width(), rowHeight};
}

void SearchTableView::setBottomInset(int bottom) {
    bottomInset_ = bottom;
    // The margin shortens the viewport from below, so the end of the scroll range moves up and the
    // last rows stay reachable above whatever covers that part.
    setViewportMargins(0, 0, 0, bottom);
}

ContractSearchVC::ContractSearchVC(AppContext& context)
    : context_(context),
      search_(std::make_unique<SearchScreenModel>(context.db(), context.env(), context.events())) {
    // Captures the context by reference, so the context has to outlive the screen. Without a
    // navigation controller in the shell, no login is shown. The member can be replaced after
    // construction.
    presentLogin = [&context] {
        if (auto nav = context.shell().navigationController())
            context.router().present(*nav, routes::Login{});
    };
}

void ContractSearchVC::viewDidLoad() {
    QWidget* root = view();
    ui::setBackground(root, ui::DynamicColor::named("c.bg"));
    search_->start();

    navView_ = new CustomNavBar;
    // The bar stores these callbacks and belongs to the screen's own view, so a strong pointer in
    // them could keep the screen alive through its own widgets.
    std::weak_ptr<Screen> weak = weak_from_this();
    navView_->backAction = [weak] {
        if (auto screen = weak.lock()) static_cast<ContractSearchVC&>(*screen).close();
    };
    // The two flags are ignored, since searchTextDidChange() takes the text and both filters from
    // the bar together.
    navView_->filterAction = [weak](bool, bool) {
        if (auto screen = weak.lock())
            static_cast<ContractSearchVC&>(*screen).searchTextDidChange();
    };
    QObject::connect(navView_->searchTextField(), &QLineEdit::textChanged, navView_,
                     [this] { searchTextDidChange(); });

    tableView_ = new SearchTableView;
    tableView_->setObjectName("searchList");
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setUniformItemSizes(true);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(tableView_, ui::DynamicColor::named("c.bg"));
    ui::setBackground(tableView_->viewport(), ui::DynamicColor::named("c.bg"));
    model_ = new ContractSearchListModel(*search_, tableView_);
    tableView_->setItemDelegate(new ContractSearchCell(tableView_));
    tableView_->setModel(model_);
    // Mouse events of an item view are delivered to its viewport, so a filter on the list itself
    // would not see them.
    tableView_->viewport()->installEventFilter(new SearchTapFilter(*this, tableView_));

    // The bar under the top inset, the list below it.
    auto column = ui::Column(root);
    // The bar is taller than its row by the rounded top inset: with an inset of 47, its background
    // reaches 47 points above the row.
    column.add(navView_, {.height = static_cast<int>(std::lround(ui::safeAreaInsets().top)) +
                                    quote_sizes::searchBarHeight});
    column.add(tableView_, {.stretch = 1});

    // With the keyboard up the list's last rows can still be scrolled above it.
    auto& events = context_.events();
    auto keyboardUp = [weak](double height) {
        auto screen = weak.lock();
        if (!screen) return;
        auto& search = static_cast<ContractSearchVC&>(*screen);
        if (search.tableView_)
            search.tableView_->setBottomInset(static_cast<int>(std::lround(height)));
    };
    // Showing and resizing the keyboard share one handler, since both deliver the height that the
    // list has to keep free.
    observers_.push_back(ui::connectWhileAlive(*this, events.keyboardWillShow, keyboardUp));
    observers_.push_back(ui::connectWhileAlive(*this, events.keyboardWillChangeFrame, keyboardUp));
    observers_.push_back(ui::connectWhileAlive(*this, events.keyboardWillHide, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        auto& search = static_cast<ContractSearchVC&>(*screen);
        if (search.tableView_)
            search.tableView_->setBottomInset(static_cast<int>(std::lround(search.safeBottom_)));
    }));
}

void ContractSearchVC::viewDidAppear(bool animated) {
    ui::Screen::viewDidAppear(animated);
    // Made on the first appearance and kept; later appearances just switch it on again, and
    // viewWillDisappear() switches it off.
    if (!typing_ && navView_) typing_ = new ui::TypingTarget(view(), navView_->searchTextField());
    if (typing_) typing_->setActive(true);
}

void ContractSearchVC::viewWillDisappear(bool animated) {
    if (typing_) typing_->setActive(false);
    ui::Screen::viewWillDisappear(animated);
}

bool ContractSearchVC::backKeyPressed() {
    // Reports the key as handled even when close() finds nothing to dismiss.
    close();
    return true;
}

void ContractSearchVC::viewDidLayoutSubviews() {
    // Runs for the first layout alone. A later layout may happen with the keyboard up, and setting
    // the safe-area inset then would overwrite the keyboard's.
    if (!laidOut_) {
        laidOut_ = true;
        safeBottom_ = ui::safeAreaInsets().bottom;
        tableView_->setBottomInset(static_cast<int>(std::lround(safeBottom_)));
    }
}

void ContractSearchVC::searchTextDidChange() {
    // The search comes first and the reset second, because the list model reads the results
    // straight from search_.
    search_->search(navView_->searchTextField()->text().toStdString(), navView_->applyFilter0(),
                    navView_->applyFilter1());
    model_->reload();
}

void ContractSearchVC::pick(int row) {
    auto model = model_->rowAt(row);
    if (!model) return;
    // The receiver gets the record before the screen closes. Closing goes through backAction, the
    // same path as the back button.
    if (pickCompletion) pickCompletion(model);
    if (navView_->backAction) navView_->backAction();
}

void ContractSearchVC::toggleState(int row) {
    // The completion holds no reference to the screen: the row's record, the toast and the quote
    // list still follow the answer after the screen closed.
    std::weak_ptr<Screen> weak = weak_from_this();
    // The return value tells at once whether a login is needed, while the lambda receives the
    // outcome. The toasts are captured separately so that a message can be shown without the
    // screen.
    auto asked = search_->toggleStar(
        row, [weak, toasts = context_.toasts()](std::shared_ptr<ContractSearchModel> changed,
                                                std::optional<std::string> message) {
            // The record and the message are handled independently: a null record skips the row
            // refresh but still lets a message through.
            if (auto screen = weak.lock(); screen && changed) {
                auto& search = static_cast<ContractSearchVC&>(*screen);
                if (search.model_) search.model_->rowChanged(changed);
            }
            if (message) toasts.toast(*message, ui::ToastPosition::center, 2.0);
        });
    if (asked != SearchScreenModel::Star::needsLogin) return;
    // This screen is dismissed first, without animation, because the login is presented from the
    // shell's navigation controller and not from here.
    if (presentingScreen()) dismiss(false);
    if (presentLogin) presentLogin();
}

void ContractSearchVC::close() {
    // The back button, the back key and a pick all end here. If no screen presents this one,
    // nothing happens.
    if (presentingScreen()) dismiss(true);
}

}  // namespace fc
