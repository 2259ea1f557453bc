/*
 * Maps line kinds to bar buttons and refusals to toast texts. Neither switch has a default, so a
 * compiler can warn about an enumerator that was added but not handled here; the return after each
 * switch covers what falls through.
 */
#include "chartscreens/drawing_mode.h"

namespace fc {

NavButtonType drawingModeButton(DrawLineType type) {
    switch (type) {
        case DrawLineType::warning:
            return NavButtonType::priceWarning;
        case DrawLineType::conditionOrder:
            return NavButtonType::lineOrder;
        case DrawLineType::stopLoss:
            return NavButtonType::stopLossOpen;
        case DrawLineType::analysisLine:
            return NavButtonType::analysis;
        case DrawLineType::positionLine:
        case DrawLineType::pendingLine:
            break;
    }
    return NavButtonType::stopLossOpenSelect;  // which gives the default set
}

// The views point to string literals and stay valid for the whole run.
std::string_view drawingRefusalText(DrawingRefusal refusal) {
    switch (refusal) {
        case DrawingRefusal::earlierDaysShown:
            return "仅显示当日分时才能画线";
        case DrawingRefusal::analysisHidden:
            return "请现在设置里选择显示画线分析";
        case DrawingRefusal::noPosition:
            return "该合约暂无持仓";
        case DrawingRefusal::stopLossHidden:
            return "请现在设置里选择显示止损止盈线";
        case DrawingRefusal::orderLineHidden:
            return "请现在设置里选择显示画线下单";
    }
    return "";
}

}  // namespace fc
