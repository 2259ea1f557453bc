#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qtoolbutton.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/shared_enums.h"
#include "shell/base_view.h"
#include "ui/hairline.h"

namespace fc {

// The bar a screen draws at its top: the strip over the status bar, then the 44-point content
// row along the bottom edge with the back button, and a hairline under it. Only what the
// screens' base class needs so far: the back button and its action.
class BaseNavView : public BaseView {
public:
    static constexpr int contentHeight = 44;

    explicit BaseNavView(QWidget* parent = nullptr);

    QToolButton* btnLeft() const { return btnLeft_; }
    QWidget* contentView() const { return contentView_; }
    ui::Hairline* bottomLine() const { return bottomLine_; }

    // Run by the back button; empty means the button does nothing.
    std::function<void()> backAction;

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void goBack();

    QPointer<QToolButton> btnLeft_;
    QPointer<QWidget> contentView_;
    QPointer<ui::Hairline> bottomLine_;
};

// The bar of ordinary screens: back button and a centred title.
class TitleNavView : public BaseNavView {
public:
    explicit TitleNavView(QWidget* parent = nullptr) : BaseNavView(parent) {}

    const std::optional<std::string>& title() const { return title_; }
    // Writes the text into the title label; no title clears it.
    void setTitle(std::optional<std::string> title);
    QLabel* titleLabel() const { return titleLabel_; }

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<std::string> title_;
    QPointer<QLabel> titleLabel_;
};

// A button of the button bar, knowing which one it is.
class NavButton : public QToolButton {
public:
    explicit NavButton(NavButtonType type, QWidget* parent = nullptr);
    NavButtonType type() const { return type_; }

private:
    NavButtonType type_;
};

class BtnsNavViewDelegate {
public:
    virtual ~BtnsNavViewDelegate() = default;
    virtual void didTapNavButton(NavButton& button) = 0;
};

// The bar of the quote list and the contract-detail tabs: back button and a row of buttons.
class BtnsNavView : public BaseNavView {
public:
    explicit BtnsNavView(QWidget* parent = nullptr) : BaseNavView(parent) {}

    std::weak_ptr<BtnsNavViewDelegate> delegate;

    // Shows exactly these buttons, in this order from the right edge leftwards.
    void setButtons(const std::vector<NavButtonType>& types);
    const std::vector<QPointer<NavButton>>& buttons() const { return buttons_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();
    void handleTap(NavButton& button);

    std::vector<QPointer<NavButton>> buttons_;
};

}  // namespace fc
