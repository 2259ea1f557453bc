#pragma once

// The stop-loss record screen: the untriggered orders ("未触发损盈单") with their row menu, and
// behind the history button the triggered ones ("已触发历史记录"), over a prompt of two notes.

#include <memory>
#include <vector>

#include "model/position.h"
#include "net/stop_loss_operations.h"
#include "records/record_list_vc.h"
#include "stoploss/stop_loss_record_list_model.h"

namespace fc {

class AppContext;

namespace stoploss {

class StopLossRecordContentVC;

class StopLossRecordVC : public records::RecordTabsVC {
public:
    StopLossRecordVC(AppContext& context, std::shared_ptr<fc::StopLossOperations> operations);
    ~StopLossRecordVC() override;

    void showUntriggered() { handleBack(); }
    std::shared_ptr<StopLossRecordContentVC> contentVC(int section);
    // The account's positions, kept for the modify screen's estimate.
    const std::vector<RspPosition>& positionDetails() const { return positions_; }

private:
    std::shared_ptr<ui::Screen> makeTab(int section) override;
    void rightTapped() override { showHistory(); }
    void setUpBarButtons() override;
    void showBarButtons(bool shown) override;
    Notes makeNotes() override;
    void queryRecords() override;
    void copyPositions();

    AppContext& context_;
    std::shared_ptr<fc::StopLossOperations> operations_;
    std::vector<RspPosition> positions_;
    std::vector<Connection> connections_;
};

// One section's list, or the untriggered orders of one contract (the list under the position
// stop-loss form, which asks the server for the orders whenever it is shown).
class StopLossRecordContentVC : public records::RecordListVC {
public:
    StopLossRecordContentVC(AppContext& context, RecordSection section,
                            std::shared_ptr<fc::StopLossOperations> operations,
                            StopLossRecordVC* owner, std::string contractCode = {});
    ~StopLossRecordContentVC() override;

    StopLossRecordListModel& model();

private:
    struct State;
    void refresh() override;
    void aboutToShow() override;

    AppContext& context_;
    std::unique_ptr<State> state_;
};

}  // namespace stoploss
}  // namespace fc
