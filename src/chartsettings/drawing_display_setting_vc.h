#pragma once

// "图表显示画线设置": one row per kind of drawn line with a "隐藏" / "显示" switch; every change is
// stored at once and announced ("noti.drawing.display"). Chart pages opened afterwards follow it.

#include <memory>
#include <vector>

#include "chartsettings/drawing_display_setting_model.h"
#include "drawing/drawing_display_setting_cell.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
struct ChartSettingEvents;
}  // namespace fc

namespace fc::chartsettings {

class DrawingDisplaySettingVC : public BaseVC, public DrawingDisplaySettingCellDelegate {
public:
    static constexpr int kRowHeight = 50;

    // `events`, when given, hears each change.
    DrawingDisplaySettingVC(AppContext& context, std::shared_ptr<ChartSettingEvents> events);
    ~DrawingDisplaySettingVC() override;

    DrawingDisplaySettingModel& model() { return model_; }
    const std::vector<DrawingDisplaySettingCell*>& cells() const { return cells_; }

    void settingChanged(const DrawingDisplaySetting& setting) override;

protected:
    void viewDidLoad() override;

private:
    DrawingDisplaySettingModel model_;
    std::vector<DrawingDisplaySettingCell*> cells_;
};

}  // namespace fc::chartsettings
