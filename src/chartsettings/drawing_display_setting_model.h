#pragma once

// The drawing display setting's state, free of Qt: the stored list of drawing kinds with their
// show/hide states, each a shared object the rows edit in place. Every change stores the whole
// list at once and is announced with a copy of the changed setting.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "store/drawing_display.h"

namespace fc::chartsettings {

class DrawingDisplaySettingModel {
public:
    static constexpr std::string_view kTitle = "图表显示画线设置";

    using Store = std::function<void(const std::vector<DrawingDisplaySetting>&)>;
    using Announce = std::function<void(const DrawingDisplaySetting&)>;

    DrawingDisplaySettingModel(const std::vector<DrawingDisplaySetting>& stored, Store store,
                               Announce announce);

    const std::vector<std::shared_ptr<DrawingDisplaySetting>>& settings() const { return ds_; }
    // A row changed `setting` (one of `settings`): the list is stored in its order, then the
    // change is announced.
    void settingChanged(const DrawingDisplaySetting& setting);

private:
    std::vector<std::shared_ptr<DrawingDisplaySetting>> ds_;
    Store store_;
    Announce announce_;
};

}  // namespace fc::chartsettings
