#pragma once

// "添加常用周期": every cycle the user can make common, as a grid of four a row (the built-in
// cycles, then the user's own with a delete badge, then a plus cell that brings up the custom
// cycle input above the number keyboard). A tap marks or unmarks a cycle; each change is stored
// at once. Opened by the common-cycle list.

#include <memory>
#include <vector>

#include "base/signal.h"
#include "chartsettings/add_kline_cycle_model.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::chartsettings {

class CycleInputView;

class AddKlineCycleVC : public BaseVC {
public:
    explicit AddKlineCycleVC(AppContext& context);
    ~AddKlineCycleVC() override;

    AddKlineCycleModel& model() { return model_; }
    CycleInputView* cycleInputView() const;

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void render();
    void tapItem(std::size_t index);
    void addCycle(std::int64_t number, KlineCycleUnit unit);
    void placeInputBar(double seconds);

    AppContext& context_;
    AddKlineCycleModel model_;
    std::unique_ptr<Views> views_;
    std::vector<Connection> connections_;
};

}  // namespace fc::chartsettings
