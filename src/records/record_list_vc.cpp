/*
 * Shows one record list as a table, and pairs two such screens under a shared title bar. The
 * single screen passes the list's row changes to the table and the table's taps back to the list,
 * so a tap shows only through the signals the list then emits. The paired screen creates its tabs
 * on demand and slides between them, with the current section deciding what the bar and the back
 * button do.
 */
#include "records/record_list_vc.h"

#include "net/live_figure.h"
#include "records/record_table_view.h"
#include "shell/title_nav_view.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"
#include "ui/navigation_controller.h"
#include "ui/while_alive.h"
#include "ui/window.h"

namespace fc::records {

// ---- One list

RecordListVC::RecordListVC() = default;
RecordListVC::~RecordListVC() = default;

QWidget* RecordListVC::tableView() const {
    return table_;
}

void RecordListVC::setList(RecordList& list, std::vector<ColumnSpec> columns) {
    // Kept by address, so the list must outlive this screen. Set it before the view loads, which
    // dereferences it and lays out the columns once.
    list_ = &list;
    columns_ = std::move(columns);
}

void RecordListVC::refreshOn(Signal<>& changed) {
    connections_.push_back(ui::connectWhileAlive(*this, changed, [this] { refresh(); }));
}

void RecordListVC::keep(Connection connection) {
    connections_.push_back(std::move(connection));
}

void RecordListVC::followTradeLink(Liveness& liveness, std::string name) {
    // The figures are attached while the view loads, so a link given after that only reaches the
    // table through its change signal.
    liveness_ = &liveness;
    figureName_ = std::move(name);
    keep(ui::connectWhileAlive(*this, liveness.changed, [this] {
        // The link can change before the view has loaded, when there is no table yet.
        if (table_) table_->linksChanged();
    }));
}

void RecordListVC::viewDidLoad() {
    ui::setBackground(view(), ui::DynamicColor::named("c.bg"));
    // The columns share the width of the screen (the window's, once it has one).
    const QWidget* top = view()->window();
    // A widget without a parent is its own window, so its width says nothing about the screen and
    // the phone's width is used instead.
    const double width =
        top && top != view() && top->width() > 0 ? top->width() : ui::Window::phoneSize.width;
    auto layout = layoutColumns(columns_, columnUnit(), width);
    table_ = new RecordTableView(std::move(layout), *list_);
    // The menus of the record screens have no "暂 停".
    table_->setMenuButtonHidden(MenuButton::btn2, true);
    ui::Column(view()).add(table_, {.stretch = 1});

    auto* table = table_;
    auto& list = *list_;
    // These connections come before the first refresh below, so the rows it brings reach the table
    // as signals.
    keep(ui::connectWhileAlive(*this, list.reloaded, [table] { table->reload(); }));
    keep(ui::connectWhileAlive(*this, list.inserted, [table](int r) { table->rowInserted(r); }));
    keep(ui::connectWhileAlive(*this, list.removed, [table](int r) { table->rowRemoved(r); }));
    keep(ui::connectWhileAlive(*this, list.rowChanged, [table](int r) { table->rowChanged(r); }));
    keep(ui::connectWhileAlive(*this, table->rowTapped, [&list](int r) { list.toggleMenu(r); }));
    keep(ui::connectWhileAlive(*this, table->menuTapped,
                               [&list](int r, MenuButton b) { list.menuTapped(r, b); }));
    if (liveness_) table_->showFigures(*liveness_, figureName_, FigureSource::tradeRecords());
    aboutToShow();
    refresh();
}

void RecordListVC::viewDidAppear(bool) {
    aboutToShow();
    refresh();
}

// ---- Two lists

RecordTabsVC::RecordTabsVC(std::string untriggeredTitle, std::string historyTitle)
    : untriggeredTitle_(std::move(untriggeredTitle)), historyTitle_(std::move(historyTitle)) {}

RecordTabsVC::~RecordTabsVC() = default;

std::shared_ptr<ui::Screen> RecordTabsVC::tab(int section) {
    // Any section other than 0 means the history tab, so the index stays within the two slots. The
    // screen is kept once made, so returning to a tab finds it as it was left.
    auto& slot = tabs_[section == 0 ? 0 : 1];
    if (!slot) slot = makeTab(section == 0 ? 0 : 1);
    return slot;
}

void RecordTabsVC::viewDidLoad() {
    MultiSectionContainerVC::viewDidLoad();
    setupNavView(untriggeredTitle_);
    auto* bar = navView();
    // Both actions are in place before the bar's setup runs.
    bar->backAction = [this] { handleBack(); };
    bar->rightAction = [this] { rightTapped(); };
    bar->runSetup();
    setUpBarButtons();

    auto* container = new QWidget;
    const Notes notes = makeNotes();
    auto column = ui::Column(contentView());
    column.add(container, {.stretch = 1});
    column.add(notes.view, {.height = notes.height});
    setContainerView(container);
    viewControllerCreator = [this](int section) { return tab(section); };
    // Only the first tab is made here; the history tab waits until it is first shown.
    auto first = tab(0);
    addChild(first);
    ui::Column(container).add(first->view(), {.stretch = 1});

    queryRecords();
}

void RecordTabsVC::showHistory() {
    // A second tap while the history shows does nothing, so the transition always starts from tab
    // 0.
    if (currentSection_ != 0) return;
    transition(tab(0), tab(1), true);
    currentSection_ = 1;
    navView()->setTitle(historyTitle_);
    showBarButtons(false);
}

void RecordTabsVC::handleBack() {
    // From the history, back returns to the first tab; only from there does it leave the screen.
    if (currentSection_ != 0) {
        transition(tab(1), tab(0), false);
        currentSection_ = 0;
        navView()->setTitle(untriggeredTitle_);
        showBarButtons(true);
        return;
    }
    if (auto* nav = navigationController()) nav->pop(true);
}

}  // namespace fc::records
