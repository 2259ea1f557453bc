#pragma once

// The geometry types of the UI layer, in points (origin at the top left, y growing downward).
// Toolkit-free, so that the chart kit's data model can use them too.

namespace ui {

struct Point {
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0.0;
    double height = 0.0;

    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its top-left corner and its size.
struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Size size() const { return {width, height}; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Margins in the order top, left, bottom, right.
struct EdgeInsets {
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

}  // namespace ui
