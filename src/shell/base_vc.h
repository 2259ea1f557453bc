#pragma once

#include <QtCore/qpointer.h>

#include <optional>
#include <string>
#include <vector>

#include "model/shared_enums.h"
#include "shell/btns_nav_view.h"
#include "shell/title_nav_view.h"
#include "ui/layout_constants.h"
#include "ui/screen.h"

namespace fc {

// The base of the app's screens: the root view's background is "c.bg", and the screen draws
// its own bar at its top, a title bar or a button bar, each made on first use and owned by the
// screen. Below the bar lies the content area, where a screen lays out its own views (with the
// builder of ui/layout_builder.h); it fills the root view when the screen has no bar.
class BaseVC : public ui::Screen {
public:
    BaseVC();
    ~BaseVC() override;

    virtual TitleNavView* navView();
    virtual BtnsNavView* btnsNav();

    // Puts the title bar on the screen (once; pinned to the top, as tall as the stored top
    // safe-area inset plus 44), sets its title and, unless the bar has one, a back action that
    // pops this screen from its navigation stack or, outside one, dismisses it.
    virtual void setupNavView(std::optional<std::string> title);
    // The same for the button bar with these buttons; its back action only ever pops.
    virtual void setupBtnsNav(const std::vector<NavButtonType>& buttons);

    // The area under the bar, made on first use (loads the view). It follows the root view's size
    // and moves down when a bar is put on the screen later.
    QWidget* contentView();
    // The top of the content area in the root view: the bar's bottom, or 0 without a bar.
    int contentTop() const;
    // The height of a bar on the top edge: the top safe-area inset stored at launch and the bar's
    // row (ui::navBarHeight). For the screens that draw a bar of their own.
    static int barHeight();

    // Taps the back button of the screen's bar, when one shows and can be tapped.
    bool backKeyPressed() override;

protected:
    void viewDidLoad() override;

private:
    void addBarOnce(QWidget* bar);
    void placeContent();

    QPointer<QWidget> content_;
    QPointer<TitleNavView> navView_;
    QPointer<BtnsNavView> btnsNav_;
};

}  // namespace fc
