#pragma once

// A filled triangle pointing left, its base the view's right edge: the latest-price marker beside
// the K-line chart's price axis. Drawn in the chart's fourth line colour.

#include <QWidget>

namespace fc {

class TriangleView : public QWidget {
public:
    explicit TriangleView(QWidget* parent = nullptr);

protected:
    virtual void setupUI();
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace fc
