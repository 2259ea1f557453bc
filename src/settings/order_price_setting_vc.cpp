/*
 * Builds one tappable row per price term and shows a check mark on the marked one. A tap goes
 * through didSelect to the model, which stores the choice, and render runs only when the mark has
 * moved. The rows are built once in viewDidLoad, so cells and checks run parallel to the model's
 * terms and share their indexes.
 */
#include "settings/order_price_setting_vc.h"

#include <QtWidgets/qlabel.h>

#include <vector>

#include "settings/setting_rows.h"
#include "shell/app_context.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/text_metrics.h"

namespace fc::settings {

namespace {
constexpr int kPriceInset = 15;

}  // namespace

struct DefaultOrderPriceSettingVC::Views {
    // Qt owns the widgets; the QPointers turn null when it destroys them.
    std::vector<QPointer<TapCell>> cells;
    std::vector<QPointer<QLabel>> checks;
};

DefaultOrderPriceSettingVC::DefaultOrderPriceSettingVC(
    AppContext& context, OrderPriceKind kind, std::shared_ptr<SystemSetting> settingItem,
    std::function<void(const SystemSetting&)> settingItemChange)
    : kind_(kind),
      model_(&context.db(), std::move(settingItem), std::move(settingItemChange)),
      views_(std::make_unique<Views>()) {}

DefaultOrderPriceSettingVC::~DefaultOrderPriceSettingVC() = default;

void DefaultOrderPriceSettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));
    setupNavView(std::string(OrderPriceSettingModel::title(kind_)));

    auto* page = new QWidget;
    auto column = ui::Column(page);
    // The weak pointer is available here because the screen is already held by a shared_ptr; in
    // the constructor it would still be empty.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    for (std::size_t i = 0; i < model_.terms().size(); ++i) {
        auto* c = makeView<TapCell>();
        c->setColors(ui::DynamicColor::named("c.bg.table"),
                     ui::DynamicColor::named("c.cell.light"));
        c->setBottomLine(false, ui::DynamicColor::named("c.separator"));
        auto* title = new QLabel(qtext(OrderPriceSettingModel::text(model_.terms()[i])));
        title->setFont(ui::qtFont(ui::Font::system(17)));
        ui::setTextColor(title, ui::DynamicColor::named("c.main"));
        auto* check = new QLabel(QStringLiteral("✓"));
        check->setFont(ui::qtFont(ui::Font::system(20, ui::Font::Weight::semibold)));
        ui::setTextColor(check, ui::DynamicColor::named("c.mark.main"));
        auto row = ui::Row(c, {.margins = {kPriceInset, 0, kPriceInset, 0}});
        row.add(title, {.stretch = 1});
        row.add(check);
        // TapCell calls onSelect from a queued call, by which time the screen may be gone, so the
        // handler has to lock it first.
        c->onSelect = [weak, i] {
            if (auto s = std::static_pointer_cast<DefaultOrderPriceSettingVC>(weak.lock()))
                s->didSelect(i);
        };
        column.add(c, {.height = rowHeight});
        views_->cells.emplace_back(c);
        views_->checks.emplace_back(check);
    }
    column.addStretch();
    makeScrolledList(contentView(), page, ui::DynamicColor::named("c.bg.table"));
    render();
}

void DefaultOrderPriceSettingVC::render() {
    for (std::size_t i = 0; i < views_->checks.size(); ++i) {
        if (views_->checks[i]) views_->checks[i]->setVisible(i == model_.currentIndex());
    }
}

void DefaultOrderPriceSettingVC::didSelect(std::size_t index) {
    if (model_.select(index)) render();
}

QWidget* DefaultOrderPriceSettingVC::cell(std::size_t index) const {
    // Null before viewDidLoad as well, since no rows exist then.
    return index < views_->cells.size() ? views_->cells[index].data() : nullptr;
}

bool DefaultOrderPriceSettingVC::isChecked(std::size_t index) const {
    // Visibility is asked relative to the cell, so the answer holds even while the screen itself
    // is not on display; isVisible would be false then.
    return index < views_->checks.size() && views_->checks[index] &&
           views_->checks[index]->isVisibleTo(views_->cells[index]);
}

}  // namespace fc::settings
