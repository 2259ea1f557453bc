/*
 * Shows the grouped lines as a table under a fixed header, with an action bar for the selected
 * rows. Views never change a row in place: a tap or a button calls the model, its changed signal
 * runs render, and render replaces every row and shows or hides the bar. Row taps and the delete
 * button reach the model through a zero timer, so the rebuild starts after the mouse event has
 * been handled.
 */
#include "chartsettings/analysis_admin_vc.h"

#include <QtCore/qtimer.h>
#include <QtGui/qevent.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qscrollarea.h>

#include "drawing/analysis_line_provider.h"
#include "keyboards/fu_button.h"
#include "shell/app_context.h"
#include "shell/base_table_view.h"
#include "shell/base_view.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/hairline.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::chartsettings {
namespace {

// Header and rows both stretch by these shares, which keeps their columns in line; a width of 400
// divides into about 80, 120, 80 and 120.
constexpr int kColumnShares[] = {2, 3, 2, 3};  // tenths of the width
constexpr int kMarkSize = 22;
constexpr int kIconSize = 18;

// Passes the length along because a string_view need not end in a null character.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* columnLabel(const QString& text = {}) {
    auto* label = new QLabel(text);
    label->setFont(ui::qtFont(ui::Font::system(14)));
    label->setAlignment(Qt::AlignCenter);
    ui::setTextColor(label, ui::DynamicColor::named("c.header.title"));
    return label;
}

// A column with a hairline along its left edge.
QWidget* leftRuled(QWidget* content) {
    auto* box = new QWidget;
    auto row = ui::Row(box);
    auto* rule = new QWidget;
    ui::setBackground(rule, ui::DynamicColor::named("c.separator"));
    row.add(rule, {.width = 1});
    row.add(content, {.stretch = 1});
    return box;
}

// The name serves both to load the picture and as the icon's object name. A value outside the
// listed kinds gives an empty name.
std::string_view kindImage(DrawAnalysisType kind) {
    switch (kind) {
        case DrawAnalysisType::straight:
            return "i.draw.analysis.line.type1";
        case DrawAnalysisType::tendency:
            return "i.draw.analysis.line.type2";
        case DrawAnalysisType::passage:
            return "i.draw.analysis.line.type3";
        case DrawAnalysisType::broken:
            return "i.draw.analysis.line.type4";
        case DrawAnalysisType::gold:
            return "i.draw.analysis.line.type5";
    }
    return {};
}

// One row: the selection mark, the contract, the cycle and the kinds of line. A tap toggles it.
class AnalysisAdminCell : public BaseTableViewCell {
public:
    // Reads the row while building and keeps no reference to it, so a later change of the model
    // shows only in a newly built cell.
    AnalysisAdminCell(const AnalysisAdminModel& model, std::function<void()> tapped)
        : tapped_(std::move(tapped)) {
        auto* mark = new QLabel;
        mark->setPixmap(ui::namedImage(model.isSelect ? "i.cycle.check.1" : "i.cycle.check.0")
                            .pixmap(QSize(kMarkSize, kMarkSize)));
        mark->setObjectName(model.isSelect ? QStringLiteral("selected")
                                           : QStringLiteral("unselected"));
        mark->setAlignment(Qt::AlignCenter);
        auto* kinds = new QWidget;
        auto stack = ui::Row(kinds);
        for (auto kind : AnalysisAdminListModel::lineKinds(model)) {
            auto* icon =
                new FUButton(ui::namedImage(kindImage(kind)).pixmap(QSize(kIconSize, kIconSize)),
                             QString(), ButtonStyle::vertical, QSize(kIconSize, kIconSize));
            icon->setObjectName(qs(kindImage(kind)));
            stack.add(icon, {.stretch = 1});
        }
        auto row = ui::Row(this);
        row.add(mark, {.stretch = kColumnShares[0]});
        row.add(columnLabel(QString::fromStdString(model.contractName.value_or(""))),
                {.stretch = kColumnShares[1]});
        row.add(columnLabel(QString::fromStdString(AnalysisAdminListModel::cycleTitle(model))),
                {.stretch = kColumnShares[2]});
        row.add(leftRuled(kinds), {.stretch = kColumnShares[3]});
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the cell doesn't count, so dragging off the row abandons the tap.
        if (!rect().contains(event->position().toPoint()) || !tapped_) return;
        // After the tap's own handling: the rows are rebuilt, this one among them.
        QTimer::singleShot(0, this, [tapped = tapped_] { tapped(); });
    }

private:
    std::function<void()> tapped_;
};

}  // namespace

// Plain pointers to widgets owned by their Qt parents. The rows vector has one entry per model
// row, in the same order, and render keeps it so.
struct AnalysisAdminVC::Views {
    QVBoxLayout* rowsLayout = nullptr;
    std::vector<QWidget*> rows;
    QWidget* bottomBar = nullptr;
};

// Without a provider the screen makes its own from the context's database and login; that one
// calls back into the context for the user id, so the context must outlive it. provider_ is
// declared before model_, which holds a reference to it: it is built first and destroyed last.
AnalysisAdminVC::AnalysisAdminVC(AppContext& context,
                                 std::shared_ptr<AnalysisLineProvider> provider)
    : provider_(provider ? std::move(provider)
                         : std::make_shared<AnalysisLineProvider>(
                               context.db(), [&context] { return context.loggedInUserId(); })),
      model_(std::make_unique<AnalysisAdminListModel>(*provider_)),
      views_(std::make_unique<Views>()) {}

AnalysisAdminVC::~AnalysisAdminVC() = default;

const std::vector<QWidget*>& AnalysisAdminVC::rowViews() const {
    return views_->rows;
}

QWidget* AnalysisAdminVC::bottomView() const {
    return views_->bottomBar;
}

void AnalysisAdminVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView(std::string(AnalysisAdminListModel::kTitle));
    auto& v = *views_;

    auto* header = new QWidget;
    ui::setBackground(header, ui::DynamicColor::named("c.bg.table"));
    auto headerRow = ui::Row(header);
    for (int i = 0; i < 4; ++i) {
        auto* label = columnLabel(qs(AnalysisAdminListModel::kHeaders[i]));
        // The first column has no neighbour on its left, so it gets no rule.
        headerRow.add(i == 0 ? label : leftRuled(label), {.stretch = kColumnShares[i]});
    }

    auto* table = new BaseScrollView;
    table->setWidgetResizable(true);
    ui::setBackground(table->viewport(), ui::DynamicColor::named("c.bg"));
    auto* rows = new QWidget;
    ui::setBackground(rows, ui::DynamicColor::named("c.bg"));
    v.rowsLayout = new QVBoxLayout(rows);
    v.rowsLayout->setContentsMargins(0, 0, 0, 0);
    v.rowsLayout->setSpacing(0);
    // Takes up the free space below, so that a few rows stay at the top at their own height.
    // render inserts the rows ahead of it.
    v.rowsLayout->addStretch(1);
    table->setWidget(rows);

    // The bar keeps its room while hidden: the list always ends above it.
    auto* bottomRoom = new QWidget;
    v.bottomBar = new QWidget(bottomRoom);
    ui::setBackground(v.bottomBar, ui::DynamicColor::named("c.bg"));
    auto* cancel = new QPushButton(qs(AnalysisAdminListModel::kCancel));
    cancel->setFlat(true);
    cancel->setAutoFillBackground(true);
    ui::setBackground(cancel, ui::DynamicColor::named("c.nav"));
    ui::setTextColor(cancel, ui::DynamicColor::named("c.main"));
    auto* remove = new QPushButton(qs(AnalysisAdminListModel::kDelete));
    remove->setFlat(true);
    remove->setAutoFillBackground(true);
    ui::setBackground(remove, ui::DynamicColor::named("c.bg.buy"));
    ui::setTextColor(remove, ui::DynamicColor(QColor(Qt::white)));
    QObject::connect(cancel, &QPushButton::clicked, [this] { model_->cancel(); });
    QObject::connect(remove, &QPushButton::clicked, [this] {
        // The view as context cancels the call if the view is destroyed first. The model regroups
        // afterwards with nothing selected, so the bar holding this button then hides.
        QTimer::singleShot(0, view(), [this] { model_->deleteSelected(); });
    });
    auto bar = ui::Column(v.bottomBar);
    auto buttons = bar.row();
    buttons.add(cancel, {.height = kBottomBarHeight, .stretch = 1});
    buttons.add(remove, {.height = kBottomBarHeight, .stretch = 1});
    bar.addStretch();
    // The buttons keep their 44 and the stretch below them fills the inset: with a bottom inset of
    // 34 the bar is 78 high.
    const int barHeight = kBottomBarHeight + static_cast<int>(ui::safeAreaInsets().bottom);
    ui::Column(bottomRoom).add(v.bottomBar, {.stretch = 1});
    auto policy = v.bottomBar->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    v.bottomBar->setSizePolicy(policy);

    auto column = ui::Column(contentView());
    column.add(header, {.height = kHeaderHeight});
    column.add(table, {.stretch = 1});
    column.add(bottomRoom, {.height = barHeight});

    // Connected before loadData, whose emit draws the first rows; the other way round the table
    // would start empty.
    modelChanged_ = ui::connectWhileAlive(*this, model_->changed, [this] { render(); });
    model_->loadData();
}

// Rebuilds the whole table from the model. Old rows leave the layout and are hidden at once,
// because deleteLater destroys them only when control is back in the event loop and they would
// show until then.
void AnalysisAdminVC::render() {
    auto& v = *views_;
    for (auto* row : v.rows) {
        v.rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    v.rows.clear();
    const auto& rows = model_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The captured index fits the model because each change of the rows comes with changed and
        // so with new cells; toggle ignores an index past the end.
        auto* cell = new AnalysisAdminCell(rows[i], [this, i] { model_->toggle(i); });
        cell->setFixedHeight(kRowHeight);
        // Only the stretch is left in the layout after the loop above, so position i puts the rows
        // in model order before it.
        v.rowsLayout->insertWidget(static_cast<int>(i), cell);
        v.rows.push_back(cell);
    }
    v.bottomBar->setVisible(model_->isSelecting());
}

}  // namespace fc::chartsettings
