/*
 * Puts stop-loss orders on screen: a list of the untriggered, the triggered or one contract's
 * orders, and the tabbed screen that holds the first two. A list owns its model and, outside the
 * history, the actions behind the row menu. The provider's signals lead to refresh(), which hands
 * the orders to the model; an opened menu comes back from the model as a wish for a quote and
 * becomes a subscription. The tabbed screen copies the positions, and its lists read them through
 * their owner pointer when the modify screen opens.
 */
#include "stoploss/stop_loss_record_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>

#include "net/data_dispatcher.h"
#include "shell/app_context.h"
#include "shell/title_nav_view.h"
#include "stoploss/modify_stop_loss_vc.h"
#include "stoploss/stop_loss_row_actions.h"
#include "store/position_details_provider.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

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
    // Null for a list outside the tabbed screen; a modify screen opened from such a list gets no
    // positions.
    StopLossRecordVC* owner = nullptr;
    std::shared_ptr<fc::StopLossOperations> operations;
    // Null for the history. Declared before the model, which keeps a raw pointer to it: members go
    // in reverse order, so the model is destroyed first.
    std::unique_ptr<StopLossRowActions> actions;
    std::unique_ptr<StopLossRecordListModel> model;
    // One receiver per list, so the list follows the contract of the last opened menu and no
    // earlier one.
    std::shared_ptr<QuoteWish> quoteWish = std::make_shared<QuoteWish>();
};

StopLossRecordContentVC::StopLossRecordContentVC(AppContext& context, RecordSection section,
                                                 std::shared_ptr<fc::StopLossOperations> operations,
                                                 StopLossRecordVC* owner, std::string contractCode)
    : context_(context), state_(std::make_unique<State>()) {
    auto& s = *state_;
    s.hub = &context.hub();
    s.section = section;
    s.owner = owner;
    // Copied here because the parameter itself is moved into the actions below, while the modify
    // callback needs the operations later.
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
    // Built after the actions, whose pointer it takes.
    s.model = std::make_unique<StopLossRecordListModel>(section, &context.db(), s.actions.get(),
                                                        std::move(contractCode));
    setList(*s.model, StopLossRecordListModel::columns(section));
    refreshOn(context.stopLosses().recordsChanged);
    refreshOn(context.stopLosses().orderChanged);
    followTradeLink(context.hub().liveness(), section == RecordSection::history ? "止损单 历史"
                                              : section == RecordSection::contract
                                                  ? "止损单 合约"
                                                  : "止损单 未触发");
    keep(ui::connectWhileAlive(*this, s.model->quoteWanted, [this](const std::string& code) {
        // Drops the contract of the previous menu before asking for the new one; otherwise quotes
        // would pile up with each menu opened.
        context_.hub().unsubscribe(state_->quoteWish);
        context_.hub().subscribe(state_->quoteWish, {code}, false);
    }));
}

StopLossRecordContentVC::~StopLossRecordContentVC() {
    state_->hub->unsubscribe(state_->quoteWish);
}

StopLossRecordListModel& StopLossRecordContentVC::model() {
    return *state_->model;
}

void StopLossRecordContentVC::refresh() {
    // Both signals end here and the model gets the provider's whole list, so a single changed
    // order needs no path of its own.
    const auto& provider = context_.stopLosses();
    state_->model->updateRecords(provider.orders(), &provider.edits());
}

void StopLossRecordContentVC::aboutToShow() {
    // Only a contract's list asks for the orders itself; for the two tabs the screen does it in
    // queryRecords().
    if (state_->section == RecordSection::contract) context_.stopLosses().query();
}

// ---- The screen

StopLossRecordVC::StopLossRecordVC(AppContext& context,
                                   std::shared_ptr<fc::StopLossOperations> operations)
    : RecordTabsVC(kUntriggeredTitle, kHistoryTitle),
      context_(context),
      operations_(std::move(operations)) {
    connections_.push_back(ui::connectWhileAlive(*this, context.positions().positionsChanged,
                                                 [this] { copyPositions(); }));
    // The signal tells later changes only, so the positions already held are copied once by hand.
    copyPositions();
}

StopLossRecordVC::~StopLossRecordVC() = default;

// Rebuilds the copy from nothing, by value, and skips null entries.
void StopLossRecordVC::copyPositions() {
    positions_.clear();
    for (const auto& p : context_.positions().positions()) {
        if (p) positions_.push_back(*p);
    }
}

std::shared_ptr<StopLossRecordContentVC> StopLossRecordVC::contentVC(int section) {
    // The cast relies on makeTab(), which creates nothing but StopLossRecordContentVC.
    return std::static_pointer_cast<StopLossRecordContentVC>(tab(section));
}

std::shared_ptr<ui::Screen> StopLossRecordVC::makeTab(int section) {
    // Section 0 is the untriggered list, any other number the history. The list gets this screen
    // as a raw owner pointer.
    return ui::Screen::make<StopLossRecordContentVC>(
        context_, section == 0 ? RecordSection::untriggered : RecordSection::history, operations_,
        this);
}

void StopLossRecordVC::setUpBarButtons() {
    navView()->rightButton()->setIconSize(QSize(22, 22));
    showBarButtons(true);
}

void StopLossRecordVC::showBarButtons(bool shown) {
    auto* history = navView()->rightButton();
    if (!shown) {
        history->hide();
        return;
    }
    history->setIcon(historyIcon());
    history->show();
}

// Returns the prompt without a parent, together with its height: with a bottom inset of 34 that is
// 60 + 34 = 94.
StopLossRecordVC::Notes StopLossRecordVC::makeNotes() {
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
    // Clear of the bottom inset, so the last note is not under the home indicator.
    return {prompt, kPromptHeight + static_cast<int>(ui::safeAreaInsets().bottom)};
}

void StopLossRecordVC::queryRecords() {
    // The orders come from the trade stream: ask for them now (nothing leaves while the trade
    // socket is down; the lists then show what the provider holds).
    context_.stopLosses().query();
}

}  // namespace fc::stoploss
