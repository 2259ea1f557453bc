/*
 * Keeps the drawing display settings as shared objects and, on a change, passes the whole list to
 * the store before announcing the changed setting.
 */
#include "chartsettings/drawing_display_setting_model.h"

namespace fc::chartsettings {

DrawingDisplaySettingModel::DrawingDisplaySettingModel(
    const std::vector<DrawingDisplaySetting>& stored, Store store, Announce announce)
    : store_(std::move(store)), announce_(std::move(announce)) {
    for (const auto& s : stored) ds_.push_back(std::make_shared<DrawingDisplaySetting>(s));
}

void DrawingDisplaySettingModel::settingChanged(const DrawingDisplaySetting& setting) {
    std::vector<DrawingDisplaySetting> list;
    list.reserve(ds_.size());
    // The list is read from the held objects, not from the argument, so an edit must already be in
    // them to be stored.
    for (const auto& s : ds_) list.push_back(*s);
    if (store_) store_(list);
    // The listeners get a copy of their own.
    const DrawingDisplaySetting copy = setting;
    if (announce_) announce_(copy);
}

}  // namespace fc::chartsettings
