#pragma once

// The 15-point handle on a point of the selected analysis line: a "c.main" dot, round on a
// "c.cell.value" disc while current, a plain round dot otherwise, a square dot on a locked line.
// It takes its own taps and drags (the canvas's gestures do not start on it) and reports them in
// the coordinates of its parent.

#include <QtCore/qpoint.h>
#include <QtWidgets/qwidget.h>

#include <functional>

class QPainter;

#include "ui/gesture.h"

namespace fc {

class PointView : public QWidget {
public:
    static constexpr int kSize = 15;

    explicit PointView(QWidget* parent = nullptr);

    // The index of the handle's point in its line.
    int tag = 0;
    // True: looks current (or the handle of an unlocked line); false: a square dot.
    bool isChange = true;
    // Whether the disc behind the dot shows; the canvas clears it on handles that are not current.
    bool hasBackground = true;

    // Shows `isChange`: round dot on its disc when true, square dot without disc when false.
    void updateState();
    // Clears the disc behind the dot, keeping the dot's shape.
    void clearBackground();
    // Centres the handle on `at` (parent's coordinates).
    void centerOn(QPointF at);
    // While dragged the handle paints nothing: its parent draws it under the finger.
    void setDragging(bool dragging);
    // Paints a handle centred on `at`: the dot round or square, with or without its disc.
    static void paintHandle(QPainter& painter, QPointF at, bool round, bool withBackground);

    std::function<void(PointView&)> onTap;
    // A drag of the handle, with the touch in the parent's coordinates.
    std::function<void(PointView&, ui::GestureState, QPointF)> onPan;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF inParent(QMouseEvent* event) const;

    bool dragging_ = false;
    bool pressed_ = false;
    bool panning_ = false;
    QPointF pressAt_;
};

}  // namespace fc
