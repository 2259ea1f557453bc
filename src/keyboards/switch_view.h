#pragma once

#include <QtCore/qpointer.h>
#include <QtCore/qrect.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qvariantanimation.h>
#include <QtGui/qfont.h>
#include <QtWidgets/qlabel.h>

#include <array>
#include <memory>
#include <vector>

#include "shell/base_view.h"
#include "ui/gesture.h"

namespace fc {

// Told when a tap changed the switch's state; it reads `state()` itself.
class SwitchViewDelegate {
public:
    virtual ~SwitchViewDelegate() = default;
    virtual void switchStateChanged() = 0;
};

// A two-position switch: a box split into two halves with a title each ("关闭" left, "开启"
// right). The selected half shows the front colours ("c.bg.switch1", "c.switch.title1"), the
// other the back colours ("c.bg.switch0", "c.switch.title0"); a hairline border in
// "c.switch.border". A tap on the other half (the middle line counts as the right half) selects
// it with a 0.2 s slide of the highlight and tells the delegate at once; `setState` selects from
// code without telling it.
class SwitchView : public BaseView {
public:
    static constexpr int slideMilliseconds = 200;
    static constexpr double cornerRadius = 2;

    // Made at `frame` (none: no size until a layout gives it one).
    SwitchView(QStringList titles, int state, QRect frame = {}, QWidget* parent = nullptr);
    explicit SwitchView(QRect frame = {}, QWidget* parent = nullptr);
    ~SwitchView() override;

    std::weak_ptr<SwitchViewDelegate> delegate;

    int state() const { return state_; }
    // Selects `state` at once, without a slide and without telling the delegate.
    virtual void setState(int state);

    const QStringList& titles() const { return titles_; }
    // The labels of the back layer, then those of the front layer.
    const std::vector<std::vector<QLabel*>>& labels() const { return lbls_; }
    // The highlighted part (the mask over the front layer), in the switch's points.
    QRect maskFrame() const;
    // Where the mask belongs for the current state.
    QRect layoutMask() const;

    // Draws the switch at `opacity` (1: as it is, 0.65: faded). Faded, the switch draws itself
    // whole once at that opacity, its halves, titles and border composed first, so nothing of
    // one layer shows through another and nothing but the switch is drawn.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

protected:
    virtual void setupSwitch();
    // A tap at `at` (the switch's points).
    virtual void handleTap(QPointF at);
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // How long the highlight takes to slide (slideMilliseconds unless a kind of switch changes it).
    void setSlideMilliseconds(int milliseconds) { slide_.setDuration(milliseconds); }

private:
    void setMaskFrame(const QRect& frame);
    void animateMask();

    QStringList titles_;
    QFont titleFont_;
    std::vector<std::vector<QLabel*>> lbls_;
    int state_ = 0;
    QWidget* backBg_ = nullptr;
    QWidget* mask_ = nullptr;   // clips the front layer to the selected half
    QWidget* topBg_ = nullptr;  // the front layer, inside the mask
    QWidget* border_ = nullptr;
    double opacity_ = 1.0;
    double borderWidth_ = 0;   // the border's, while the switch draws it itself
    QVariantAnimation slide_;  // 0 to 1 from slideFrom_ to slideTo_
    QRect slideFrom_, slideTo_;
    std::unique_ptr<ui::TapGesture> tap_;
};

}  // namespace fc
