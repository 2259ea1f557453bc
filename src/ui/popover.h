#pragma once

// A popover: a view shown above the view it is opened from, over a tinted overlay that covers the
// whole window and closes it on a tap. No arrow and no animation; the backdrop behind the content
// has a settable colour. Main loop only.

#include <QtGui/qcolor.h>
#include <QtWidgets/qwidget.h>

#include <functional>

namespace ui {

class Popover : public QWidget {
public:
    // A popover in the window of `from`'s window; nothing shows until `show`.
    explicit Popover(QWidget* window);

    // The colour behind the content (clear: none).
    QColor backgroundColor = Qt::white;
    // The overlay's tint over the rest of the window: light grey at 10 %.
    QColor overlayColor = QColor(211, 211, 211, 26);
    // Runs once when the popover closes, by a tap on the overlay or by `dismiss`.
    std::function<void()> onDismiss;

    // Shows `content` (taken over, kept at its size) with its bottom on the top of `from`,
    // horizontally centred on it and kept inside the window.
    void showContent(QWidget* content, QWidget* from);
    // Closes the popover; it deletes itself later.
    void dismiss();

    QWidget* content() const { return content_; }
    bool isDismissed() const { return dismissed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_ = nullptr;
    bool dismissed_ = false;
};

}  // namespace ui
