/*
 * Turns a K-line period into its Chinese text by joining the number and the unit's label, which
 * differs from the English word used for the unit in JSON.
 */
#include "model/kline_cycle_model.h"

namespace fc {

std::string_view text(KlineCycleUnit unit) {
    switch (unit) {
        case KlineCycleUnit::second:
            return "秒";
        case KlineCycleUnit::minute:
            return "分钟";
        case KlineCycleUnit::hour:
            return "小时";
        case KlineCycleUnit::day:
            return "日";
        case KlineCycleUnit::week:
            return "周";
        case KlineCycleUnit::month:
            return "月";
        case KlineCycleUnit::season:
            return "季";
        case KlineCycleUnit::year:
            return "年";
    }
    // Reached only by a value outside the enumerators; description then yields the number alone.
    return "";
}

std::string KlineCycleModel::description() const {
    return std::to_string(number) + std::string(text(unit));
}

}  // namespace fc
