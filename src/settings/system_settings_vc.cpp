/*
 * Shows the stored settings as sections of rows and carries out what a tap or a switch asks for.
 * viewDidLoad builds a cell for each row of the model's groups, with callbacks that reach the
 * screen through a weak pointer. A tap goes to didSelect, which pushes a screen, goes through the
 * login gate or runs an action; a switch change goes to the model. Model, cell and editing screen
 * are given the same SystemSetting object, so after a change reloadRow only has to make the cell
 * read it again.
 */
#include "settings/system_settings_vc.h"

#include <QtCore/qpointer.h>
#include <QtGui/qevent.h>
#include <QtGui/qfontmetrics.h>
#include <QtWidgets/qboxlayout.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>

#include <cmath>
#include <map>

#include "keyboards/switch_view.h"
#include "platform/system_services.h"
#include "settings/commodity_settings_vc.h"
#include "settings/order_price_setting_vc.h"
#include "settings/reminder_settings_vc.h"
#include "settings/risk_setting_vc.h"
#include "settings/setting_rows.h"
#include "settings/system_settings_header.h"
#include "settings/theme_setting_vc.h"
#include "shell/app_context.h"
#include "shell/base_table_view.h"
#include "shell/login_gate.h"
#include "shell/router.h"
#include "shell/toasts.h"
#include "shell/utils.h"
#include "store/contracts_data_provider.h"
#include "store/global.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"
#include "ui/while_alive.h"

namespace fc::settings {

namespace {

constexpr int kListInset = 15;
constexpr int kIconSide = 25;
constexpr int kSwitchHeight = 30;
constexpr int kSwitchTitlePadding = 16;

// Passes the switch's change on to the cell that owns it.
struct SwitchRelay : SwitchViewDelegate {
    // Set by the cell after the relay is made; while empty, a change is dropped.
    std::function<void()> changed;
    void switchStateChanged() override {
        if (changed) changed();
    }
};

// One row: icon, title and, at the right end, the link mark, the switch or the value.
class SystemSettingsCell : public TapCell {
public:
    // Shares the row with the model, so updateContent reads its present state without being handed
    // new data.
    explicit SystemSettingsCell(std::shared_ptr<SystemSetting> info) : info_(std::move(info)) {}

    std::function<void(int state)> onSwitch;

    QLabel* rightLabel() const { return rightLabel_; }
    SwitchView* switchView() const { return switchView_; }

    // Fills the views from the row and can be repeated after each change. The labels and the
    // switch come from setupUI, which must have run before.
    void updateContent() {
        const auto& row = *info_;
        const auto shown = iconAndTitle(row.name);
        const qreal scale = devicePixelRatioF();
        QPixmap icon = ui::namedPixmap(shown.imageName, QSize(kIconSide, kIconSide), scale);
        // Qt draws a pixmap at its pixel size divided by this ratio: at a scale of 2, 50 pixels
        // take up 25 points.
        icon.setDevicePixelRatio(scale);
        leftIcon_->setPixmap(icon);
        titleLabel_->setText(qtext(shown.title));
        // The three right-end views exist in every cell; the row's type decides which one shows.
        rightIcon_->setVisible(row.type == SettingCellType::toNextPage);
        switchView_->setVisible(row.type == SettingCellType::switcher);
        rightLabel_->setVisible(row.type == SettingCellType::showValue);
        // A switch row is changed by its switch alone.
        setSelectable(row.type != SettingCellType::switcher);
        // Both titles and state are needed. If either is missing, the switch keeps what it had.
        if (row.type == SettingCellType::switcher && row.switchTitles && row.switchState) {
            QStringList titles;
            for (const auto& t : *row.switchTitles) titles << qtext(t);
            // Titles are fixed when a switch is made, so different ones need a new switch. That
            // one starts at state 0, which is why the state is set afterwards.
            if (titles != switchView_->titles()) replaceSwitch(titles);
            switchView_->setState(static_cast<int>(*row.switchState));
        }
        // Set for all types, but visible only in a showValue row.
        rightLabel_->setText(qtext(SystemSettingsModel::valueText(row)));
    }

protected:
    void setupUI() override {
        ui::setBackground(this, ui::DynamicColor::named("c.bg.table"));
        leftIcon_ = new QLabel;
        leftIcon_->setFixedSize(kIconSide, kIconSide);
        titleLabel_ = new QLabel;
        titleLabel_->setFont(ui::qtFont(ui::Font::system(17)));
        // An explicit minimum overrides the label's own minimum size hint, so a long title can be
        // squeezed instead of pushing the right-end views out.
        titleLabel_->setMinimumWidth(1);
        ui::setTextColor(titleLabel_, ui::DynamicColor::named("c.main"));
        rightIcon_ = new QLabel;
        const qreal scale = devicePixelRatioF();
        QPixmap dots = ui::namedPixmap("i.s.3dot", QSize(kIconSide, kIconSide), scale);
        dots.setDevicePixelRatio(scale);
        rightIcon_->setPixmap(dots);
        rightLabel_ = new QLabel;
        ui::setTextColor(rightLabel_, ui::DynamicColor::named("c.cell.value"));
        // Must exist before replaceSwitch runs below, since that hands it to the new switch as its
        // delegate.
        relay_ = std::make_shared<SwitchRelay>();
        // Reads switchView_ at the moment of the change, so it still works after the switch has
        // been replaced.
        relay_->changed = [this] {
            if (onSwitch) onSwitch(switchView_->state());
        };
        // Kept as a member because replaceSwitch needs its layout again later.
        row_ = std::make_unique<ui::Row>(this,
                                         ui::BoxStyle{.margins = {kListInset, 0, kListInset, 0}});
        row_->add(leftIcon_, {.alignment = Qt::AlignVCenter});
        row_->addSpacing(kListInset);
        row_->add(titleLabel_, {.stretch = 1, .alignment = Qt::AlignVCenter});
        row_->addSpacing(2);
        row_->add(rightIcon_, {.alignment = Qt::AlignVCenter});
        row_->add(rightLabel_, {.alignment = Qt::AlignVCenter});
        // Comes after the other views are added: with no earlier switch to take a position from,
        // this one is appended at the end of the row. updateContent replaces it if the row has
        // other titles.
        replaceSwitch({QStringLiteral("关闭"), QStringLiteral("开启")});
        setBottomLine(false, ui::DynamicColor::named("c.separator"));
    }

    void resizeEvent(QResizeEvent* event) override {
        TapCell::resizeEvent(event);
        // The separator starts under the title.
        if (ui::Hairline* bottom = line()) {
            // 15 + 25 + 15 = 55, so a cell 375 wide gets a line of 320. Below a width of 55 the
            // line's width stops at 0.
            const int left = kListInset + kIconSide + kListInset;
            bottom->setGeometry(left, height() - bottom->height(), std::max(0, width() - left),
                                bottom->height());
        }
    }

private:
    // The switch is made with its titles; its width is twice the width of "关闭" plus padding.
    void replaceSwitch(const QStringList& titles) {
        // Position and visibility are read while the old switch is still in place. The index is -1
        // on the first call, when there is none.
        const int index = switchView_ ? row_->layout()->indexOf(switchView_) : -1;
        // Asks about visibility relative to the cell, because isVisible would be false for as long
        // as the list itself is not on screen.
        const bool visible = switchView_ && switchView_->isVisibleTo(this);
        // Deleted only once control is back in the event loop, so a handler of the old switch that
        // is still running can finish.
        if (switchView_) switchView_->deleteLater();
        switchView_ = new SwitchView(titles, 0);
        const QFontMetrics metrics(ui::qtFont(ui::Font::system(14)));
        // One half holds the measured text plus 16: a text 28 wide gives 44, and a switch of 88 by
        // 30. The measure does not depend on `titles`, so switches line up from row to row.
        const int half =
            static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("关闭")))) +
            kSwitchTitlePadding;
        switchView_->setFixedSize(2 * half, kSwitchHeight);
        switchView_->delegate = relay_;
        if (index >= 0) {
            row_->layout()->insertWidget(index, switchView_, 0, Qt::AlignVCenter);
            // Repeats the old switch's visibility, since updateContent has already set it by the
            // time it asks for the replacement.
            switchView_->setVisible(visible);
        } else {
            row_->add(switchView_, {.alignment = Qt::AlignVCenter});
        }
    }

    std::shared_ptr<SystemSetting> info_;
    QLabel* leftIcon_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* rightIcon_ = nullptr;
    QLabel* rightLabel_ = nullptr;
    // Becomes null by itself if the switch is destroyed, for instance along with the cell's other
    // children.
    QPointer<SwitchView> switchView_;
    std::shared_ptr<SwitchRelay> relay_;
    std::unique_ptr<ui::Row> row_;
};

}  // namespace

// What the screen looks up by setting title. The cells belong to the Qt widget tree, so they are
// held by pointers that turn null when the widgets go; the rows are shared with the model.
struct SystemSettingsVC::Views {
    QPointer<QScrollArea> table;
    std::map<SettingTitle, QPointer<SystemSettingsCell>> cells;
    std::map<SettingTitle, std::shared_ptr<SystemSetting>> rows;
};

SystemSettingsVC::SystemSettingsVC(AppContext& context)
    : context_(context), views_(std::make_unique<Views>()) {
    // The callbacks capture the context and not the screen, so a late answer from the login or
    // contract code does not depend on this screen. The context has to outlive them.
    SystemSettingsModel::Services services;
    services.db = &context.db();
    services.setIdleTimerDisabled = [&context](bool disabled) {
        context.system().setIdleTimerDisabled(disabled);
    };
    services.confirmOwner = [&context](std::function<void(bool)> done) {
        context.logins().confirmOwner(std::move(done));
    };
    services.clearAllCaches = [&context] { context.charts().clearAllCaches(); };
    services.updateContracts = [&context](std::function<void(bool)> done) {
        // The model only needs to know whether the update succeeded, so the Result is reduced to a
        // bool.
        context.contracts().update(false, [done = std::move(done)](Result<void> result) {
            if (done) done(result.has_value());
        });
    };
    services.reloadHomeList = [&context] { context.session().reloadCurrentExchange(); };
    model_ = std::make_unique<SystemSettingsModel>(std::move(services));
}

// Defined here because the unique_ptr can only delete Views where the struct is complete.
SystemSettingsVC::~SystemSettingsVC() = default;

// Builds the list once from the model's groups; later changes go through reloadRow and do not
// rebuild it.
void SystemSettingsVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));
    setupNavView(std::string(SystemSettingsModel::kTitle));

    auto* table = new BaseScrollView;
    // Lets the page follow the viewport's width, so rows span the list and no sideways scrolling
    // is needed.
    table->setWidgetResizable(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::setBackground(table->viewport(), ui::DynamicColor::named("c.bg.table"));
    ui::Column(contentView()).add(table, {.stretch = 1});
    views_->table = table;

    auto* content = new QWidget;
    auto column = ui::Column(content);
    // Taken here and not in the constructor, where no shared_ptr owns the screen yet and the weak
    // pointer would be empty.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // Gives null once the screen is gone, and otherwise keeps it alive for the length of the
    // callback that called it.
    auto self = [weak] { return std::static_pointer_cast<SystemSettingsVC>(weak.lock()); };
    for (const auto& [group, rows] : model_->groups()) {
        auto* header = new SystemSettingsHeader;
        header->setTitle(std::string(json::toWire(group)));
        column.add(header, {.height = SystemSettingsHeader::height});
        for (const auto& row : rows) {
            auto* c = makeView<SystemSettingsCell>(row);
            // Filled before onSwitch is set, so setting the first state cannot be mistaken for a
            // change by the user.
            c->updateContent();
            const SettingTitle name = row->name;
            c->onSelect = [self, name] {
                if (auto screen = self()) screen->didSelect(name);
            };
            // Holds the row itself, so the reference passed to switchChanged is valid during the
            // call.
            c->onSwitch = [self, row](int state) {
                if (auto screen = self()) screen->model_->switchChanged(*row, state);
            };
            column.add(c, {.height = rowHeight});
            // Keyed by title: if a title occurred twice, both cells would show but only the later
            // one could be looked up.
            views_->cells[name] = c;
            views_->rows[name] = row;
        }
    }
    // Extra room at the end lets the last row scroll clear of the bottom safe area.
    column.addSpacing(static_cast<int>(std::lround(ui::safeAreaInsets().bottom)));
    column.addStretch();
    // The scroll area takes ownership of the page, which already has its layout and rows.
    table->setWidget(content);

    rowChanged_ =
        ui::connectWhileAlive(*this, model_->rowChanged, [self](const SystemSetting& row) {
            if (auto screen = self()) screen->reloadRow(row);
        });
}

// Uses only the title of `row`; the cell redraws from the object it shares. Titles without a cell
// and cells already destroyed are passed over.
void SystemSettingsVC::reloadRow(const SystemSetting& row) {
    auto it = views_->cells.find(row.name);
    if (it != views_->cells.end() && it->second) it->second->updateContent();
}

// Null for a title the list does not have, before viewDidLoad, and after the cell is destroyed.
QWidget* SystemSettingsVC::cell(SettingTitle name) const {
    auto it = views_->cells.find(name);
    return it == views_->cells.end() ? nullptr : it->second.data();
}

SwitchView* SystemSettingsVC::switchView(SettingTitle name) const {
    // The cast holds because the map stores nothing but SystemSettingsCell. Rows of other types
    // also return a switch, a hidden one.
    auto* c = static_cast<SystemSettingsCell*>(cell(name));
    return c ? c->switchView() : nullptr;
}

QLabel* SystemSettingsVC::valueLabel(SettingTitle name) const {
    auto* c = static_cast<SystemSettingsCell*>(cell(name));
    return c ? c->rightLabel() : nullptr;
}

QScrollArea* SystemSettingsVC::tableView() const {
    return views_->table;
}

// The model names the kind of action, and this function supplies what needs the screen:
// navigation, login and toast.
void SystemSettingsVC::didSelect(SettingTitle name) {
    switch (SystemSettingsModel::actionOf(name)) {
        case SettingAction::openRoute: {
            auto* nav = navigationController();
            if (!nav) return;
            // An empty result, such as for a route that yields no screen, leaves the list where it
            // is.
            if (auto screen = context_.router().make(SystemSettingsModel::routeOf(name))) {
                nav->push(screen, true);
            }
            return;
        }
        case SettingAction::openAfterLogin: {
            // The login screen is presented by the drawer's centre screen, or by this list
            // outside a drawer.
            ui::Screen* presenter = context_.shell().centerScreen();
            if (!presenter) presenter = this;
            // actionOf sends exactly two titles here, so the else branch means changePassword. A
            // third title would need its own branch.
            if (name == SettingTitle::exchangeRate) {
                context_.logins().push(*presenter, *this, routes::ExchangeRate{});
            } else {
                context_.logins().push(*presenter, *this, routes::ChangePassword{});
            }
            return;
        }
        case SettingAction::openLocal:
            openLocal(name);
            return;
        case SettingAction::chooseValue: {
            auto it = views_->rows.find(name);
            if (it != views_->rows.end()) chooseValue(*it->second);
            return;
        }
        case SettingAction::clearAllCaches:
            // The clear runs first and returns the text that the toast shows.
            context_.toasts().imageToast(model_->clearAllCaches(), ui::namedImage("i.hud.success"));
            return;
        case SettingAction::updateContracts:
            model_->updateContracts();
            return;
        case SettingAction::none:
            return;
    }
}

// Its cases must match the titles that actionOf maps to openLocal. Any other title returns before
// the push, so an empty screen is not pushed.
void SystemSettingsVC::openLocal(SettingTitle name) {
    auto* nav = navigationController();
    if (!nav) return;
    std::shared_ptr<ui::Screen> screen;
    switch (name) {
        case SettingTitle::overpricePoint:
            screen = makeCommoditySettingsVC(context_, CommoditySettingKind::overPrice);
            break;
        case SettingTitle::defaultHandNumber:
            screen = makeCommoditySettingsVC(context_, CommoditySettingKind::handNumber);
            break;
        case SettingTitle::stopLossPoint:
            screen = makeCommoditySettingsVC(context_, CommoditySettingKind::stopLossPoints);
            break;
        case SettingTitle::reminder:
            screen = ui::Screen::make<ReminderSettingsVC>(context_);
            break;
        case SettingTitle::theme:
            screen = ui::Screen::make<ThemeSettingVC>(context_);
            break;
        default:
            return;
    }
    nav->push(screen, true);
}

void SystemSettingsVC::chooseValue(SystemSetting& row) {
    auto* nav = navigationController();
    if (!nav) return;
    // Looks the row up again to get the shared pointer, so that the editing screen is given shared
    // ownership and not a bare reference.
    auto it = views_->rows.find(row.name);
    if (it == views_->rows.end()) return;
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // Runs when the editing screen reports a change. The weak pointer keeps that screen's callback
    // from holding the list alive.
    auto changed = [weak](const SystemSetting& changedRow) {
        if (auto screen = std::static_pointer_cast<SystemSettingsVC>(weak.lock())) {
            screen->reloadRow(changedRow);
        }
    };
    std::shared_ptr<ui::Screen> screen;
    if (row.name == SettingTitle::riskAlert) {
        screen = ui::Screen::make<RiskSettingVC>(context_, it->second, changed);
    } else {
        // The risk row was handled above, which leaves the order and backhand prices; anything but
        // backhand is treated as the order price.
        const auto kind = row.name == SettingTitle::defaultBackhandPrice ? OrderPriceKind::backhand
                                                                         : OrderPriceKind::order;
        screen = ui::Screen::make<DefaultOrderPriceSettingVC>(context_, kind, it->second, changed);
    }
    nav->push(screen, true);
}

}  // namespace fc::settings
