#include "trade/quick_place_order_view.h"

#include "ui/dynamic_color.h"

namespace fc {

QuickPlaceOrderView::QuickPlaceOrderView(QWidget* parent) : QWidget(parent) {
    setObjectName("quickPlaceOrderView");
    ui::setBackground(this, ui::DynamicColor::named("c.nav"));
}

void QuickPlaceOrderView::setContract(std::shared_ptr<const ContractModel> contract) {
    contract_ = std::move(contract);
}

}  // namespace fc
