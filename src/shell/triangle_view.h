#pragma once

// A filled triangle pointing left, its base the view's right edge: the latest-price marker beside
// the K-line chart's price axis. Drawn in the chart's fourth line colour.

#include "shell/base_view.h"

namespace fc {

class TriangleView : public BaseView {
public:
    explicit TriangleView(QWidget* parent = nullptr) : BaseView(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace fc
