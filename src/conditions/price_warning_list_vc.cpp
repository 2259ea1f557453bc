/*
 * Puts the two warning lists on one screen and swaps them under a shared title bar.
 * `PriceWarningListVC` makes each tab on first need and keeps it, so a tab left behind goes on
 * following announcements. A tab wires its model to a table in `viewDidLoad()`: model signals
 * redraw rows, taps go back to the model, and the monitor's updates reach the model, never the
 * table directly. `currentSection_` decides what the history button and back do, and changes
 * together with the bar's buttons and title.
 */
#include "conditions/price_warning_list_vc.h"

#include <QtWidgets/qtoolbutton.h>

#include "conditions/add_price_warning_vc.h"
#include "conditions/edit_price_warning_vc.h"
#include "records/record_table_view.h"
#include "shell/app_context.h"
#include "shell/title_nav_view.h"
#include "store/price_warning_provider.h"
#include "ui/appearance.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/while_alive.h"
#include "ui/window.h"

namespace fc::conditions {
namespace {

constexpr int kWarningBarButtonWidth = 30;
// Two buttons of 30 and 1 pixel between them.
constexpr int kWarningBarButtonsWidth = 61;
constexpr int kWarningBarButtonsInset = 8;
constexpr int kWarningBarIconSize = 22;

// The two bar buttons, kept at the right end of the bar's row.
class WarningBarButtons : public QWidget {
public:
    // The filter sits on the row and not on this widget, as it is the row's width that places the
    // buttons.
    explicit WarningBarButtons(QWidget* row) : QWidget(row) { row->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* row = static_cast<QWidget*>(watched);
            // On a row 375 wide the holder starts at 375 - 8 - 61 = 306 and ends 8 short of the
            // edge.
            setGeometry(row->width() - kWarningBarButtonsInset - kWarningBarButtonsWidth, 0,
                        kWarningBarButtonsWidth, row->height());
        }
        return QWidget::eventFilter(watched, event);
    }
};

QToolButton* warningBarButton(const char* image, const char* name) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoRaise(true);
    // Drawn as templates in the main text colour of the bar, which is dark in both themes.
    b->setIcon(QIcon(ui::templatePixmap(image, QSize(kWarningBarIconSize, kWarningBarIconSize),
                                        ui::namedQColor("c.main", ui::Appearance::dark), 3)));
    b->setIconSize(QSize(kWarningBarIconSize, kWarningBarIconSize));
    return b;
}

}  // namespace

// ---- One tab

PriceWarningListContentVC::PriceWarningListContentVC(AppContext& context, bool history)
    : context_(context),
      model_(std::make_unique<PriceWarningListModel>(history, context.db(),
                                                     context.priceWarnings())) {}

PriceWarningListContentVC::~PriceWarningListContentVC() = default;

void PriceWarningListContentVC::viewDidLoad() {
    ui::setBackground(view(), ui::DynamicColor::named("c.bg"));
    // The columns share the width of the screen (the window's, once it has one).
    const QWidget* top = view()->window();
    // `window()` gives the view itself while it has no parent, and its width then says nothing of
    // the screen; the phone's width is used instead.
    const double width =
        top && top != view() && top->width() > 0 ? top->width() : ui::Window::phoneSize.width;
    auto layout = records::layoutColumns(PriceWarningListModel::columns(model_->isHistory()),
                                         records::columnUnit(), width);
    // Loaded before the table exists and before `reloaded` is connected, so the table starts on
    // filled rows and needs no reload.
    model_->load();
    auto* table = new records::RecordTableView(std::move(layout), *model_);
    // The model does nothing for btn2 on either tab, nor for btn1 on the history, so these are
    // hidden.
    table->setMenuButtonHidden(records::MenuButton::btn2, true);
    if (model_->isHistory()) table->setMenuButtonHidden(records::MenuButton::btn1, true);
    table_ = table;
    ui::Column(view()).add(table, {.stretch = 1});

    auto& m = *model_;
    connections_.push_back(ui::connectWhileAlive(*this, m.reloaded, [table] { table->reload(); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, m.inserted, [table](int r) { table->rowInserted(r); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, m.removed, [table](int r) { table->rowRemoved(r); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, m.rowChanged, [table](int r) { table->rowChanged(r); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, table->rowTapped, [this](int r) { model_->tap(r); }));
    connections_.push_back(
        ui::connectWhileAlive(*this, table->menuTapped,
                              [this](int r, records::MenuButton b) { model_->menuTapped(r, b); }));
    connections_.push_back(ui::connectWhileAlive(
        *this, m.editWanted,
        [this](const std::shared_ptr<PriceWarningModel>& w) { openEditor(w); }));
    // Both tabs hear the same announcement, and each model decides whether it concerns its rows. A
    // tab whose view has not loaded is not connected yet; it reads the stored warnings when it
    // does.
    connections_.push_back(
        ui::connectWhileAlive(*this, context_.priceWarnings().updated,
                              [this](PriceWarningProvider::UpdateType type,
                                     const std::shared_ptr<PriceWarningModel>& warning) {
                                  model_->apply(type, warning);
                              }));
}

void PriceWarningListContentVC::openEditor(const std::shared_ptr<PriceWarningModel>& warning) {
    // The row's own record: the saved limits show in its row at once.
    auto dialog = ui::Screen::make<EditPriceWarningVC>(context_, warning);
    present(dialog, false);
}

// ---- The screen

PriceWarningListVC::PriceWarningListVC(AppContext& context) : context_(context) {}

PriceWarningListVC::~PriceWarningListVC() = default;

// Section 0 is the untriggered tab, any other number the history. Making a tab reads no rows yet:
// they are loaded in its own `viewDidLoad()`.
std::shared_ptr<PriceWarningListContentVC> PriceWarningListVC::contentVC(int section) {
    auto& slot = sections_[section == 0 ? 0 : 1];
    if (!slot) slot = ui::Screen::make<PriceWarningListContentVC>(context_, section != 0);
    return slot;
}

void PriceWarningListVC::viewDidLoad() {
    MultiSectionContainerVC::viewDidLoad();
    setupNavButtons();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg"));
    auto* container = new QWidget;
    ui::Column(contentView()).add(container, {.stretch = 1});
    setContainerView(container);
    // Goes through `contentVC()` so that the base class gets the kept tab and not a second one
    // with rows of its own.
    viewControllerCreator = [this](int section) -> std::shared_ptr<ui::Screen> {
        return contentVC(section);
    };
    auto first = contentVC(0);
    addChild(first);
    ui::Column(container).add(first->view(), {.stretch = 1});
}

void PriceWarningListVC::setupNavButtons() {
    setupNavView(std::string(PriceWarningListModel::kUntriggeredTitle));
    auto* bar = navView();
    // The bar holds the screen weakly, as a strong pointer in its own bar could keep it alive for
    // good. The locked pointer holds it until `handleBack()` returns, even when the pop lets go of
    // it.
    bar->backAction = [weak = std::weak_ptr<ui::Screen>(weak_from_this())] {
        if (auto screen = std::static_pointer_cast<PriceWarningListVC>(weak.lock())) {
            screen->handleBack();
        }
    };
    auto* holder = new WarningBarButtons(bar->contentView());
    auto* history = warningBarButton("i.history", "history");
    auto* add = warningBarButton("i.nav.add", "add");
    auto row = ui::Row(holder);
    row.add(history, {.width = kWarningBarButtonWidth});
    row.addStretch();
    row.add(add, {.width = kWarningBarButtonWidth});
    // A child added to a parent that is already visible stays hidden until it is shown.
    holder->show();
    buttons_ = {add, history};
    QObject::connect(add, &QToolButton::clicked, holder, [this] {
        if (auto* nav = navigationController()) {
            nav->push(ui::Screen::make<AddPriceWarningVC>(context_), true);
        }
    });
    QObject::connect(history, &QToolButton::clicked, holder, [this] { showHistory(); });
}

void PriceWarningListVC::showHistory() {
    // A second call while the history shows would start the transition again from the tab that is
    // not on screen.
    if (currentSection_ != 0) return;
    transition(contentVC(0), contentVC(1), true);
    currentSection_ = 1;
    for (auto* b : buttons_) b->hide();
    navView()->setTitle(std::string(PriceWarningListModel::kHistoryTitle));
}

void PriceWarningListVC::handleBack() {
    if (currentSection_ != 0) {
        // The history tab is kept, so going in again shows the same rows without a new load.
        transition(contentVC(1), contentVC(0), false);
        currentSection_ = 0;
        for (auto* b : buttons_) b->show();
        navView()->setTitle(std::string(PriceWarningListModel::kUntriggeredTitle));
        return;
    }
    if (auto* nav = navigationController()) nav->pop(true);
}

}  // namespace fc::conditions
