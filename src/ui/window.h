#pragma once

#include <memory>

#include "ui/geometry.h"

class QWidget;

namespace ui {

class Screen;

// The app's window: a phone-sized top-level widget (390 × 844 points by default) showing one
// root screen, which fills it. Replacing the root makes the old one disappear and the new one
// appear. Presented screens lie on top of the root inside the same window.
class Window {
public:
    static constexpr Size phoneSize{390, 844};

    explicit Window(Size size = phoneSize);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setRootScreen(std::shared_ptr<Screen> root);
    const std::shared_ptr<Screen>& rootScreen() const { return root_; }

    // Shows the window; the root screen appears.
    void show();
    void resize(Size size);
    QWidget* widget() const { return widget_; }

    // The screen the user looks at: from the root, into what each screen presents and into the
    // child it shows, as deep as it goes.
    Screen* screenOnTop() const;
    // What Esc does when no widget took it: the page on top (the nearest screen around the
    // screen on top that was pushed over another one or presented) goes back as the back button
    // it shows does, its own or that of a page it holds (a tab's). Whether it went back.
    bool goBack();

private:
    QWidget* widget_;
    std::shared_ptr<Screen> root_;
};

}  // namespace ui
