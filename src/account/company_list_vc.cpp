/*
 * Lists brokers in groups under their initials, with a narrow bar of letters at the side that
 * jumps to a group. Each appearance asks the provider to load, and the groups come back through a
 * signal. Those of the list's own kind are stored, and the table and the bar are rebuilt from them
 * together. A tap hands the company to the picker that contains the list and then runs the
 * picker's back action.
 */
#include "account/company_list_vc.h"

#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qboxlayout.h>

#include "account/account_views.h"
#include "account/select_company_vc.h"
#include "shell/app_context.h"
#include "store/company_data_provider.h"
#include "ui/dynamic_color.h"
#include "ui/while_alive.h"

namespace fc {

namespace {

constexpr int kIndexWidth = 20;

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

void CompanyListVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // The widgets come before the subscription, because an update goes on to fill the table and
    // the letter bar.
    setupUI();
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    observation_ = ui::connectWhileAlive(
        *this, context_.brokers().groupedCompaniesUpdated,
        [weak](const std::vector<CompanyGroup>& groups, bool insType) {
            if (auto self = std::static_pointer_cast<CompanyListVC>(weak.lock())) {
                self->companyUpdate(groups, insType);
            }
        });
}

void CompanyListVC::setupUI() {
    ui::setBackground(view(), ui::DynamicColor::named("c.bg"));
    auto* layout = new QHBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tableView_ = new BaseTableView(view());
    tableView_->setObjectName(QStringLiteral("tableView"));
    ui::setBackground(tableView_, std::nullopt);
    ui::setBackground(tableView_->viewport(), std::nullopt);
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    model_ = new QStandardItemModel(tableView_);
    tableView_->setModel(model_);
    layout->addWidget(tableView_, 1);
    indexBar_ = new QWidget(view());
    indexBar_->setObjectName(QStringLiteral("sectionIndex"));
    indexBar_->setFixedWidth(kIndexWidth);
    // The layout installs itself on its parent, so no pointer is kept. reloadData() fetches it
    // again and casts it to QVBoxLayout, so the type must stay the same.
    new QVBoxLayout(indexBar_);
    indexBar_->layout()->setContentsMargins(0, 0, 0, 0);
    indexBar_->layout()->setSpacing(0);
    layout->addWidget(indexBar_);
    indexBar_->hide();
}

void CompanyListVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    context_.brokers().loadCompanies(isSimulate);
}

void CompanyListVC::companyUpdate(const std::vector<CompanyGroup>& groups, bool insType) {
    // The signal carries a flag for the kind of list it brings; groups of the other kind must not
    // replace the ones shown here.
    if (insType != isSimulate) return;
    ds_ = groups;
    if (isViewLoaded()) reloadData();
}

// Flattens the groups into one column of rows, each header followed by its companies, and notes
// where the headers are. Groups of 2 and 3 companies give 7 rows with headers at 0 and 3, so
// sectionRows_ is {0, 3}.
void CompanyListVC::reloadData() {
    model_->clear();
    sectionRows_.clear();
    const int width = 1;  // rows take the list's width
    std::vector<std::pair<int, QWidget*>> widgets;
    for (std::size_t s = 0; s < ds_.size(); ++s) {
        const auto& group = ds_[s];
        auto* headerItem = new QStandardItem;
        headerItem->setSizeHint(QSize(width, headerHeight));
        headerItem->setFlags(Qt::ItemIsEnabled);
        // Taken before the header is appended, when the row count equals the index the header is
        // about to get.
        sectionRows_.push_back(model_->rowCount());
        model_->appendRow(headerItem);
        // A group's header: its letter.
        auto* header = new SectionTitleStrip(8);
        header->titleLabel()->setText(qText(group.initial));
        widgets.emplace_back(model_->rowCount() - 1, header);
        for (std::size_t r = 0; r < group.items.size(); ++r) {
            auto* item = new QStandardItem;
            item->setSizeHint(QSize(width, rowHeight));
            item->setFlags(Qt::ItemIsEnabled);
            model_->appendRow(item);
            auto* cell = new TapArea;
            auto* cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(16, 0, 0, 0);
            auto* label = new QLabel(qText(group.items[r].name), cell);
            label->setObjectName(QStringLiteral("1000"));
            ui::setTextColor(label, ui::DynamicColor::named("c.main"));
            cellLayout->addWidget(label);
            // The tap keeps positions in ds_, not the company itself. They stay right because new
            // groups lead to new cells, so ds_ must not change without a reload.
            cell->onTap = [this, s, r] { selectCompany(static_cast<int>(s), static_cast<int>(r)); };
            widgets.emplace_back(model_->rowCount() - 1, cell);
        }
    }
    // The widgets are attached in a second pass, when every row they refer to is in the model.
    for (auto [row, widget] : widgets) tableView_->setIndexWidget(model_->index(row, 0), widget);

    // The index of the group letters.
    auto* indexLayout = static_cast<QVBoxLayout*>(indexBar_->layout());
    // takeAt() only takes the entry out of the layout, so both the widget and the layout item have
    // to be deleted here. A stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = indexLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // One stretch above the letters and one below keep them in the middle of the bar.
    indexLayout->addStretch();
    for (std::size_t s = 0; s < ds_.size(); ++s) {
        auto* entry = new TapArea(indexBar_);
        auto* entryLayout = new QVBoxLayout(entry);
        entryLayout->setContentsMargins(0, 0, 0, 0);
        auto* letter = new QLabel(qText(ds_[s].initial), entry);
        letter->setAlignment(Qt::AlignCenter);
        QFont font = letter->font();
        font.setPointSizeF(11);
        letter->setFont(font);
        ui::setTextColor(letter, ui::DynamicColor::named("c.main"));
        entryLayout->addWidget(letter);
        entry->onTap = [this, s] { scrollToSection(static_cast<int>(s)); };
        indexLayout->addWidget(entry);
    }
    indexLayout->addStretch();
    indexBar_->setVisible(!ds_.empty());
}

std::vector<std::string> CompanyListVC::sectionIndexTitles() const {
    std::vector<std::string> titles;
    for (const auto& group : ds_) titles.push_back(group.initial);
    return titles;
}

// Translates the group number into the table row of its header: with headers at rows 0 and 3,
// section 1 scrolls to row 3. A number outside the groups is ignored.
void CompanyListVC::scrollToSection(int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= sectionRows_.size()) return;
    tableView_->scrollTo(model_->index(sectionRows_[static_cast<std::size_t>(section)], 0),
                         QAbstractItemView::PositionAtTop);
}

void CompanyListVC::selectCompany(int section, int row) {
    if (section < 0 || static_cast<std::size_t>(section) >= ds_.size()) return;
    const auto& items = ds_[static_cast<std::size_t>(section)].items;
    if (row < 0 || static_cast<std::size_t>(row) >= items.size()) return;
    // A copy, because the completion may lead to new groups replacing ds_, which would leave a
    // reference dangling.
    const CompanyModel company = items[static_cast<std::size_t>(row)];
    if (auto picker = containerVC.lock(); picker && picker->selectCompletion) {
        auto completion = picker->selectCompletion;
        completion(company);
    }
    // The company is handed over before the screen goes back. The picker is locked again because
    // the completion may have released it or changed its back action.
    if (auto picker = containerVC.lock(); picker && picker->navView()->backAction) {
        auto back = picker->navView()->backAction;
        back();
    }
}

}  // namespace fc
