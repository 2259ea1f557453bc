#include "conditions/condition_order_record_vc.h"

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>

#include <algorithm>
#include <cmath>

#include "conditions/add_condition_order_vc.h"
#include "conditions/condition_form_views.h"
#include "records/record_table_view.h"
#include "shell/app_context.h"
#include "shell/title_nav_view.h"
#include "ui/alert_controller.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/window.h"

namespace fc::conditions {
namespace {

constexpr int kRecordsBarButtonWidth = 30;
constexpr int kRecordsNotesFontSize = 14;
constexpr const char* kRecordsPrompt = "提示: ";

// The window's width once the screen is in one, else the phone's.
double recordsScreenWidth(QWidget* view) {
    const QWidget* top = view->window();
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
        return false;
    }
    void place() {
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
    ConditionSection section;
    std::unique_ptr<ConditionOrderRecordListModel> model;
    std::shared_ptr<ConditionOrderOperations> operations;
    records::RecordTableView* table = nullptr;
    std::vector<Connection> connections;
};

ConditionRecordContentVC::ConditionRecordContentVC(
    AppContext& context, ConditionSection section,
    std::shared_ptr<ConditionOrderOperations> operations)
    : context_(context), state_(std::make_unique<State>()) {
    auto& s = *state_;
    s.section = section;
    s.operations = operations;
    s.model = std::make_unique<ConditionOrderRecordListModel>(
        section,
        ConditionRecordServices{&context.db(), std::move(operations), &context.presenter()});
    s.connections.push_back(context.conditionOrders().recordsChanged.connect([this] { update(); }));
    s.connections.push_back(context.conditionOrders().orderChanged.connect([this] { update(); }));
    s.connections.push_back(
        s.model->deleteAsked.connect([this](const std::string& id) { askDelete(id); }));
    s.connections.push_back(
        s.model->modifyAsked.connect([this](const RspConditionOrder& copy) { openModify(copy); }));
}

ConditionRecordContentVC::~ConditionRecordContentVC() = default;

ConditionOrderRecordListModel& ConditionRecordContentVC::model() {
    return *state_->model;
}

QWidget* ConditionRecordContentVC::tableView() const {
    return state_->table;
}

void ConditionRecordContentVC::update() {
    state_->model->updateRecords(context_.conditionOrders().orders());
}

void ConditionRecordContentVC::viewDidLoad() {
    auto& s = *state_;
    ui::setBackground(view(), ui::DynamicColor::named("c.bg"));
    auto layout = records::layoutColumns(ConditionOrderRecordListModel::columns(s.section),
                                         records::columnUnit(), recordsScreenWidth(view()));
    s.table = new records::RecordTableView(std::move(layout), *s.model);
    s.table->setMenuButtonHidden(records::MenuButton::btn2, true);
    ui::Column(view()).add(s.table, {.stretch = 1});

    auto* table = s.table;
    s.connections.push_back(s.model->reloaded.connect([table] { table->reload(); }));
    s.connections.push_back(s.model->inserted.connect([table](int r) { table->rowInserted(r); }));
    s.connections.push_back(s.model->removed.connect([table](int r) { table->rowRemoved(r); }));
    s.connections.push_back(s.model->rowChanged.connect([table](int r) { table->rowChanged(r); }));
    s.connections.push_back(
        table->rowTapped.connect([this](int r) { state_->model->toggleMenu(r); }));
    s.connections.push_back(table->menuTapped.connect(
        [this](int r, records::MenuButton b) { state_->model->menuTapped(r, b); }));
    update();
}

void ConditionRecordContentVC::viewDidAppear(bool) {
    update();
}

void ConditionRecordContentVC::askDelete(const std::string& orderId) {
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
    auto dialog = ui::Screen::make<AddConditionOrderVC>(context_, copy, state_->operations);
    present(dialog, true);
}

// ---- The screen

struct ConditionOrderRecordVC::State {
    std::shared_ptr<ConditionRecordContentVC> sections[2];
    QToolButton* history = nullptr;
    std::unique_ptr<RecordsBesideWatcher> beside;
};

ConditionOrderRecordVC::ConditionOrderRecordVC(AppContext& context,
                                               std::shared_ptr<ConditionOrderOperations> operations)
    : context_(context), operations_(std::move(operations)), state_(std::make_unique<State>()) {}

ConditionOrderRecordVC::~ConditionOrderRecordVC() {
    if (state_->beside && navView() && navView()->rightButton()) {
        navView()->rightButton()->removeEventFilter(state_->beside.get());
    }
}

std::shared_ptr<ConditionRecordContentVC> ConditionOrderRecordVC::contentVC(int section) {
    auto& slot = state_->sections[section == 0 ? 0 : 1];
    if (!slot) {
        slot = ui::Screen::make<ConditionRecordContentVC>(
            context_, section == 0 ? ConditionSection::untriggered : ConditionSection::history,
            operations_);
    }
    return slot;
}

QAbstractButton* ConditionOrderRecordVC::addButton() const {
    return const_cast<ConditionOrderRecordVC*>(this)->navView()->rightButton();
}

QAbstractButton* ConditionOrderRecordVC::historyButton() const {
    return state_->history;
}

void ConditionOrderRecordVC::viewDidLoad() {
    MultiSectionContainerVC::viewDidLoad();
    setupNavView(std::string(kUntriggeredTitle));
    auto* bar = navView();
    bar->backAction = [this] { handleBack(); };
    bar->rightAction = [this] { addOrder(); };
    bar->runSetup();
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
    state_->beside->place();

    // The notes bar: "提示: " and three lines, from the screen's bottom edge.
    auto* container = new QWidget;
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
    const int promptHeight = static_cast<int>(std::ceil(notesHeight)) + 20 +
                             static_cast<int>(ui::safeAreaInsets().bottom);

    auto column = ui::Column(contentView());
    column.add(container, {.stretch = 1});
    column.add(prompt, {.height = promptHeight});
    setContainerView(container);
    viewControllerCreator = [this](int section) -> std::shared_ptr<ui::Screen> {
        return contentVC(section);
    };
    auto first = contentVC(0);
    addChild(first);
    ui::Column(container).add(first->view(), {.stretch = 1});

    // The whole list again from the trade stream (nothing leaves while the trade socket is down;
    // the tabs then show what the provider holds).
    context_.conditionOrders().query();
}

void ConditionOrderRecordVC::addOrder() {
    auto dialog = ui::Screen::make<AddConditionOrderVC>(context_, std::nullopt, operations_);
    present(dialog, true);
}

void ConditionOrderRecordVC::showHistory() {
    if (currentSection_ != 0) return;
    transition(contentVC(0), contentVC(1), true);
    currentSection_ = 1;
    navView()->setTitle(std::string(kHistoryTitle));
    navView()->rightButton()->hide();
    state_->history->hide();
}

void ConditionOrderRecordVC::handleBack() {
    if (currentSection_ != 0) {
        transition(contentVC(1), contentVC(0), false);
        currentSection_ = 0;
        navView()->setTitle(std::string(kUntriggeredTitle));
        navView()->rightButton()->show();
        state_->history->show();
        return;
    }
    if (auto* nav = navigationController()) nav->pop(true);
}

}  // namespace fc::conditions
