/*
 * A keyboard for whole numbers with ten digits, plus, minus and delete, and a portrait and a
 * landscape arrangement. The constructor makes the keys once; the layout methods only move, show
 * or hide them. The create function is what places them first, so a keyboard that is only
 * constructed has no key frames yet. Each switch of orientation runs only from the opposite one
 * and records the new one at the end.
 */
#include "keyboards/number_keyboard.h"

#include "keyboards/keyboard_layouts.h"
#include "platform/bundle.h"
#include "ui/safe_area.h"

namespace fc {

NumberKeybaoad::NumberKeybaoad()
    : topLabel0_(makeTitleLabel(QString::fromUtf8("手数输入"))),
      topLabel1_(makeHintLabel(QString::fromUtf8("最大可开仓手数:"))),
      topLabel2_(makeHintLabel(QString::fromUtf8("买0,卖0"))) {
    // Both hints start hidden, though layoutTitles still gives them a place.
    topLabel1_->hide();
    topLabel2_->hide();
    setMinimumChange(Decimal::fromInt(1));
    // The order matters: placing pairs numKeys_[i] with digitKeys[i], so "0" is index 9, after
    // "9", and the layout must supply ten frames in this order.
    for (const char* title : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        numKeys_.push_back(addKey({KeyboardKeyType::number, std::string(title), {}}));
    // The placing code reaches these by index: 0 is plus, 1 is minus and 2 is delete.
    fnKeys_.push_back(addKey({KeyboardKeyType::function, std::string("+"), {}}));
    fnKeys_.push_back(addKey({KeyboardKeyType::function, std::string("-"), {}}));
    fnKeys_.push_back(
        addKey({KeyboardKeyType::delete_, std::string("⌫"), std::string("i.kb.delete")}));
}

NumberKeybaoad* NumberKeybaoad::create(double safeBottom) {
    auto* keyboard = new NumberKeybaoad();
    keyboard->placePortrait(safeBottom);
    return keyboard;
}

void NumberKeybaoad::placePortrait(double safeBottom) {
    // The bottom inset is passed in because create takes it from its caller, while a later return
    // to portrait reads the current one.
    const NumberKeyboardLayout layout =
        numberKeyboardPortraitLayout(screenWidth(), platform::Device::screenScale(), safeBottom);
    for (std::size_t i = 0; i < numKeys_.size(); ++i) placeKey(numKeys_[i], layout.digitKeys[i]);
    placeKey(fnKeys_[0], layout.plusKey);
    placeKey(fnKeys_[1], layout.minusKey);
    placeKey(fnKeys_[2], layout.deleteKey);
    setKeyAreaHeight(layout.gridHeight, safeBottom);
}

void NumberKeybaoad::landscapeLayout() {
    // A second call in landscape does nothing, so it does not pick up a changed screen width or
    // inset either.
    if (currentOrientation() != LayoutOrientation::portrait) return;
    // Landscape places only the digits and delete; plus and minus would otherwise stay visible at
    // their portrait frames.
    fnKeys_[0]->hide();
    fnKeys_[1]->hide();
    fnKeys_[2]->show();
    const NumberKeyboardLayout layout = numberKeyboardLandscapeLayout(
        screenWidth(), platform::Device::screenScale(), ui::safeAreaInsets().bottom);
    for (std::size_t i = 0; i < numKeys_.size(); ++i) placeKey(numKeys_[i], layout.digitKeys[i]);
    placeKey(fnKeys_[2], layout.deleteKey);
    setKeyAreaHeight(layout.gridHeight, ui::safeAreaInsets().bottom);
    setCurrentOrientation(LayoutOrientation::landscape);
}

void NumberKeybaoad::portraitLayout() {
    if (currentOrientation() != LayoutOrientation::landscape) return;
    // Brings back plus and minus, which landscape hid, before all the keys are placed again.
    for (KeyView* key : fnKeys_) key->show();
    placePortrait(ui::safeAreaInsets().bottom);
    setCurrentOrientation(LayoutOrientation::portrait);
}

void NumberKeybaoad::layoutTitles() {
    // The title 8 from the left; the hints after it, all centred.
    const int centre = titleContainer()->height() / 2;
    const QSize title = topLabel0_->sizeHint();
    topLabel0_->setGeometry(8, centre - title.height() / 2, title.width(), title.height());
    const QSize first = topLabel1_->sizeHint();
    // QRect's right() is the last pixel inside, so 1 is added to reach the edge before the gap of
    // 8. A title 60 wide starts at 8 and has right() 67, so this hint starts at 76. The hint must
    // be placed after the title, and the next one after it, since each reads its neighbour's
    // geometry.
    topLabel1_->setGeometry(topLabel0_->geometry().right() + 1 + 8, centre - first.height() / 2,
                            first.width(), first.height());
    const QSize second = topLabel2_->sizeHint();
    topLabel2_->setGeometry(topLabel1_->geometry().right() + 1 + 2, centre - second.height() / 2,
                            second.width(), second.height());
}

}  // namespace fc
