#pragma once

// The text fields of the login and password screens and small helpers they share.

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qwidget.h>

#include <string>
#include <string_view>

#include "shell/base_view.h"
#include "ui/font.h"

namespace fc {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string str(const QString& text) {
    return text.toStdString();
}

// A Qt font for `font`.
QFont qtFont(const ui::Font& font);

// A text field with insets for its text and placeholder.
class PaddingTextField : public BaseTextField {
public:
    PaddingTextField();
};

// The field of the login form: its title in a fixed label at the left, an optional view at the
// right, the text between them.
class LoginTextField : public BaseTextField {
public:
    LoginTextField();

    QLabel* leftLabel() const { return leftLabel_; }
    void setLeftText(const QString& text);
    // Puts `view` at the right end, always shown; the field owns it.
    void setRightView(QWidget* view);
    QWidget* rightView() const { return rightView_; }
    // Puts `view` over the right end of the field, `width` wide and as tall as the field; the
    // text keeps clear of it. The field owns it.
    void setRightCover(QWidget* view, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QPointer<QLabel> leftLabel_;
    QPointer<QWidget> rightView_;
    QPointer<QWidget> rightCover_;
    int coverWidth_ = 0;
};

}  // namespace fc
