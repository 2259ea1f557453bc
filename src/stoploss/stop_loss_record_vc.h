#pragma once

// The stop-loss record screen: the untriggered orders ("未触发损盈单") with their row menu, and
// behind the history button the triggered ones ("已触发历史记录"), over a prompt of two notes.

#include <memory>
#include <vector>

#include "model/position.h"
#include "net/stop_loss_operations.h"
#include "shell/multi_section_container_vc.h"
#include "stoploss/stop_loss_record_list_model.h"

namespace fc {

class AppContext;

namespace stoploss {

class StopLossRecordContentVC;

class StopLossRecordVC : public MultiSectionContainerVC {
public:
    StopLossRecordVC(AppContext& context, std::shared_ptr<fc::StopLossOperations> operations);
    ~StopLossRecordVC() override;

    int currentSection() const { return currentSection_; }
    void showHistory();
    void showUntriggered();
    std::shared_ptr<StopLossRecordContentVC> contentVC(int section);
    // The account's positions, kept for the modify screen's estimate.
    const std::vector<RspPosition>& positionDetails() const { return positions_; }

protected:
    void viewDidLoad() override;

private:
    struct State;
    void copyPositions();

    AppContext& context_;
    std::shared_ptr<fc::StopLossOperations> operations_;
    int currentSection_ = 0;
    std::vector<RspPosition> positions_;
    std::unique_ptr<State> state_;
};

// One section's list, or the untriggered orders of one contract (the list under the position
// stop-loss form, which asks the server for the orders whenever it is shown).
class StopLossRecordContentVC : public ui::Screen {
public:
    StopLossRecordContentVC(AppContext& context, RecordSection section,
                            std::shared_ptr<fc::StopLossOperations> operations,
                            StopLossRecordVC* owner, std::string contractCode = {});
    ~StopLossRecordContentVC() override;

    StopLossRecordListModel& model();
    // The list view (tests tap its rows).
    QWidget* tableView() const;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    struct State;
    void update();

    AppContext& context_;
    std::unique_ptr<State> state_;
};

}  // namespace stoploss
}  // namespace fc
