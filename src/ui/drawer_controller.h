#pragma once

#include <QtCore/qabstractanimation.h>
#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/screen.h"

namespace ui {

class TapGesture;
class PanGesture;

enum class DrawerSide { none, left, right };

// Which gestures may open a drawer (bits of `openDrawerGestureMask`).
namespace OpenDrawerGesture {
inline constexpr int panningNavigationBar = 1 << 1;
inline constexpr int panningCenterView = 1 << 2;
inline constexpr int bezelPanningCenterView = 1 << 3;
inline constexpr int custom = 1 << 4;
}  // namespace OpenDrawerGesture

// Which gestures may close an open drawer (bits of `closeDrawerGestureMask`).
namespace CloseDrawerGesture {
inline constexpr int panningNavigationBar = 1 << 1;
inline constexpr int panningCenterView = 1 << 2;
inline constexpr int bezelPanningCenterView = 1 << 3;
inline constexpr int tapNavigationBar = 1 << 4;
inline constexpr int tapCenterView = 1 << 5;
inline constexpr int panningDrawerView = 1 << 6;
inline constexpr int custom = 1 << 7;
}  // namespace CloseDrawerGesture

// A centre screen with a drawer screen on each side, underneath it: opening a side slides the
// centre away by that drawer's width and uncovers the drawer. While a drawer is open the centre
// takes no input of its own (a mask lies over it). Gestures open and close the drawers as the
// two masks allow; the navigation bar is the top strip of the centre (safe-area inset + 44).
class DrawerController : public Screen {
public:
    static constexpr double slideSeconds = 0.3;
    // How far from the edge a pan counts as a bezel pan.
    static constexpr double bezelWidth = 20.0;

    DrawerController(std::shared_ptr<Screen> center, std::shared_ptr<Screen> left,
                     std::shared_ptr<Screen> right);
    ~DrawerController() override;

    const std::shared_ptr<Screen>& centerScreen() const { return center_; }
    const std::shared_ptr<Screen>& leftDrawer() const { return left_; }
    const std::shared_ptr<Screen>& rightDrawer() const { return right_; }

    double maximumLeftDrawerWidth = 280;
    double maximumRightDrawerWidth = 280;
    // Whether a pan may pull the centre past a drawer's width.
    bool shouldStretchDrawer = false;
    int openDrawerGestureMask = 0;
    int closeDrawerGestureMask = 0;

    DrawerSide openSide() const { return open_; }
    // The centre's offset now: positive with the left drawer showing, negative with the right.
    int centerOffset() const;

    void openDrawer(DrawerSide side, bool animated, std::function<void()> completion = {});
    void closeDrawer(bool animated, std::function<void()> completion = {});
    void toggleDrawer(DrawerSide side, bool animated, std::function<void()> completion = {});

    // The container that holds `screen`, directly or further down; nullptr when none.
    static DrawerController* of(const Screen& screen);

protected:
    void didConstruct() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<Screen*> shownChildren() const override;

private:
    Screen* sideScreen(DrawerSide side) const;
    int width(DrawerSide side) const;
    void layout();
    void moveCenter(int offset, bool animated, std::function<void()> done);
    void setMask(bool on);
    void panChanged();
    bool inNavigationBar(QPointF at) const;

    std::shared_ptr<Screen> center_;
    std::shared_ptr<Screen> left_;
    std::shared_ptr<Screen> right_;
    DrawerSide open_ = DrawerSide::none;
    DrawerSide panSide_ = DrawerSide::none;
    bool panAllowed_ = false;
    int panStartOffset_ = 0;
    QPointer<QWidget> mask_;
    QPointer<QAbstractAnimation> sliding_;
    std::unique_ptr<TapGesture> tap_;
    std::unique_ptr<PanGesture> pan_;
    std::vector<std::unique_ptr<PanGesture>> drawerPans_;
};

}  // namespace ui
