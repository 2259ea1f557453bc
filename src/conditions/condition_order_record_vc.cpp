/*
 * Builds the screen of condition-order records: two tabs, two bar buttons and a bar of notes. Each
 * tab owns a list model, feeds it from the shared provider whenever that signals a change, and
 * answers the model's signals with a delete question or the order dialog. The outer screen creates
 * the tabs on request and hands them and its own dialogs the same operations object. The history
 * button has no place of its own in the bar's layout; an event filter keeps it next to the add
 * button, so the filter has to be set up after both buttons exist.
 */
#include "conditions/condition_order_record_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>

#include <algorithm>
#include <cmath>

#include "conditions/add_condition_order_vc.h"
#include "conditions/condition_form_views.h"
#include "net/data_dispatcher.h"
#include "shell/app_context.h"
#include "shell/title_nav_view.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"
#include "ui/window.h"

namespace fc::conditions {
namespace {

constexpr int kRecordsBarButtonWidth = 30;
constexpr int kRecordsNotesFontSize = 14;
constexpr const char* kRecordsPrompt = "提示: ";

// The window's width once the screen is in one, else the phone's.
double recordsScreenWidth(QWidget* view) {
    const QWidget* top = view->window();
    // A widget without a parent is its own window(), so top == view means the screen is not placed
    // yet and its width says nothing about the final one.
    return top && top != view && top->width() > 0 ? top->width() : ui::Window::phoneSize.width;
}

// Moves the history button beside the add button whenever the bar lays out.
class RecordsBesideWatcher : public QObject {
public:
    RecordsBesideWatcher(QWidget* anchor, QWidget* follower)
        : anchor_(anchor), follower_(follower) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
            event->type() == QEvent::Show) {
            place();
        }
        // False lets the event go on to the button itself; the filter only observes.
        return false;
    }
    void place() {
        // The geometry is in the coordinates of the anchor's parent, so the follower lands
        // correctly only if its parent shares them. With the anchor centred at x = 300, the
        // follower starts at 300 - 15 - 30 - 1 = 254 and covers 254 to 283, one pixel short of the
        // 30-wide zone around the anchor's centre, which begins at 285.
        const QRect a = anchor_->geometry();
        follower_->setGeometry(
            a.center().x() - kRecordsBarButtonWidth / 2 - kRecordsBarButtonWidth - 1, a.y(),
            kRecordsBarButtonWidth, a.height());
    }

private:
    QWidget* anchor_;
    QWidget* follower_;
};

}  // namespace

// ---- One tab

struct ConditionRecordContentVC::State {
    std::unique_ptr<ConditionOrderRecordListModel> model;
    // Kept beside the model's own share because openModify passes it on to the dialog.
    std::shared_ptr<ConditionOrderOperations> operations;
};

ConditionRecordContentVC::ConditionRecordContentVC(
    AppContext& context, ConditionSection section,
    std::shared_ptr<ConditionOrderOperations> operations)
    : context_(context), state_(std::make_unique<State>()) {
    auto& s = *state_;
    // This copy has to be made before the parameter is moved into the model's services below; in
    // the other order it would be null.
    s.operations = operations;
    s.model = std::make_unique<ConditionOrderRecordListModel>(
        section,
        ConditionRecordServices{&context.db(), std::move(operations), &context.presenter()});
    // The list takes a reference to the model, so the model has to exist by now and stay in place
    // as long as the list uses it.
    setList(*s.model, ConditionOrderRecordListModel::columns(section));
    refreshOn(context.conditionOrders().recordsChanged);
    refreshOn(context.conditionOrders().orderChanged);
    followTradeLink(context.hub().liveness(),
                    section == ConditionSection::history ? "条件单 历史" : "条件单 未触发");
    // Both connections are tied to this screen's lifetime, since their handlers use this.
    keep(ui::connectWhileAlive(*this, s.model->deleteAsked,
                               [this](const std::string& id) { askDelete(id); }));
    keep(ui::connectWhileAlive(*this, s.model->modifyAsked,
                               [this](const RspConditionOrder& copy) { openModify(copy); }));
}

// Defined here, where State is a complete type, because the unique_ptr has to be able to delete
// it.
ConditionRecordContentVC::~ConditionRecordContentVC() = default;

ConditionOrderRecordListModel& ConditionRecordContentVC::model() {
    return *state_->model;
}

void ConditionRecordContentVC::refresh() {
    const auto& provider = context_.conditionOrders();
    // The model gets the full set of orders each time and does its own filtering, so both tabs can
    // read the same provider. The edits are passed by address and remain the provider's.
    state_->model->updateRecords(provider.orders(), &provider.edits());
}

void ConditionRecordContentVC::askDelete(const std::string& orderId) {
    // The alert can still be open after this screen has gone, so the handler checks the weak
    // pointer before it touches state_. The id is captured by value because the signal's reference
    // need not last until the answer.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    auto alert = ui::AlertController::alert(
        orderQString(ConditionOrderRecordListModel::kDeleteQuestion), std::nullopt,
        ui::AlertStyle::alert, {QStringLiteral("否"), QStringLiteral("是")},
        {ui::AlertActionStyle::cancel, ui::AlertActionStyle::defaultStyle},
        {nullptr, [weak, this, orderId] {
             if (weak.lock()) state_->model->deleteConfirmed(orderId);
         }});
    ui::AlertController::present(std::move(alert), view());
}

void ConditionRecordContentVC::openModify(const RspConditionOrder& copy) {
    // Passing a record puts the dialog into edit mode; addOrder passes none for a new order.
    auto dialog = ui::Screen::make<AddConditionOrderVC>(context_, copy, state_->operations);
    present(dialog, true);
}

// ---- The screen

struct ConditionOrderRecordVC::State {
    QToolButton* history = nullptr;
    std::unique_ptr<RecordsBesideWatcher> beside;
};

ConditionOrderRecordVC::ConditionOrderRecordVC(AppContext& context,
                                               std::shared_ptr<ConditionOrderOperations> operations)
    : RecordTabsVC(std::string(kUntriggeredTitle), std::string(kHistoryTitle)),
      context_(context),
      operations_(std::move(operations)),
      state_(std::make_unique<State>()) {}

ConditionOrderRecordVC::~ConditionOrderRecordVC() {
    // The watcher is null if the bar was never set up. The filter is taken off while the watcher
    // still exists, because state_ is destroyed only after this body.
    if (state_->beside && navView() && navView()->rightButton()) {
        navView()->rightButton()->removeEventFilter(state_->beside.get());
    }
}

std::shared_ptr<ConditionRecordContentVC> ConditionOrderRecordVC::contentVC(int section) {
    // The static cast holds because makeTab creates nothing but ConditionRecordContentVC.
    return std::static_pointer_cast<ConditionRecordContentVC>(tab(section));
}

std::shared_ptr<ui::Screen> ConditionOrderRecordVC::makeTab(int section) {
    return ui::Screen::make<ConditionRecordContentVC>(
        context_, section == 0 ? ConditionSection::untriggered : ConditionSection::history,
        operations_);
}

QAbstractButton* ConditionOrderRecordVC::addButton() const {
    // navView() is not callable on a const object, hence the cast; nothing is modified.
    return const_cast<ConditionOrderRecordVC*>(this)->navView()->rightButton();
}

QAbstractButton* ConditionOrderRecordVC::historyButton() const {
    return state_->history;
}

void ConditionOrderRecordVC::setUpBarButtons() {
    auto* bar = navView();
    auto* add = bar->rightButton();
    add->setIcon(QIcon(ui::templatePixmap("i.nav.add", QSize(22, 22), Qt::white, 3.0)));
    add->setIconSize(QSize(22, 22));
    add->show();
    auto* history = new QToolButton(bar->contentView());
    history->setAutoRaise(true);
    history->setIcon(QIcon(ui::templatePixmap("i.history", QSize(22, 22), Qt::white, 3.0)));
    history->setIconSize(QSize(22, 22));
    QObject::connect(history, &QToolButton::clicked, [this] { showHistory(); });
    history->show();
    state_->history = history;
    state_->beside = std::make_unique<RecordsBesideWatcher>(add, history);
    add->installEventFilter(state_->beside.get());
    // The filter sees only later events, so the first position has to be set by hand.
    state_->beside->place();
}

void ConditionOrderRecordVC::showBarButtons(bool shown) {
    navView()->rightButton()->setVisible(shown);
    // The history button is created in setUpBarButtons, which must have run before this.
    state_->history->setVisible(shown);
}

ConditionOrderRecordVC::Notes ConditionOrderRecordVC::makeNotes() {
    // The notes bar: "提示: " and three lines, from the screen's bottom edge.
    auto* prompt = new QWidget;
    ui::setBackground(prompt, ui::DynamicColor::named("c.nav"));
    auto* hint = orderFormLabel(QString::fromUtf8(kRecordsPrompt), "c.hint", kRecordsNotesFontSize,
                                Qt::AlignLeft | Qt::AlignTop);
    auto* notes = orderFormLabel(orderQString(kNotes), "c.main", kRecordsNotesFontSize,
                                 Qt::AlignLeft | Qt::AlignTop);
    notes->setWordWrap(true);
    auto row = ui::Row(prompt, {.margins = {8, 5, 8, 0}});
    row.add(hint, {.alignment = Qt::AlignTop});
    row.add(notes, {.stretch = 1, .alignment = Qt::AlignTop});
    const ui::Font font = ui::Font::system(kRecordsNotesFontSize);
    const double promptWidth =
        QFontMetricsF(ui::qtFont(font)).horizontalAdvance(QString::fromUtf8(kRecordsPrompt));
    // The label's own line spacing may be taller than the measured text's.
    const double notesHeight = std::max(
        ui::textHeight(font, kNotes, recordsScreenWidth(view()) - 16 - std::ceil(promptWidth)),
        3 * QFontMetricsF(ui::qtFont(font)).lineSpacing());
    // Clear of the bottom inset, so the last note is not under the home indicator.
    return {prompt, static_cast<int>(std::ceil(notesHeight)) + 20 +
                        static_cast<int>(ui::safeAreaInsets().bottom)};
}

void ConditionOrderRecordVC::queryRecords() {
    // The whole list again from the trade stream (nothing leaves while the trade socket is down;
    // the tabs then show what the provider holds).
    context_.conditionOrders().query();
}

void ConditionOrderRecordVC::addOrder() {
    auto dialog = ui::Screen::make<AddConditionOrderVC>(context_, std::nullopt, operations_);
    present(dialog, true);
}

}  // namespace fc::conditions
