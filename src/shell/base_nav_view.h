#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qtoolbutton.h>

#include <functional>
#include <memory>

#include "shell/base_view.h"
#include "ui/hairline.h"

namespace fc {

class NavViewBackgroundBehavior;

// The bar a screen draws at its top: the strip over the status bar shows only the bar's
// background, then the 44-point content row along the bottom edge holds every control, starting
// with the back button, and a hairline runs under it. The content row is tinted by the state of
// the market stream. The back button is drawn as on a dark bar whatever the theme.
class BaseNavView : public BaseView {
public:
    static constexpr int contentHeight = 44;

    explicit BaseNavView(QWidget* parent = nullptr);
    ~BaseNavView() override;

    QToolButton* btnLeft() const { return btnLeft_; }
    QWidget* contentView() const { return contentView_; }
    NavViewBackgroundBehavior* backgroundBehavior() const { return backgroundBehavior_.get(); }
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
    std::unique_ptr<NavViewBackgroundBehavior> backgroundBehavior_;
    QPointer<ui::Hairline> bottomLine_;
};

}  // namespace fc
