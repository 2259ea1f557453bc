#pragma once

#include <QtCore/qabstractanimation.h>
#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/screen.h"

class QAbstractAnimation;

namespace ui {

// A stack of screens, the top one shown. There is no bar of its own: each screen draws its own
// bar. Pushing slides the new screen in from the right over the old one, which moves a third of
// the way to the left; popping does the reverse. A push or pop that starts while another one
// slides first finishes the running one.
class NavigationController : public Screen {
public:
    static constexpr double slideSeconds = 0.35;

    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<Screen> root);

    void push(const std::shared_ptr<Screen>& screen, bool animated);
    // The screen that was taken off, if any; the root stays.
    std::shared_ptr<Screen> pop(bool animated);
    std::vector<std::shared_ptr<Screen>> popToRoot(bool animated);
    // Replaces the whole stack; the last one is shown.
    void setScreens(std::vector<std::shared_ptr<Screen>> screens, bool animated);

    const std::vector<std::shared_ptr<Screen>>& screens() const { return stack_; }
    Screen* top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    bool isSliding() const { return sliding_ != nullptr; }

protected:
    void didConstruct() override;
    void viewDidLayoutSubviews() override;
    std::vector<Screen*> shownChildren() const override;

private:
    // Shows `to` in place of `from` (either may be empty); `forward` is a push.
    void replaceTop(const std::shared_ptr<Screen>& from, const std::shared_ptr<Screen>& to,
                    bool forward, bool animated, std::function<void()> removed);
    void finishSliding();

    std::shared_ptr<Screen> initialRoot_;
    std::vector<std::shared_ptr<Screen>> stack_;
    QPointer<QAbstractAnimation> sliding_;
};

}  // namespace ui
