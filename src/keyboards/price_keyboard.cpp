/*
 * Builds the price keypad and places its keys and header labels. The constructor creates the keys
 * in a fixed order, and placeKeys pairs them by index with the rectangles computed for the
 * screen's width and scale. Both creation and the return from landscape go through placeKeys, so
 * the portrait grid has a single source.
 */
#include "keyboards/price_keyboard.h"

#include <string_view>

#include "keyboards/keyboard_layouts.h"
#include "platform/bundle.h"
#include "ui/safe_area.h"

namespace fc {

namespace {

// A grid key's type by its title: digits and "." are numbers, "⌫" deletes (and shows its
// image), everything else is a function.
KeyModel priceGridKey(const char* title) {
    const std::string_view t(title);
    if (t == "⌫") return {KeyboardKeyType::delete_, std::string(t), std::string("i.kb.delete")};
    // The length test matters because find looks for substrings: an empty title or "12" would
    // otherwise count as a number.
    const bool number = t.size() == 1 && std::string_view(".0123456789").find(t) != t.npos;
    return {number ? KeyboardKeyType::number : KeyboardKeyType::function, std::string(t), {}};
}

}  // namespace

PriceKeyboard::PriceKeyboard()
    : toplbl_(makeTitleLabel(QString::fromUtf8("价格输入"))),
      toplbl0_(makeHintLabel(QString::fromUtf8("涨停:--"))),
      toplbl1_(makeHintLabel(QString::fromUtf8("跌停:--"))),
      toplbl2_(makeHintLabel(QString::fromUtf8("最小变动:") +
                             QString::fromStdString(minimumChange().toString()))) {
    toplbl0_->hide();
    toplbl1_->hide();
    toplbl2_->hide();
    // The order is a contract: placeKeys matches it to the layout's rectangles, and portraitLayout
    // reaches "卖一" and "买一" as 1 and 2.
    for (const char* title : {"对手", "卖一", "买一", "超价", "市价"})
        keys1_.push_back(addKey({KeyboardKeyType::function, std::string(title), {}}));
    for (const char* title :
         {"1", "2", "3", "最新", "4", "5", "6", "快速", "7", "8", "9", "+", ".", "0", "⌫", "-"})
        keys2_.push_back(addKey(priceGridKey(title)));
}

PriceKeyboard* PriceKeyboard::create(double safeBottom) {
    auto* keyboard = new PriceKeyboard();
    keyboard->placeKeys(safeBottom);
    return keyboard;
}

void PriceKeyboard::placeKeys(double safeBottom) {
    const PriceKeyboardLayout layout =
        priceKeyboardLayout(screenWidth(), platform::Device::screenScale(), safeBottom);
    for (std::size_t k = 0; k < keys1_.size(); ++k) placeKey(keys1_[k], layout.termKeys[k]);
    for (std::size_t i = 0; i < keys2_.size(); ++i) placeKey(keys2_[i], layout.gridKeys[i]);
    setKeyAreaHeight(layout.gridHeight, safeBottom);
}

void PriceKeyboard::portraitLayout() {
    // The orientation is the guard, so it is set back to portrait at the end; a second call then
    // does nothing.
    if (currentOrientation() != LayoutOrientation::landscape) return;
    topView()->show();
    keys1_[1]->show();
    keys1_[2]->show();
    placeKeys(ui::safeAreaInsets().bottom);
    setCurrentOrientation(LayoutOrientation::portrait);
}

void PriceKeyboard::layoutTitles() {
    // The title 8 from the left, centred; the limit hints above the middle and the step below
    // it, 8 right of the title.
    const int centre = titleContainer()->height() / 2;
    const QSize title = toplbl_->sizeHint();
    toplbl_->setGeometry(8, centre - title.height() / 2, title.width(), title.height());
    // QRect::right() is the last pixel inside, hence the + 1: a title 60 wide at 8 has right() 67,
    // so the hints start at 76.
    const int hintsLeft = toplbl_->geometry().right() + 1 + 8;
    const QSize up = toplbl0_->sizeHint();
    // Its bottom edge is at centre + 1, exactly where the step hint begins, so the two lines meet
    // without overlapping.
    toplbl0_->setGeometry(hintsLeft, centre + 1 - up.height(), up.width(), up.height());
    const QSize down = toplbl1_->sizeHint();
    // Reads the first hint's geometry, so that one has to be placed before it.
    toplbl1_->setGeometry(toplbl0_->geometry().right() + 1 + 2,
                          toplbl0_->geometry().center().y() - down.height() / 2, down.width(),
                          down.height());
    const QSize step = toplbl2_->sizeHint();
    toplbl2_->setGeometry(hintsLeft, centre + 1, step.width(), step.height());
}

}  // namespace fc
