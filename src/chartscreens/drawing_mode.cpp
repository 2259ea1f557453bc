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

}  // namespace fc
