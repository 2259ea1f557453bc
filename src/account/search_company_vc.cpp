/*
 * Shows a search field over a list of brokers and returns the tapped one to the picker that opened
 * it. The provider's full list goes into `searchBehavior_`; each update of it, and each throttled
 * change of the text, filters it into `companies_` and rebuilds the rows. A tap closes this
 * screen, runs the picker's completion and then closes the picker. The search bar must be created
 * before the table, as the table's setup places both.
 */
#include "account/search_company_vc.h"

#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>

#include "account/account_sizes.h"
#include "account/account_views.h"
#include "account/select_company_vc.h"
#include "shell/app_context.h"
#include "store/company_data_provider.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"
#include "ui/layout_constants.h"
#include "ui/named_image.h"
#include "ui/while_alive.h"

namespace fc {

CompanySearchBar::CompanySearchBar(QWidget* parent) : QWidget(parent) {
    ui::setBackground(this, ui::DynamicColor::named("c.nav2"));
    searchTextField_ = new QLineEdit(this);
    searchTextField_->setObjectName(QStringLiteral("searchTextField"));
    searchTextField_->setPlaceholderText(QStringLiteral("输入文字或拼音"));
    ui::setTextColor(searchTextField_, ui::DynamicColor::named("c.main"));
    ui::setPlaceholderColor(searchTextField_, ui::DynamicColor::named("c.secondary"));
    searchTextField_->addAction(
        QIcon(ui::templatePixmap("i.tf.search", QSize(16, 16), Qt::gray, 3.0)),
        QLineEdit::LeadingPosition);
    // The return key only ends editing.
    QObject::connect(searchTextField_, &QLineEdit::returnPressed, searchTextField_,
                     [this] { searchTextField_->clearFocus(); });
    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    cancelButton_->setFlat(true);
    ui::setTextColor(cancelButton_, QColor(Qt::white));
    QObject::connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (cancelAction) {
            // Runs a copy, because the action may dismiss the screen and with it destroy this bar
            // and its `cancelAction`.
            auto run = cancelAction;
            run();
        }
    });
    // The bar's row along the bottom edge: the field, then the cancel button.
    auto column = ui::Column(this);
    // The stretch takes the spare height above and pushes the row down to the bottom edge.
    column.addStretch();
    auto row = column.row({.margins = {account_sizes::searchFieldInset, 0, 0, 0}});
    row.add(
        searchTextField_,
        {.height = account_sizes::searchFieldHeight, .stretch = 1, .alignment = Qt::AlignVCenter});
    row.add(cancelButton_, {.width = account_sizes::searchCancelWidth, .height = ui::navBarHeight});
}

SearchCompanyVC::SearchCompanyVC(AppContext& context)
    : context_(context), throttle_(throttleInterval) {}

void SearchCompanyVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavSearch();
    setupTableView();
    // The subscription and the throttle hold the screen weakly, so neither keeps it alive after
    // dismissal.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    observation_ = ui::connectWhileAlive(
        *this, context_.brokers().allCompaniesUpdated,
        [weak](const std::vector<CompanyModel>& all) {
            if (auto self = std::static_pointer_cast<SearchCompanyVC>(weak.lock())) {
                self->companyUpdate(all);
            }
        });
    // Typing filters at most once each 0.5 s, always on the latest text.
    throttle_.setAction([weak] {
        if (auto self = std::static_pointer_cast<SearchCompanyVC>(weak.lock())) {
            self->search(self->currentText());
        }
    });
    QObject::connect(navSearch_->searchTextField(), &QLineEdit::textChanged,
                     navSearch_->searchTextField(), [this] { throttle_.signal(); });
    // Asked for only after subscribing, so that an update sent during this very call is not
    // missed.
    context_.brokers().loadCompanies(std::nullopt);
}

void SearchCompanyVC::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    // Made once, at the first appearance, and reused. It is switched on here and off in
    // `viewWillDisappear`, so that it works only while the screen is shown.
    if (!typing_ && navSearch_)
        typing_ = new ui::TypingTarget(view(), navSearch_->searchTextField());
    if (typing_) typing_->setActive(true);
}

void SearchCompanyVC::viewWillDisappear(bool animated) {
    if (typing_) typing_->setActive(false);
    BaseVC::viewWillDisappear(animated);
}

// Clicks the cancel button, so the key and the button take the same path. Without a cancel action
// it does nothing and returns false.
bool SearchCompanyVC::backKeyPressed() {
    if (!navSearch_ || !navSearch_->cancelAction) return false;
    navSearch_->cancelButton()->click();
    return true;
}

void SearchCompanyVC::setupNavSearch() {
    navSearch_ = new CompanySearchBar;
    navSearch_->setObjectName(QStringLiteral("navSearch"));
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // The bar belongs to this screen's view, so the action refers to the screen weakly to avoid a
    // cycle.
    navSearch_->cancelAction = [weak] {
        if (auto self = weak.lock()) self->dismiss(false);
    };
}

void SearchCompanyVC::setupTableView() {
    tableView_ = new BaseTableView;
    tableView_->setObjectName(QStringLiteral("tableView"));
    ui::setBackground(tableView_, std::nullopt);
    ui::setBackground(tableView_->viewport(), std::nullopt);
    // Taps are handled by the widget laid over each row, so the table itself selects nothing.
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    model_ = new QStandardItemModel(tableView_);
    tableView_->setModel(model_);
    // The search bar on top in place of a title bar, the results below it.
    auto column = ui::Column(contentView());
    column.add(navSearch_, {.height = barHeight()});
    column.add(tableView_, {.stretch = 1});
}

void SearchCompanyVC::companyUpdate(const std::vector<CompanyModel>& all) {
    // Replaces the whole list, then filters again with the text now in the field, so a list
    // arriving late respects what was already typed.
    searchBehavior_.searchItems = all;
    search(currentText());
}

std::string SearchCompanyVC::currentText() const {
    return navSearch_ ? navSearch_->searchTextField()->text().toStdString() : std::string();
}

void SearchCompanyVC::search(const std::optional<std::string>& text) {
    // Filtering starts from the full list, not from the last result, so deleting letters brings
    // brokers back. No text or a blank one gives all of them.
    companies_ = searchBehavior_.filter(text);
    // The result is kept even when the view is not loaded; `model_` exists only after loading, so
    // the rows must wait.
    if (isViewLoaded()) reloadData();
}

void SearchCompanyVC::reloadData() {
    // The rows are rebuilt from scratch, which keeps row `r` equal to `companies_[r]`; the tap
    // handlers below rely on it, as they capture only the number.
    model_->clear();
    for (std::size_t r = 0; r < companies_.size(); ++r) {
        auto* item = new QStandardItem;
        item->setSizeHint(QSize(1, rowHeight));
        item->setFlags(Qt::ItemIsEnabled);
        model_->appendRow(item);
        auto* cell = new TapArea;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(15, 0, 0, 0);
        auto* label = new QLabel(QString::fromStdString(companies_[r].name), cell);
        label->setObjectName(QStringLiteral("1000"));
        ui::setTextColor(label, ui::DynamicColor::named("c.main"));
        layout->addWidget(label);
        cell->onTap = [this, r] { selectCompany(static_cast<int>(r)); };
        // The item must be in the model first, as the widget is attached to its index. The table
        // view takes ownership of the widget.
        tableView_->setIndexWidget(model_->index(static_cast<int>(r), 0), cell);
    }
}

void SearchCompanyVC::selectCompany(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= companies_.size()) return;
    // A copy, since the list it comes from belongs to the screen being dismissed.
    const CompanyModel company = companies_[static_cast<std::size_t>(row)];
    auto keep = shared_from_this();  // the dismissal lets go of this screen
    // Locked before the dismissal, so the picker stays alive until its completion has run.
    auto picker = fromVC.lock();
    dismiss(false);
    // With no picker left, the tap just closes the search.
    if (!picker) return;
    if (picker->selectCompletion) {
        // The copy stays valid even if the completion replaces or clears `selectCompletion` while
        // it runs.
        auto completion = picker->selectCompletion;
        completion(company);
    }
    picker->dismiss(true);
}

}  // namespace fc
