/*
 * Shows the verification rows in a table and leads from their buttons to the real-name form and
 * the bank-card form. The table is filled from the model's initial rows when the view loads, and
 * each appearance asks the server again, so coming back from a form refreshes the page. A cell
 * reports a press to its delegate, and the row number it carries decides the next step. Answers
 * from the model arrive in callbacks that hold the page weakly.
 */
#include "account/bind_result_vc.h"

#include <QtGui/qfontmetrics.h>
#include <QtGui/qstandarditemmodel.h>
#include <QtWidgets/qboxlayout.h>

#include <cmath>

#include "account/account_views.h"
#include "account/bind_card_vc.h"
#include "account/real_name_auth_vc.h"
#include "model/env.h"
#include "shell/app_context.h"
#include "shell/toasts.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"

namespace fc {

BindResultCell::BindResultCell(QWidget* parent) : QWidget(parent) {
    setupUI();
}

void BindResultCell::setupUI() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 15, 0);
    layout->setSpacing(0);
    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    QFont font = titleLabel_->font();
    font.setPointSizeF(15);
    titleLabel_->setFont(font);
    ui::setTextColor(titleLabel_, ui::DynamicColor::named("c.main"));
    titleLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    valueLabel_ = new QLabel(this);
    valueLabel_->setObjectName(QStringLiteral("valueLabel"));
    valueLabel_->setFont(font);
    valueLabel_->setWordWrap(true);
    // Wrapped text may take two lines of this font; the height limit cuts off what goes beyond
    // them.
    valueLabel_->setMaximumHeight(2 * QFontMetrics(font).lineSpacing());
    // The label's own width hint is ignored and it takes the space left over by its stretch. A
    // long value therefore wraps instead of pushing the button out of the row.
    valueLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::setTextColor(valueLabel_, ui::DynamicColor::named("c.main"));
    actionButton_ = new QPushButton(this);
    actionButton_->setObjectName(QStringLiteral("actionButton"));
    QFont buttonFont = actionButton_->font();
    buttonFont.setPointSizeF(16);
    actionButton_->setFont(buttonFont);
    actionButton_->setFlat(true);
    ui::setBackground(actionButton_, ui::DynamicColor::named("c.btn.gray"));
    ui::setTextColor(actionButton_, ui::DynamicColor::named("c.main"));
    // The width is that of the caption, rounded up, plus 16 for the space around it: a caption of
    // 31.2 gives 32 + 16 = 48.
    const int width = static_cast<int>(std::ceil(
                          QFontMetricsF(buttonFont).horizontalAdvance(QStringLiteral("绑定")))) +
                      16;
    actionButton_->setFixedSize(width, 30);
    // The button stays hidden until reloadTable() finds a caption for it.
    actionButton_->hide();
    QObject::connect(actionButton_, &QPushButton::clicked, this, [this] {
        // The delegate is held weakly, so a press does nothing once the page is gone.
        if (auto d = delegate.lock()) d->didTapAction(*this);
    });
    layout->addWidget(titleLabel_, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(valueLabel_, 1, Qt::AlignVCenter);
    layout->addSpacing(8);
    layout->addWidget(actionButton_, 0, Qt::AlignVCenter);
}

// No fetch functions are passed, so the model uses the account operations that its constructor
// names as defaults.
BindResultVC::BindResultVC(AppContext& context) : context_(context), model_(context.env()) {}

void BindResultVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("个人信息");
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    navView()->backAction = [weak] {
        auto self = weak.lock();
        if (auto* nav = self ? self->navigationController() : nullptr) nav->pop(true);
    };
    tableView_ = new BaseTableView(view());
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setSeparatorColor(ui::DynamicColor::named("c.separator"));
    ui::setBackground(tableView_, std::nullopt);
    ui::setBackground(tableView_->viewport(), std::nullopt);
    items_ = new QStandardItemModel(tableView_);
    tableView_->setModel(items_);
    ui::Column(contentView()).add(tableView_, {.stretch = 1});
    // The table and its item model have to exist by now. Until the first answer the rows show
    // their captions with empty values.
    reloadTable();
}

void BindResultVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    loadAuthInfo();
}

// Gives null for a row outside the table, and for each row before the view has loaded, when there
// are no cells yet.
BindResultCell* BindResultVC::cell(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= cells_.size()) return nullptr;
    return cells_[static_cast<std::size_t>(row)];
}

void BindResultVC::loadAuthInfo() {
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    model_.load([weak](std::optional<std::string> errorText) {
        auto self = std::static_pointer_cast<BindResultVC>(weak.lock());
        if (!self) return;
        // A missing text does not prove success: a request that failed without a server message
        // also gets here, and the reload then shows the unchanged rows again.
        if (errorText) {
            errorToast(self->context_.toasts(), *errorText);
        } else {
            self->reloadRows();
        }
    });
}

void BindResultVC::reloadRows() {
    reloadTable();
}

// Cells are built only when the number of rows differs, as on the first call with 0 items against
// 3 rows. Later calls write into the existing cells. Before the view has loaded there is no table
// and the call does nothing.
void BindResultVC::reloadTable() {
    if (!tableView_) return;
    const auto& rows = model_.rows();
    if (items_->rowCount() != static_cast<int>(rows.size())) {
        items_->clear();
        cells_.clear();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            auto* item = new QStandardItem;
            item->setSizeHint(QSize(1, BindResultCell::rowHeight));
            item->setFlags(Qt::ItemIsEnabled);
            items_->appendRow(item);
            auto* cell = new BindResultCell;
            cell->row = static_cast<int>(r);
            // The item has to be in the model first, since the widget is attached through a valid
            // index. The table owns the cell from here on; cells_ only points to it.
            tableView_->setIndexWidget(items_->index(static_cast<int>(r), 0), cell);
            cells_.emplace_back(cell);
        }
    }
    // This needs a page already owned by a shared_ptr, so the method must not be reached from the
    // constructor.
    auto self = std::static_pointer_cast<BindResultVC>(shared_from_this());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        BindResultCell* cell = cells_[r];
        const auto& row = rows[r];
        cell->titleLabel()->setText(QString::fromStdString(row.title));
        cell->valueLabel()->setText(row.content ? QString::fromStdString(*row.content) : QString());
        // The cell keeps only a weak pointer, so the page and its cells do not hold each other
        // alive.
        cell->delegate = std::static_pointer_cast<BindResultCellDelegate>(self);
        // An empty caption means the row offers no action, for example the ID-card row once its
        // status is 1.
        cell->actionButton()->setVisible(!row.action.empty());
        cell->actionButton()->setText(QString::fromStdString(row.action));
    }
}

void BindResultVC::didTapAction(BindResultCell& cell) {
    // The numbers follow the row order of the model. Row 0, the account name, has no branch, and
    // the model leaves its button caption empty.
    if (cell.row == 1) {
        if (auto* nav = navigationController())
            nav->push(ui::Screen::make<RealNameAuthVC>(context_), true);
    } else if (cell.row == 2) {
        openBindCard();
    }
}

// Approval is asked for anew on each press instead of being read from the record on screen. The
// loading toast stands until the answer replaces or hides it.
void BindResultVC::openBindCard() {
    context_.toasts().showLoading("", "");
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    model_.checkBankCard([weak](BindResultModel::BankCardCheck check) {
        auto self = weak.lock();
        if (!self) return;
        // The cast is valid because the weak pointer was taken from this very page.
        auto& page = static_cast<BindResultVC&>(*self);
        if (!check.approved) {
            errorToast(page.context_.toasts(), check.errorText);
            return;
        }
        page.context_.toasts().hideAll();
        auto form = ui::Screen::make<BindCardVC>(page.context_);
        // The name has to be set before the push, because the form copies it into its model when
        // its view loads. Without a name the form keeps its own default.
        if (check.holderName) form->account = *check.holderName;
        if (auto* nav = self->navigationController()) nav->push(form, true);
    });
}

}  // namespace fc
