#pragma once

#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/screen.h"

class QAbstractButton;

namespace ui {

// What a tab's button shows.
struct TabItem {
    std::string title;
    std::string imageName;  // a named image of the app
};

// Everything a custom tab transition needs: the container the pages live in, the page leaving
// and the page arriving (already inside the container, with the container's size), their
// indexes, and `complete`, which the transition calls once when it is done.
struct TabTransition {
    QWidget* container = nullptr;
    Screen* from = nullptr;
    Screen* to = nullptr;
    int fromIndex = -1;
    int toIndex = -1;
    std::function<void()> complete;
};

// Pages side by side behind a row of tab buttons at the bottom, one page shown. A tap on a
// button asks `shouldSelect`, switches (through `transition` when one is set, else at once) and
// then tells `didSelect`; selecting in code does neither.
class TabController : public Screen {
public:
    static constexpr int barHeight = 49;

    TabController() = default;

    void setScreens(std::vector<std::shared_ptr<Screen>> screens, std::vector<TabItem> items = {});
    const std::vector<std::shared_ptr<Screen>>& screens() const { return pages_; }

    int selectedIndex() const { return selected_; }
    Screen* selectedScreen() const;
    void setSelectedIndex(int index);
    // Selects as a tap does (through `transition` when one is set) without asking
    // `shouldSelect` or telling `didSelect`.
    void selectAnimated(int index);
    // Selects the page at `index` for a horizontal swipe over the page; here as setSelectedIndex
    // does, a controller that slides its pages on swipes does so.
    virtual void selectBySwipe(int index) { setSelectedIndex(index); }

    void setTabBarHidden(bool hidden);
    QWidget* tabBar() const { return bar_; }
    // The button of a tab, to read or tap it.
    QAbstractButton* tabButton(int index) const;

    std::function<bool(TabController&, Screen&)> shouldSelect;
    std::function<void(TabController&, Screen&)> didSelect;
    std::function<void(TabTransition&)> transition;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<Screen*> shownChildren() const override;

private:
    void tapped(int index);
    void select(int index, bool byUser);
    void layoutPages();
    QWidget* pageArea();

    std::vector<std::shared_ptr<Screen>> pages_;
    std::vector<TabItem> items_;
    std::vector<QPointer<QAbstractButton>> buttons_;
    QPointer<QWidget> area_;
    QPointer<QWidget> bar_;
    int selected_ = -1;
    bool switching_ = false;
    bool barHidden_ = false;
};

}  // namespace ui
