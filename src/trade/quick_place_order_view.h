#pragma once

// The quick-order strip of the chart pages: a strip the full width of the screen that lets the
// user trade the chart's contract without leaving the chart. So far it is an empty strip that
// knows its contract; the order fields and buttons come with order placing.

#include <QtWidgets/qwidget.h>

#include <memory>

#include "model/contract_model.h"

namespace fc {

// The host of the strip (a chart page). It asks nothing of its host yet.
class QuickPlaceOrderViewDelegate {
public:
    virtual ~QuickPlaceOrderViewDelegate() = default;
};

class QuickPlaceOrderView : public QWidget {
public:
    static constexpr int height = 49;

    explicit QuickPlaceOrderView(QWidget* parent = nullptr);

    // The contract the strip trades.
    const std::shared_ptr<const ContractModel>& contract() const { return contract_; }
    void setContract(std::shared_ptr<const ContractModel> contract);

    // The host; it owns the strip's behaviour and outlives the strip.
    QuickPlaceOrderViewDelegate* delegate = nullptr;

private:
    std::shared_ptr<const ContractModel> contract_;
};

}  // namespace fc
