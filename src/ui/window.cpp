#include "ui/window.h"

#include <QtGui/qevent.h>
#include <QtWidgets/qwidget.h>

#include <cmath>

#include "ui/screen.h"

namespace ui {

namespace {

// Keeps the root screen's view the size of the window.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window& window) : window_(window) {}

protected:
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

void Window::show() {
    if (widget_->isVisible()) return;
    widget_->show();
    if (root_) {
        root_->beginAppearance(true, false);
        root_->endAppearance();
    }
}

}  // namespace ui
