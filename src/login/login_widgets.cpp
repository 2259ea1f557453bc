/*
 * Turns the app's font description into a Qt font, carrying over family, point size and weight; a
 * weight outside the four cases leaves the weight Qt gave the new font.
 */
#include "login/login_widgets.h"

namespace fc {

QFont qtFont(const ui::Font& font) {
    QFont f(QString::fromStdString(font.family));
    f.setPointSizeF(font.size);
    switch (font.weight) {
        case ui::Font::Weight::regular:
            f.setWeight(QFont::Normal);
            break;
        case ui::Font::Weight::medium:
            f.setWeight(QFont::Medium);
            break;
        case ui::Font::Weight::semibold:
            f.setWeight(QFont::DemiBold);
            break;
        case ui::Font::Weight::bold:
            f.setWeight(QFont::Bold);
            break;
    }
    return f;
}

}  // namespace fc
