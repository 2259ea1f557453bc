#include "stoploss/stop_loss_record_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>

#include "net/data_dispatcher.h"
#include "records/record_table_view.h"
#include "shell/app_context.h"
#include "shell/router.h"
#include "shell/routes.h"
#include "stoploss/modify_stop_loss_vc.h"
#include "stoploss/stop_loss_row_actions.h"
#include "store/position_details_provider.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/window.h"

namespace fc::stoploss {
namespace {

constexpr int kPromptHeight = 60;  // above the bottom inset
constexpr const char* kUntriggeredTitle = "未触发损盈单";
constexpr const char* kHistoryTitle = "已触发历史记录";

// The history button's icon: white on the bar, as the bar's other buttons.
QIcon historyIcon() {
    return QIcon(ui::templatePixmap("i.history", QSize(22, 22), Qt::white, 3.0));
}

// Wants the latest quote of one contract while a menu is open; the quote cache keeps it.
struct QuoteWish : DataReceiver {};

QLabel* label(const char* text, double size, const char* color) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setFont(ui::qtFont(ui::Font::system(size)));
    ui::setTextColor(l, ui::DynamicColor::named(color));
    return l;
}

}  // namespace

// ---- One section

struct StopLossRecordContentVC::State {
    DataDispatcher* hub = nullptr;  // the quotes' hub, which outlives the screen
    RecordSection section;
    StopLossRecordVC* owner = nullptr;
    std::shared_ptr<fc::StopLossOperations> operations;
    std::unique_ptr<StopLossRowActions> actions;
    std::unique_ptr<StopLossRecordListModel> model;
    records::RecordTableView* table = nullptr;
    std::shared_ptr<QuoteWish> quoteWish = std::make_shared<QuoteWish>();
    std::vector<Connection> connections;
};

StopLossRecordContentVC::StopLossRecordContentVC(AppContext& context, RecordSection section,
                                                 std::shared_ptr<fc::StopLossOperations> operations,
                                                 StopLossRecordVC* owner, std::string contractCode)
    : context_(context), state_(std::make_unique<State>()) {
    auto& s = *state_;
    s.hub = &context.hub();
    s.section = section;
    s.owner = owner;
    s.operations = operations;
    if (section != RecordSection::history) {
        s.actions = std::make_unique<StopLossRowActions>(
            StopLossRowActions::Services{std::move(operations), &context.presenter(),
                                         &context.quoteCache()},
            [this](const RspStopLoss& row, const std::optional<RspStopLoss>& origin) {
                ModifyStopLossInputs inputs{row, origin, {}};
                if (state_->owner) inputs.positions = state_->owner->positionDetails();
                presentModifyStopLoss(context_, *this, std::move(inputs), state_->operations);
            });
    }
    s.model = std::make_unique<StopLossRecordListModel>(section, &context.db(), s.actions.get(),
                                                        std::move(contractCode));
    s.connections.push_back(context.stopLosses().recordsChanged.connect([this] { update(); }));
    s.connections.push_back(context.stopLosses().orderChanged.connect([this] { update(); }));
}

StopLossRecordContentVC::~StopLossRecordContentVC() {
    state_->hub->unsubscribe(state_->quoteWish);
}

StopLossRecordListModel& StopLossRecordContentVC::model() {
    return *state_->model;
}

QWidget* StopLossRecordContentVC::tableView() const {
    return state_->table;
}

void StopLossRecordContentVC::update() {
    state_->model->updateRecords(context_.stopLosses().orders());
}

void StopLossRecordContentVC::viewDidLoad() {
    auto& s = *state_;
    ui::setBackground(view(), ui::DynamicColor::named("c.bg"));
    // The columns share the width of the screen (the window's, once it has one).
    const QWidget* top = view()->window();
    const double width =
        top && top != view() && top->width() > 0 ? top->width() : ui::Window::phoneSize.width;
    auto layout = records::layoutColumns(StopLossRecordListModel::columns(s.section),
                                         records::columnUnit(), width);
    s.table = new records::RecordTableView(std::move(layout), *s.model);
    s.table->setMenuButtonHidden(records::MenuButton::btn2, true);
    ui::Column(view()).add(s.table, {.stretch = 1});

    auto* table = s.table;
    s.connections.push_back(s.model->reloaded.connect([table] { table->reload(); }));
    s.connections.push_back(s.model->inserted.connect([table](int r) { table->rowInserted(r); }));
    s.connections.push_back(s.model->removed.connect([table](int r) { table->rowRemoved(r); }));
    s.connections.push_back(s.model->rowChanged.connect([table](int r) { table->rowChanged(r); }));
    s.connections.push_back(s.model->quoteWanted.connect([this](const std::string& code) {
        context_.hub().unsubscribe(state_->quoteWish);
        context_.hub().subscribe(state_->quoteWish, {code}, false);
    }));
    s.connections.push_back(
        table->rowTapped.connect([this](int r) { state_->model->toggleMenu(r); }));
    s.connections.push_back(table->menuTapped.connect(
        [this](int r, records::MenuButton b) { state_->model->menuTapped(r, b); }));
    if (s.section == RecordSection::contract) context_.stopLosses().query();
    update();
}

void StopLossRecordContentVC::viewDidAppear(bool) {
    if (state_->section == RecordSection::contract) context_.stopLosses().query();
    update();
}

// ---- The screen

struct StopLossRecordVC::State {
    std::shared_ptr<StopLossRecordContentVC> sections[2];
    std::vector<Connection> connections;
};

StopLossRecordVC::StopLossRecordVC(AppContext& context,
                                   std::shared_ptr<fc::StopLossOperations> operations)
    : context_(context), operations_(std::move(operations)), state_(std::make_unique<State>()) {
    state_->connections.push_back(
        context.positions().positionsChanged.connect([this] { copyPositions(); }));
    copyPositions();
}

StopLossRecordVC::~StopLossRecordVC() = default;

void StopLossRecordVC::copyPositions() {
    positions_.clear();
    for (const auto& p : context_.positions().positions()) {
        if (p) positions_.push_back(*p);
    }
}

std::shared_ptr<StopLossRecordContentVC> StopLossRecordVC::contentVC(int section) {
    auto& slot = state_->sections[section == 0 ? 0 : 1];
    if (!slot) {
        slot = ui::Screen::make<StopLossRecordContentVC>(
            context_, section == 0 ? RecordSection::untriggered : RecordSection::history,
            operations_, this);
    }
    return slot;
}

void StopLossRecordVC::viewDidLoad() {
    MultiSectionContainerVC::viewDidLoad();
    setupNavView(kUntriggeredTitle);
    auto* bar = navView();
    bar->backAction = [this] { showUntriggered(); };
    bar->rightAction = [this] { showHistory(); };
    bar->runSetup();
    bar->rightButton()->setIcon(historyIcon());
    bar->rightButton()->setIconSize(QSize(22, 22));
    bar->rightButton()->show();

    auto* container = new QWidget;
    auto* prompt = new QWidget;
    ui::setBackground(prompt, ui::DynamicColor::named("c.nav"));
    auto* hint = label("提示:", 12, "c.hint");
    auto* note1 = label("1.云端损盈单不保证成交", 14, "c.main");
    auto* note2 = label("2.暂不支持显示套利损盈单", 14, "c.main");
    auto row = ui::Row(prompt, {.margins = {8, 5, 8, 5}, .spacing = 2});
    row.add(hint, {.alignment = Qt::AlignTop});
    auto notes = row.column({.spacing = 5});
    notes.add(note1);
    notes.add(note2);
    notes.addStretch();
    row.addStretch();

    auto column = ui::Column(contentView());
    column.add(container, {.stretch = 1});
    // Clear of the bottom inset, so the last note is not under the home indicator.
    column.add(prompt, {.height = kPromptHeight + static_cast<int>(ui::safeAreaInsets().bottom)});
    setContainerView(container);
    viewControllerCreator = [this](int section) -> std::shared_ptr<ui::Screen> {
        return contentVC(section);
    };
    auto first = contentVC(0);
    addChild(first);
    ui::Column(container).add(first->view(), {.stretch = 1});

    // The orders come from the trade stream: ask for them now (nothing leaves while the trade
    // socket is down; the lists then show what the provider holds).
    context_.stopLosses().query();
}

void StopLossRecordVC::showHistory() {
    if (currentSection_ != 0) return;
    transition(contentVC(0), contentVC(1), true);
    currentSection_ = 1;
    navView()->setTitle(kHistoryTitle);
    navView()->rightButton()->hide();
}

void StopLossRecordVC::showUntriggered() {
    if (currentSection_ == 1) {
        transition(contentVC(1), contentVC(0), false);
        currentSection_ = 0;
        navView()->setTitle(kUntriggeredTitle);
        navView()->rightButton()->setIcon(historyIcon());
        navView()->rightButton()->show();
        return;
    }
    if (auto* nav = navigationController()) nav->pop(true);
}

}  // namespace fc::stoploss
