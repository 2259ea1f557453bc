/*
 * Turns three of the shared enumerations into fixed text: the image name of a navigation button
 * and the Chinese titles of quote columns and notice kinds. Each function is one switch without a
 * default, so a compiler that checks switches can point out a new case left without its text. The
 * results view string literals, so they stay valid for the whole run.
 */
#include "model/shared_enums.h"

namespace fc {

std::string_view imageName(NavButtonType type) {
    switch (type) {
        case NavButtonType::optional:
            return "i.star0";
        case NavButtonType::optionalSelect:
            return "i.star1";
        case NavButtonType::set:
            return "i.nav.menu.1";
        case NavButtonType::draw:
            return "i.nav.draw";
        case NavButtonType::search:
            return "i.nav.search.1";
        case NavButtonType::order:
            return "i.nav.order";
        case NavButtonType::stopLossOpen:
            return "i.nav.stoplossopen";
        // A selected image can't be derived by adding a suffix to the plain one: this name and
        // that of lineOrderSelect start with "i.setting.drawline", not "i.nav".
        case NavButtonType::stopLossOpenSelect:
            return "i.setting.drawline.stoploss.sel";
        case NavButtonType::reload:
            return "i.nav.reload";
        case NavButtonType::lighting:
            return "i.nav.lightning.1";
        case NavButtonType::cycle:
            return "i.nav.cycle";
        case NavButtonType::analysis:
            return "i.nav.analysis";
        case NavButtonType::analysisSelect:
            return "i.nav.analysis.select";
        case NavButtonType::lineOrder:
            return "i.nav.line.order.1";
        case NavButtonType::lineOrderSelect:
            return "i.setting.drawline.order.sel";
        case NavButtonType::priceWarning:
            return "i.setting.pricewarning.line";
        case NavButtonType::priceWarningSelect:
            return "i.setting.pricewarning.line.sel";
        case NavButtonType::lineSwitch:
            return "i.nav.line.switch";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "";
}

// Display text only: the stored form uses the names in CaseNames<QuoteTitleType>, so rewording a
// title here leaves saved columns readable.
std::string_view title(QuoteTitleType type) {
    switch (type) {
        case QuoteTitleType::name:
            return "名称";
        case QuoteTitleType::latest:
            return "最新";
        case QuoteTitleType::upsAndDowns:
            return "涨跌";
        case QuoteTitleType::changePercent:
            return "涨幅(%)";
        case QuoteTitleType::volume:
            return "成交量";
        case QuoteTitleType::position:
            return "持仓量";
    }
    return "";
}

std::string_view title(ReminderType type) {
    switch (type) {
        case ReminderType::order:
            return "委托回报";
        case ReminderType::deal:
            return "成交回报";
        case ReminderType::withdrawal:
            return "撤单回报";
        case ReminderType::priceTrigger:
            return "价格预警触发";
    }
    return "";
}

}  // namespace fc
