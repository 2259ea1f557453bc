#pragma once

// A label that keeps its text away from its left and right edges (the columns of the position
// and statement rows). The margins do not add to its natural size: the layout leaves the room.

#include "shell/base_view.h"

namespace fc {

class MarginLabel : public BaseLabel {
public:
    explicit MarginLabel(QWidget* parent = nullptr);
    explicit MarginLabel(const QString& text, QWidget* parent = nullptr);

    double leftMargin() const { return leftMargin_; }
    double rightMargin() const { return rightMargin_; }
    void setLeftMargin(double margin);
    void setRightMargin(double margin);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void applyMargins();

    double leftMargin_ = 5;
    double rightMargin_ = 5;
};

}  // namespace fc
