#pragma once

// The add-price-warning screen ("设置价格预警"): a contract picked on the contract keypad or in
// the search, the warning form under it and "确定", which checks the limits against the
// contract's latest quote, stores a new warning and leaves the screen.

#include <memory>
#include <vector>

#include "conditions/price_warning_editors.h"
#include "shell/base_vc.h"

namespace fc {

class AppContext;
class NoSelectTextField;

namespace conditions {

class PriceWarningView;

class AddPriceWarningVC : public BaseVC {
public:
    explicit AddPriceWarningVC(AppContext& context);
    ~AddPriceWarningVC() override;

    AddPriceWarningModel& model() { return *model_; }
    NoSelectTextField* contractField() const;
    PriceWarningView* form() const;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    struct Views;
    void pickContract(std::shared_ptr<const ContractModel> contract);

    AppContext& context_;
    std::unique_ptr<AddPriceWarningModel> model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace conditions
}  // namespace fc
