#pragma once

// The small number box of the drawing tool bars: a text field (14-point "c.main", "1" at first)
// with an optional "手数 " label, on "c.bg.header" with a 0.5-point border that turns
// "c.bg.switch1" while the box is being edited. A transparent view over it takes the taps; the
// owner gives it its action and tag.

#include <functional>

#include "keyboards/text_fields.h"
#include "shell/base_view.h"
#include "ui/gesture.h"

namespace fc {

class DrawOrderInput : public BaseView {
public:
    DrawOrderInput(bool showsLotsLabel, QWidget* parent = nullptr);

    NoSelectTextField* numInput() const { return numInput_; }
    QLabel* label() const { return label_; }
    // The transparent view over the box that takes the taps.
    QWidget* tapArea() const { return bgView_; }

    bool isEntering() const { return entering_; }
    void setEntering(bool entering);

    std::function<void()> onTap;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    NoSelectTextField* numInput_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* bgView_ = nullptr;
    bool entering_ = false;
    std::unique_ptr<ui::TapGesture> tap_;
};

}  // namespace fc
