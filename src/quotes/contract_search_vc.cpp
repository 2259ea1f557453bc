#include "quotes/contract_search_vc.h"

#include <QtCore/qcoreevent.h>
#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qlabel.h>

#include "base/app_events.h"
#include "model/contract_cell_model.h"
#include "model/env.h"
#include "model/exchange_model.h"
#include "net/rest_calls.h"
#include "quotes/watchlist_change.h"
#include "shell/base_view.h"
#include "shell/utils.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/named_color.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"

namespace fc {
namespace {

QColor named(std::string_view name) {
    return ui::toQColor(ui::namedColor(name));
}

// Taps on the result list: the star column toggles, anything else picks.
class SearchTapFilter : public QObject {
public:
    SearchTapFilter(ContractSearchVC& screen, QListView* list)
        : QObject(list), screen_(screen), list_(list) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        QModelIndex at = list_->indexAt(mouse->position().toPoint());
        if (!at.isValid()) return false;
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
    QObject::connect(backButton_, &QToolButton::clicked, this, [this] {
        if (backAction) backAction();
    });
    auto* box = new ThemeBordered<QWidget>(this);
    box->setObjectName("searchBox");
    box->setTheme_borderColor(ui::DynamicColor::named("c.tf.border2"));
    box->setLayerBorderWidth(1);
    searchBox_ = box;
    auto* icon = new QLabel(searchBox_);
    icon->setPixmap(ui::namedPixmap("i.nav.search", QSize(20, 20), devicePixelRatioF()));
    icon->setGeometry(8, 5, 20, 20);
    searchTextField_ = new QLineEdit(searchBox_);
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
    filter0Button_ = new QPushButton(QStringLiteral("主力"), this);
    filter1Button_ = new QPushButton(QStringLiteral("自选"), this);
    for (auto* button : {filter0Button_.data(), filter1Button_.data()}) {
        button->setFont(ui::qtFont(ui::Font::system(12)));
        updateFilterButton(button, false, "");
    }
    QObject::connect(filter0Button_, &QPushButton::clicked, this, [this] { toggleFilter0(); });
    QObject::connect(filter1Button_, &QPushButton::clicked, this, [this] { toggleFilter1(); });
    bottomLine_ = new QWidget(this);
    ui::setBackground(bottomLine_, ui::DynamicColor::named("c.nav.line"));
}

void CustomNavBar::toggleFilter0() {
    applyFilter0_ = !applyFilter0_;
    updateFilterButton(filter0Button_, applyFilter0_, "c.light");
    if (filterAction) filterAction(applyFilter0_, applyFilter1_);
}

void CustomNavBar::toggleFilter1() {
    applyFilter1_ = !applyFilter1_;
    updateFilterButton(filter1Button_, applyFilter1_, "c.bg.switch1");
    if (filterAction) filterAction(applyFilter0_, applyFilter1_);
}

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
    ui::setBackground(button, std::nullopt);
    ui::setTextColor(button, ui::DynamicColor::named("c.main"));
}

bool CustomNavBar::event(QEvent* event) {
    if (event->type() == ui::appearanceChangeEvent()) {
        if (!applyFilter0_) updateFilterButton(filter0Button_, false, "");
        if (!applyFilter1_) updateFilterButton(filter1Button_, false, "");
    }
    return QWidget::event(event);
}

void CustomNavBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int top = height() - 44;
    backButton_->setGeometry(0, top, 44, 44);
    filter0Button_->setGeometry(width() - 12 - 35, top + 10, 35, 24);
    filter1Button_->setGeometry(filter0Button_->x() - 12 - 35, top + 10, 35, 24);
    const int left = backButton_->geometry().right() + 1 + 8;
    searchBox_->setGeometry(left, top + 7, filter1Button_->x() - 12 - left, 30);
    searchTextField_->setGeometry(36, 0, searchBox_->width() - 36, 30);
    const int line = std::max(1, static_cast<int>(std::lround(1.0 / devicePixelRatioF())));
    bottomLine_->setGeometry(0, height() - line, width(), line);
}

ContractSearchListModel::ContractSearchListModel(SearchDataProvidor& provider, DB& db,
                                                 QObject* parent)
    : QAbstractListModel(parent), provider_(provider) {
    for (const auto& exchange : ExchangeModel::all(db))
        exchangeNames_.emplace(exchange->exchangeId, exchange->exchangeName);
}

int ContractSearchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(provider_.filteredContracts().size());
}

std::shared_ptr<ContractSearchModel> ContractSearchListModel::rowAt(int row) const {
    const auto& rows = provider_.filteredContracts();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
    return rows[static_cast<std::size_t>(row)];
}

QVariant ContractSearchListModel::data(const QModelIndex& index, int role) const {
    auto row = rowAt(index.row());
    if (!row) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(row->name());
    if (role == Qt::UserRole) return QString::fromStdString(exchangeName(*row));
    if (role == Qt::CheckStateRole) return row->state ? Qt::Checked : Qt::Unchecked;
    return {};
}

std::string ContractSearchListModel::exchangeName(const ContractSearchModel& model) const {
    auto found = exchangeNames_.find(model.contract->exchangeId);
    return found == exchangeNames_.end() ? model.contract->exchangeId : found->second;
}

void ContractSearchListModel::reload() {
    beginResetModel();
    endResetModel();
}

void ContractSearchListModel::rowChanged(const std::shared_ptr<ContractSearchModel>& model) {
    const auto& rows = provider_.filteredContracts();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != model) continue;
        QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at);
    }
}

void ContractSearchCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    const QRect r = option.rect;
    if (option.state & QStyle::State_Sunken) painter->fillRect(r, named("c.cell.select"));
    const int textRight = r.right() - starWidth;
    painter->setFont(ui::qtFont(ui::Font::system(16)));
    painter->setPen(named("c.main"));
    painter->drawText(QRect(r.left() + 15, r.top(), textRight - r.left() - 15, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->setFont(ui::qtFont(ui::Font::system(14)));
    painter->setPen(named("c.secondary"));
    painter->drawText(QRect(r.left(), r.top(), textRight - 3 - r.left(), r.height()),
                      Qt::AlignRight | Qt::AlignVCenter, index.data(Qt::UserRole).toString());
    painter->fillRect(QRectF(textRight, r.top() + 8, 0.6, r.height() - 16), named("c.nav.line"));
    bool starred = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    QPixmap star = ui::namedPixmap(starred ? "i.star1" : "i.star0", QSize(20, 20),
                                   painter->device()->devicePixelRatioF());
    painter->drawPixmap(textRight + (starWidth - 20) / 2, r.top() + (r.height() - 20) / 2, star);
    painter->setPen(named("c.separator"));
    painter->drawLine(QPointF(r.left(), r.bottom() + 0.5), QPointF(r.right(), r.bottom() + 0.5));
    painter->restore();
}

QSize ContractSearchCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

void SearchTableView::setBottomInset(int bottom) {
    bottomInset_ = bottom;
    setViewportMargins(0, 0, 0, bottom);
}

ContractSearchVC::ContractSearchVC(DB& db) : db_(db) {
    presentLogin = [] {
        if (auto nav = ShellEnv::navigationController())
            ShellEnv::router().present(*nav, routes::Login{});
    };
    watchlistCall = [&db](const ContractSearchModel& model, bool add,
                          std::function<void(bool, std::optional<std::string>)> done) {
        changeWatchlist(ContractCellModel(model.contract, model.isMainSeriel), add, std::move(done),
                        db);
    };
}

void ContractSearchVC::viewDidLoad() {
    QWidget* root = view();
    ui::setBackground(root, ui::DynamicColor::named("c.bg"));
    dataProvidor_ = std::make_unique<SearchDataProvidor>(db_);
    dataProvidor_->filter(std::nullopt, false, false);

    navView_ = new CustomNavBar(root);
    std::weak_ptr<Screen> weak = weak_from_this();
    navView_->backAction = [weak] {
        if (auto screen = weak.lock()) static_cast<ContractSearchVC&>(*screen).close();
    };
    navView_->filterAction = [weak](bool, bool) {
        if (auto screen = weak.lock())
            static_cast<ContractSearchVC&>(*screen).searchTextDidChange();
    };
    QObject::connect(navView_->searchTextField(), &QLineEdit::textChanged, navView_,
                     [this] { searchTextDidChange(); });

    tableView_ = new SearchTableView(root);
    tableView_->setObjectName("searchList");
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setUniformItemSizes(true);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(tableView_, ui::DynamicColor::named("c.bg"));
    ui::setBackground(tableView_->viewport(), ui::DynamicColor::named("c.bg"));
    model_ = new ContractSearchListModel(*dataProvidor_, db_, tableView_);
    tableView_->setItemDelegate(new ContractSearchCell(tableView_));
    tableView_->setModel(model_);
    tableView_->viewport()->installEventFilter(new SearchTapFilter(*this, tableView_));

    // With the keyboard up the list's last rows can still be scrolled above it.
    auto& events = AppEvents::shared();
    auto keyboardUp = [weak](double height) {
        auto screen = weak.lock();
        if (!screen) return;
        auto& search = static_cast<ContractSearchVC&>(*screen);
        if (search.tableView_)
            search.tableView_->setBottomInset(static_cast<int>(std::lround(height)));
    };
    observers_.push_back(events.keyboardWillShow.connect(keyboardUp));
    observers_.push_back(events.keyboardWillChangeFrame.connect(keyboardUp));
    observers_.push_back(events.keyboardWillHide.connect([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        auto& search = static_cast<ContractSearchVC&>(*screen);
        if (search.tableView_)
            search.tableView_->setBottomInset(static_cast<int>(std::lround(search.safeBottom_)));
    }));
}

void ContractSearchVC::viewDidLayoutSubviews() {
    QWidget* root = view();
    const int top = static_cast<int>(std::lround(ui::safeAreaInsets().top));
    if (!laidOut_) {
        laidOut_ = true;
        safeBottom_ = ui::safeAreaInsets().bottom;
        tableView_->setBottomInset(static_cast<int>(std::lround(safeBottom_)));
    }
    navView_->setGeometry(0, 0, root->width(), top + 44);
    tableView_->setGeometry(0, top + 44, root->width(), root->height() - top - 44);
}

void ContractSearchVC::searchTextDidChange() {
    std::string text = navView_->searchTextField()->text().toStdString();
    dataProvidor_->filter(text, navView_->applyFilter0(), navView_->applyFilter1());
    model_->reload();
}

void ContractSearchVC::pick(int row) {
    auto model = model_->rowAt(row);
    if (!model) return;
    if (pickCompletion) pickCompletion(model);
    if (navView_->backAction) navView_->backAction();
}

void ContractSearchVC::toggleState(int row) {
    auto model = model_->rowAt(row);
    if (!model) return;
    if (!Env::isLoggedIn()) {
        if (presentingScreen()) dismiss(false);
        if (presentLogin) presentLogin();
        return;
    }
    const bool wanted = !model->state;
    // The star keeps its state until the server accepted the change. The completion holds no
    // reference to the screen: it still updates the row's record, shows its toast and tells the
    // quote list after the screen closed.
    std::weak_ptr<Screen> weak = weak_from_this();
    watchlistCall(*model, wanted,
                  [weak, model, wanted](bool accepted, std::optional<std::string> message) {
                      if (accepted) {
                          model->state = wanted;
                          if (auto screen = weak.lock()) {
                              auto& search = static_cast<ContractSearchVC&>(*screen);
                              if (search.model_) search.model_->rowChanged(model);
                          }
                      }
                      if (message) ui::HUD::toast(*message, ui::ToastPosition::center, 2.0);
                      AppEvents::shared().reloadWatchlist.emit();
                  });
}

void ContractSearchVC::close() {
    if (presentingScreen()) dismiss(true);
}

}  // namespace fc
