#pragma once

// The trade-log viewer ("交易日志"): a day field on the day keyboard (the days that have a
// trade-log file, newest first) and the lines of the chosen day in two columns, "本机时间" and
// "交易信息", two screen widths wide and scrolling sideways. The newest day shows at opening.

#include <memory>

#include "settings/exchange_log_model.h"
#include "shell/base_vc.h"

class QListView;

namespace fc {
class AppContext;
}

namespace fc::settings {

class ExchangeLogVC : public BaseVC {
public:
    explicit ExchangeLogVC(AppContext& context);
    ~ExchangeLogVC() override;

    ExchangeLogModel& model() { return model_; }
    QWidget* dayField() const;
    QListView* list() const;
    // Chooses day `index` as the day keyboard does.
    void chooseDay(std::size_t index);

protected:
    void viewDidLoad() override;

private:
    struct Views;
    class PickerDelegate;
    void render();

    AppContext& context_;
    ExchangeLogModel model_;
    std::unique_ptr<Views> views_;
    Connection changed_;
};

}  // namespace fc::settings
