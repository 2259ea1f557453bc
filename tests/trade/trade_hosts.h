#pragma once

// The pages the trading tests put the trade views on, standing in for the screens that hold them
// in the app: a page holding the quick-order strip, as a chart page does, and a page holding a
// trade list over a panel, as the trade tab does.

#include <QtWidgets/qlistview.h>
#include <QtWidgets/qwidget.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "shell/base_vc.h"
#include "support/ui_driver.h"
#include "trade/quick_order_behavior.h"
#include "trade/quick_place_order_view.h"
#include "trade/trade_child_vc.h"
#include "trade/trade_row_menus.h"
#include "ui/dynamic_color.h"
#include "ui/layout_builder.h"

namespace fc::testing {

// A page with the quick-order strip of `contract`, its behaviour made when the page loads.
class StripHostPage : public BaseVC, public QuickPlaceOrderViewDelegate {
public:
    StripHostPage(std::shared_ptr<const ContractModel> contract, QuickOrderServices services)
        : contract_(std::move(contract)), services_(services) {}

    QuickOrderBehavior& behavior() { return *behavior_; }
    QuickPlaceOrderView& strip() { return *behavior_->quickOrderView(); }

protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("分时");
        behavior_ = std::make_unique<QuickOrderBehavior>(*this, contract_, services_);
    }

private:
    std::shared_ptr<const ContractModel> contract_;
    QuickOrderServices services_;
    std::unique_ptr<QuickOrderBehavior> behavior_;
};

// A page a trade list lies on, as on the trade tab: it shows one contract with the quote the
// test gives it (`current`), a panel above the list.
class TradeListHostPage : public BaseVC, public TradeListHost {
public:
    std::shared_ptr<ContractCellModel> current;

    std::shared_ptr<ContractCellModel> currentContract() const override { return current; }
    void selectPosition(std::shared_ptr<const ContractModel>,
                        const std::shared_ptr<RspPosition>&) override {}
    void setContract(std::shared_ptr<ContractCellModel>, bool) override {}

    void embed(const std::shared_ptr<TradeChildVC>& list) {
        addChild(list);
        auto column = ui::Column(contentView());
        auto* panel = new QWidget;
        ui::setBackground(panel, ui::DynamicColor::named("c.bg"));
        column.add(panel, {.height = 260});
        column.add(list->view(), {.stretch = 1});
    }
};

// Taps the first row of `code` in `list` (a position row of `side` when given) unless its menu is
// open already: the menu row then follows it.
inline void openRowMenu(TradeChildVC& list, const std::string& code, Driver driver,
                        std::optional<Direction> side = std::nullopt) {
    auto& model = list.model();
    std::optional<std::size_t> row;
    for (std::size_t r = 0; r < model.rowCount() && !row; ++r) {
        if (model.type() == TradeListType::position) {
            const auto p = model.positionAt(r);
            if (p && model.rowKind(r) == ListRowKind::record && p->contractCode == code &&
                (!side || p->direction == side))
                row = r;
        } else if (const auto o = model.orderAt(r); o && o->contractCode == code) {
            row = r;
        }
    }
    ASSERT_TRUE(row) << "no row of " << code;
    if (model.menuRow() != *row + 1) {
        auto* view = static_cast<QListView*>(list.listView());
        driver.tap(view->viewport(), view->visualRect(view->model()->index(int(*row), 0)).center());
        processUntilIdle();
    }
    ASSERT_EQ(model.menuRow(), *row + 1);
}

}  // namespace fc::testing
