#pragma once

// The edit-price-warning dialog, laid over the current screen: "设置价格预警 - 名称" for a
// contract's new warning, "修改价格预警 - 名称" for a stored one, the warning form filled from the
// warning, and "取消" / "确定" (the add screen's checks, then the warning stored in place).

#include <memory>
#include <vector>

#include "conditions/price_warning_editors.h"
#include "ui/screen.h"

namespace fc {

class AppContext;

namespace conditions {

class PriceWarningView;

class EditPriceWarningVC : public ui::Screen {
public:
    static constexpr int kDialogInset = 20;
    static constexpr int kDialogTop = 8;
    static constexpr int kBarHeight = 40;
    static constexpr int kFormInset = 16;

    // Edits `warning` itself (a stored warning, or a new one for its contract).
    EditPriceWarningVC(AppContext& context, std::shared_ptr<PriceWarningModel> warning);
    ~EditPriceWarningVC() override;

    EditPriceWarningModel& model() { return *model_; }
    PriceWarningView* form() const;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    struct Views;

    AppContext& context_;
    std::unique_ptr<EditPriceWarningModel> model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace conditions
}  // namespace fc
