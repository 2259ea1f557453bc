/*
 * Turns a KeypadLayout into key views, making each key from its title, placing it at its frame and
 * then sizing the key area.
 */
#include "keyboards/keypad_keyboard.h"

#include <string_view>

namespace fc {

KeypadKeyboard::KeypadKeyboard(const QString& prompt) : topLabel0_(makeTitleLabel(prompt)) {
    topLabel0_->setObjectName(QStringLiteral("keyboard.prompt"));
}

KeyModel KeypadKeyboard::keypadKeyModel(const std::string& title) {
    // This is a substring search: an empty title would be found at 0, so it is ruled out first,
    // and a run such as "12" would count as a number too.
    if (!title.empty() && std::string_view(".0123456789").find(title) != std::string_view::npos)
        return {KeyboardKeyType::number, title, std::nullopt};
    if (title == "⌫") return {KeyboardKeyType::delete_, title, std::string("i.kb.delete")};
    return {KeyboardKeyType::function, title, std::nullopt};
}

QString KeypadKeyboard::tickPromptText(const Decimal& step) {
    return QStringLiteral("最小变动价位:") + QString::fromStdString(step.toString());
}

void KeypadKeyboard::buildKeys(const KeypadLayout& layout, double safeBottom) {
    for (const KeypadKey& key : layout.termKeys)
        placeKey(addKey(keypadKeyModel(key.title)), key.frame);
    for (const KeypadKey& key : layout.keys) {
        ui::Rect frame = key.frame;
        // Grid frames start at 0, so they move down past the term row; without that row keyAreaTop
        // is 0.
        frame.y += layout.keyAreaTop;
        placeKey(addKey(keypadKeyModel(key.title)), frame);
    }
    setKeyAreaHeight(layout.height - keyboardTopBarHeight, safeBottom);
}

}  // namespace fc
