/*
 * Adds a two-way validity choice to SwitchView: a tap changes timeLimit and updateSelection()
 * moves the highlight through the base class's tap handling, while two static functions translate
 * the choice to and from TradeTimeCondition.
 */
#include "trade/time_limit_view.h"

#include <cmath>

#include "ui/text_metrics.h"

namespace fc {
namespace {

const QString kTradingDay = QStringLiteral("当前交易日");
const QString kPerpetual = QStringLiteral("永久有效");
constexpr double kTitleFontSize = 14;

}  // namespace

TimeLimitView* TimeLimitView::create(QWidget* parent) {
    const QFontMetricsF metrics(ui::qtFont(ui::Font::system(kTitleFontSize)));
    // Rounding up keeps the text from being cut: a width of 70.2 gives 71, plus 10 makes a half of
    // 81 and a view 162 wide.
    const int half =
        static_cast<int>(std::ceil(metrics.boundingRect(kTradingDay).width())) + titlePadding;
    return new TimeLimitView(half, parent);
}

TimeLimitView::TimeLimitView(int halfWidth, QWidget* parent)
    : SwitchView({kTradingDay, kPerpetual}, 0, QRect(0, 0, 2 * halfWidth, viewHeight), parent) {
    setObjectName("timeLimitView");
    setSlideMilliseconds(selectionMilliseconds);
}

void TimeLimitView::handleTap(QPointF at) {
    const int target = at.x() < width() / 2.0 ? 0 : 1;
    if (timeLimit == target) return;
    timeLimit = target;
    updateSelection();
}

void TimeLimitView::updateSelection() {
    // The switch's own tap slides its highlight to the half tapped (and tells no one here).
    const double x = width() * (timeLimit != 0 ? 0.75 : 0.25);
    // The qualified call goes past this class's override, which would return early because
    // timeLimit already equals the target.
    SwitchView::handleTap(QPointF(x, height() / 2.0));
}

TradeTimeCondition TimeLimitView::timeCondition(int timeLimit) {
    return timeLimit == 0 ? TradeTimeCondition::tradingDay : TradeTimeCondition::perpetual;
}

int TimeLimitView::timeLimitOf(TradeTimeCondition condition) {
    return condition == TradeTimeCondition::tradingDay ? 0 : 1;
}

}  // namespace fc
