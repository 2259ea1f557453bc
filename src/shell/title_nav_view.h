#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/base_nav_view.h"

namespace fc {

// The bar of ordinary screens: back button, a centred title and a right button that stays
// hidden until the screen gives it a title or an image and shows it.
class TitleNavView : public BaseNavView {
public:
    static constexpr int rightButtonSize = 44;
    static constexpr int rightButtonInset = 8;

    explicit TitleNavView(QWidget* parent = nullptr) : BaseNavView(parent) {}

    QToolButton* rightButton() const { return rightButton_; }
    // Run by the right button; empty means the button does nothing.
    std::function<void()> rightAction;

    const std::optional<std::string>& title() const { return title_; }
    // Writes the text into the title label; no title clears it.
    void setTitle(std::optional<std::string> title);
    QLabel* titleLabel() const { return titleLabel_; }

    // For a screen laid over content: no back button, no background of the bar's own, the title
    // in the main text colour and the hairline in its dark colour. The tint of the content row
    // stays.
    void applyTransparentStyle();

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rightButtonAction();
    void placeControls();

    std::optional<std::string> title_;
    QPointer<QLabel> titleLabel_;
    QPointer<QToolButton> rightButton_;
};

}  // namespace fc
