#pragma once

#include <QtCore/qpointer.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ui {

class NavigationController;
class TabController;

// How a presented screen covers its presenter.
enum class PresentationStyle {
    fullScreen,          // covers the window; the presenter disappears
    overCurrentContext,  // lies over the presenter, which stays on screen underneath
};

// A screen: one root widget made on first use, the lifecycle around it (did load, will/did
// appear, will/did disappear, layout), child screens, and modal presentation. Screens are
// shared (`std::shared_ptr`, made with `Screen::make`); containers and presenters hold them
// strongly, everything else weakly. Main thread only.
class Screen : public std::enable_shared_from_this<Screen> {
public:
    Screen();
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Makes a screen of type T; use this rather than std::make_shared so that the two-phase
    // set-up of subclasses runs.
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto screen = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<Screen*>(screen.get())->didConstruct();
        return screen;
    }

    // The root widget, made (and `viewDidLoad` run) on first access. The screen owns it.
    QWidget* view();
    bool isViewLoaded() const { return view_ != nullptr; }

    // Containment.
    Screen* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Screen>>& children() const { return children_; }
    void addChild(const std::shared_ptr<Screen>& child);
    void removeFromParent();
    virtual void willMoveToParent(Screen* parent);
    virtual void didMoveToParent(Screen* parent);

    // The nearest navigation stack that holds this screen, if any.
    NavigationController* navigationController() const;
    // The nearest tab controller that holds this screen, if any.
    TabController* tabController() const;

    // Modal presentation. `present` shows `screen` over this one (or over the screen this one
    // already presents); `dismiss` closes what this screen presents or, when it presents
    // nothing, this screen itself. Completions run when the animation ends.
    void present(const std::shared_ptr<Screen>& screen, bool animated,
                 std::function<void()> completion = {});
    void dismiss(bool animated, std::function<void()> completion = {});
    Screen* presentingScreen() const { return presenting_; }
    const std::shared_ptr<Screen>& presentedScreen() const { return presented_; }
    PresentationStyle presentationStyle = PresentationStyle::fullScreen;
    // The kind of route the app's navigation made this screen for (0: made directly). This layer
    // only keeps it; the router above gives the numbers their meaning.
    int routeKind = 0;

    // True between didAppear and willDisappear.
    bool isAppeared() const { return appearance_ == Appearance::appeared; }

    // Whether the root widget, once made, is still there: it goes with the window or the
    // container it lies in, while whoever holds the screen keeps it. Outlives the screen as a
    // weak reference, for handlers that must not draw into gone widgets (ui/while_alive.h).
    struct ViewLife {
        QPointer<QWidget> view;
        bool made = false;
        bool gone() const { return made && view.isNull(); }
    };
    std::weak_ptr<const ViewLife> viewLife() const { return viewLife_; }

    // The back key (Esc) pressed while this screen is the page on top, pushed on a stack or
    // presented: by default nothing happens; a screen with a back button taps it. Whether the
    // screen went back.
    virtual bool backKeyPressed() { return false; }

    // Sends the appearance calls to this screen and the children it shows (containers call
    // these for their children; `Window` for its root).
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();

protected:
    // Builds the root widget; the default is a plain widget. Override to use another class.
    virtual QWidget* loadView();
    // Called once after construction through `make`, where virtual calls reach the subclass.
    virtual void didConstruct() {}

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewDidLayoutSubviews() {}

    // The children whose views are on screen, to which appearance calls are forwarded. All
    // children by default; containers that show one child at a time return that one.
    virtual std::vector<Screen*> shownChildren() const;

private:
    friend class ScreenView;
    enum class Appearance { disappeared, appearing, appeared, disappearing };

    // Takes away at once what this screen presents, and what that presents, without making
    // this screen appear again.
    void dropPresentedChain();

    QPointer<QWidget> view_;
    std::shared_ptr<ViewLife> viewLife_ = std::make_shared<ViewLife>();
    Screen* parent_ = nullptr;
    std::vector<std::shared_ptr<Screen>> children_;
    Screen* presenting_ = nullptr;
    std::shared_ptr<Screen> presented_;
    bool coveredByPresented_ = false;  // made to disappear by a full-screen presentation
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
};

// Moves `view` over `parent`'s area.
void fillParent(QWidget* view, QWidget* parent);

}  // namespace ui
