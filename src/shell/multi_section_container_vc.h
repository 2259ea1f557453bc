#pragma once

#include <QtCore/qpointer.h>

#include <functional>
#include <memory>

#include "shell/base_vc.h"

class QAbstractAnimation;

namespace fc {

// The base of the screens that show one of several sections at a time, each a child screen.
// The subclass keeps its children (one per section index, the same one on every request) and
// the current section, draws its own header, and asks the container to swap the children; the
// container does the containment and the sliding.
class MultiSectionContainerVC : public BaseVC {
public:
    static constexpr double transitionSeconds = 0.24;

    MultiSectionContainerVC() = default;

    // Receives the children's views; when empty the root view does.
    QWidget* containerView() const { return containerView_; }
    void setContainerView(QWidget* view) { containerView_ = view; }

    // Gives the child screen of a section index.
    std::function<std::shared_ptr<ui::Screen>(int)> viewControllerCreator;

    // Replaces the child of section `from` by the child of section `to`; a higher index slides
    // in from the right, a lower one from the left.
    void switchSection(int from, int to, bool animated);
    // Slides `to` in and `from` out, in 0.24 s.
    void transition(const std::shared_ptr<ui::Screen>& from, const std::shared_ptr<ui::Screen>& to,
                    bool forward);

private:
    QWidget* container();

    QPointer<QWidget> containerView_;
};

}  // namespace fc
