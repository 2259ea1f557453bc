#include "ui/window.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qwidget.h>

#include <cmath>

#include "ui/key_answers.h"
#include "ui/navigation_controller.h"
#include "ui/screen.h"

namespace ui {

namespace {

// Keeps the root screen's view the size of the window.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window& window) : window_(window) {}

protected:
    // Reached by the keys no widget of the window took: Enter and Esc go to the question, form
    // or overlay shown (key_answers.h), and Esc then goes back one page.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool answered =
            plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) &&
            answerKey(this, key);
        if (answered || (key == Qt::Key_Escape && plain && window_.goBack())) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (auto& root = window_.rootScreen(); root && root->isViewLoaded()) {
            root->view()->setGeometry(rect());
        }
    }

private:
    Window& window_;
};

}  // namespace

Window::Window(Size size) : widget_(new WindowWidget(*this)) {
    resize(size);
}

Window::~Window() {
    if (root_) {
        root_->beginAppearance(false, false);
        root_->endAppearance();
        if (root_->isViewLoaded()) root_->view()->setParent(nullptr);
    }
    root_.reset();
    delete widget_;
}

void Window::resize(Size size) {
    widget_->resize(static_cast<int>(std::lround(size.width)),
                    static_cast<int>(std::lround(size.height)));
}

void Window::setRootScreen(std::shared_ptr<Screen> root) {
    if (root == root_) return;
    const bool shown = widget_->isVisible();
    auto old = std::exchange(root_, std::move(root));
    if (old) {
        if (shown) old->beginAppearance(false, false);
        if (old->isViewLoaded()) {
            old->view()->hide();
            old->view()->setParent(nullptr);
        }
        if (shown) old->endAppearance();
    }
    if (root_) {
        fillParent(root_->view(), widget_);
        if (shown) {
            root_->beginAppearance(true, false);
            root_->endAppearance();
        }
    }
}

Screen* Window::screenOnTop() const {
    Screen* screen = root_.get();
    while (screen != nullptr) {
        while (screen->presentedScreen()) screen = screen->presentedScreen().get();
        // The child on screen, or the one covered by what it presents.
        Screen* shown = nullptr;
        for (const auto& child : screen->children()) {
            if (child->isAppeared() || child->presentedScreen()) shown = child.get();
        }
        if (shown == nullptr) return screen;
        screen = shown;
    }
    return nullptr;
}

bool Window::goBack() {
    Screen* top = screenOnTop();
    for (Screen* screen = top; screen != nullptr; screen = screen->parent()) {
        auto* stack = dynamic_cast<NavigationController*>(screen->parent());
        const bool pushed =
            stack != nullptr && stack->top() == screen && stack->screens().size() > 1;
        if (!pushed && screen->presentingScreen() == nullptr) continue;
        // The back button on screen may be that of a page the pushed or presented one holds
        // (the page of a tab): the page nearest the top that has one takes the key.
        for (Screen* page = top;; page = page->parent()) {
            if (page->backKeyPressed()) return true;
            if (page == screen) return false;
        }
    }
    return false;
}

void Window::show() {
    if (widget_->isVisible()) return;
    widget_->show();
    if (root_) {
        root_->beginAppearance(true, false);
        root_->endAppearance();
    }
}

}  // namespace ui
