/*
 * Checks the toasts and loading overlays that HUD places on a window: queuing, sharing,
 * replacement, timing and removal. The show and hide calls put work on the main loop, so a test
 * calls run() to have it carried out and advance() to let display times and fades pass. Results
 * are read from the overlays found among the window's children, and from loadingOverlay(), which
 * maps a key to its overlay while that key is in use. A key can be free again while its overlay is
 * still fading out.
 */
#include "ui/hud.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "platform/main_loop.h"
#include "support/picture.h"
#include "ui/appearance.h"
#include "ui/named_image.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using Mode = ProgressOverlay::Mode;

// Gives each test a fresh 390 × 844 window. HUD and the main loop are shared by the whole process,
// so what a test leaves in them would reach the next one.
class HUDTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->resize(390, 844);
        setBackground(window_.get(), DynamicColor::named("c.bg"));
        window_->show();
        HUD::setWindow(window_.get());
    }
    void TearDown() override {
        // HUD has to let go of the window before it is destroyed. The final poll then runs what is
        // still queued, with no window to show it on.
        HUD::setWindow(nullptr);
        window_.reset();
        loop().poll();
    }

    static platform::MainLoop& loop() { return platform::MainLoop::shared(); }
    static void run() { loop().poll(); }
    static void advance(platform::Clock::duration d) { loop().advance(d); }

    // The overlays on the window, oldest first.
    std::vector<ProgressOverlay*> overlays() const {
        // Qt lists a child until it is deleted or given another parent, so an overlay that is
        // fading or hidden still counts. An empty result means the overlays are really gone.
        std::vector<ProgressOverlay*> out;
        for (QObject* child : window_->children()) {
            if (auto* o = dynamic_cast<ProgressOverlay*>(child)) out.push_back(o);
        }
        return out;
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(HUDTest, WorkIsQueuedAndNothingShowsWithoutAWindow) {
    HUD::toast("稍后");
    EXPECT_TRUE(overlays().empty());  // queued, not done at once
    run();
    EXPECT_EQ(overlays().size(), 1u);

    HUD::setWindow(nullptr);
    // Each kind of call must pass quietly without a window, and the loading key must not be left
    // registered.
    HUD::showLoading("加载中", "nowindow");
    HUD::imageToast("失败", namedImage("i.hud.error"));
    HUD::hideAll();
    HUD::updateLoading("nowindow", "x");
    HUD::hideLoading("nowindow");
    run();
    EXPECT_EQ(HUD::shared().loadingOverlay("nowindow"), nullptr);
}

TEST_F(HUDTest, CallsFromAnotherThreadRunOnTheLoopInOrder) {
    std::thread worker([] {
        HUD::toast("第一条");
        HUD::toast("第二条");
        HUD::toast("坏的时长", ToastPosition::lower, std::nan(""));
    });
    // Joining first means that all three calls are in the queue, in the worker's order, before the
    // loop runs them.
    worker.join();
    run();
    // Two overlays for three toasts: the first two share the default position, so the second text
    // replaced the first, while the lower one has its own.
    ASSERT_EQ(overlays().size(), 2u);
    EXPECT_EQ(overlays()[0]->labelText(), "第二条");
    // A NaN duration falls back to the minimum of 1.5 s. The default duration is longer, so the
    // other toast is still there.
    advance(1500ms + ProgressOverlay::kAnimationDuration + 20ms);  // the bad one: the minimum
    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_EQ(overlays()[0]->labelText(), "第二条");
}

TEST_F(HUDTest, LoadingOverlaysAreKeyed) {
    HUD::showLoading("", "");
    HUD::showLoading("更新合约", "contracts");
    run();
    ProgressOverlay* plain = HUD::shared().loadingOverlay("");
    ProgressOverlay* contracts = HUD::shared().loadingOverlay("contracts");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(contracts, nullptr);
    EXPECT_NE(plain, contracts);
    EXPECT_EQ(plain->mode(), Mode::spinner);
    EXPECT_EQ(plain->bezelColor().alpha(), 0);  // no text: the spinner alone, without its box
    EXPECT_EQ(contracts->labelText(), "更新合约");
    EXPECT_NE(contracts->bezelColor().alpha(), 0);

    HUD::hideLoading("");
    run();
    // The key is free as soon as the call has run; the overlay itself needs the fade below before
    // it leaves the window.
    EXPECT_EQ(HUD::shared().loadingOverlay(""), nullptr);
    EXPECT_EQ(HUD::shared().loadingOverlay("contracts"), contracts);
    advance(ProgressOverlay::kAnimationDuration + 20ms);  // a loading overlay hides at once
    EXPECT_EQ(overlays(), std::vector<ProgressOverlay*>{contracts});
    HUD::hideLoading("contracts");
    // Hiding a key that was never shown does nothing.
    HUD::hideLoading("never-shown");
    advance(400ms);
    EXPECT_TRUE(overlays().empty());
}

TEST_F(HUDTest, ShowingAKeyAgainReusesItsOverlay) {
    HUD::showLoading("第一", "k");
    HUD::showLoading("第二", "k");
    run();
    // Both calls ran in the same poll, yet the second found the overlay of the first and only
    // changed its text.
    ASSERT_EQ(overlays().size(), 1u);
    ProgressOverlay* o = overlays()[0];
    EXPECT_EQ(o->labelText(), "第二");

    HUD::showLoading("", "k");  // keeps the text, loses the box
    run();
    EXPECT_EQ(overlays().size(), 1u);
    EXPECT_EQ(o->labelText(), "第二");
    EXPECT_EQ(o->bezelColor().alpha(), 0);

    HUD::updateLoading("k", "第三");  // brings the box back
    run();
    EXPECT_EQ(o->labelText(), "第三");
    EXPECT_NE(o->bezelColor().alpha(), 0);

    // The first call finds k in use and updates its overlay; the second finds no overlay for its
    // key and creates one.
    HUD::showOrUpdateLoading("上传进度:50%", "k");
    HUD::showOrUpdateLoading("上传进度:0%", "log");
    run();
    EXPECT_EQ(o->labelText(), "上传进度:50%");
    ASSERT_NE(HUD::shared().loadingOverlay("log"), nullptr);
    EXPECT_EQ(HUD::shared().loadingOverlay("log")->labelText(), "上传进度:0%");
    EXPECT_EQ(overlays().size(), 2u);
}

TEST_F(HUDTest, AToastReplacesTheSpinnerAndEndsItsKey) {
    HUD::showLoading("加载中", "");
    run();
    ProgressOverlay* spinner = HUD::shared().loadingOverlay("");
    ASSERT_NE(spinner, nullptr);

    HUD::toast("网络错误");
    run();
    // No time has been advanced, so the spinner was removed without a fade.
    ASSERT_EQ(overlays().size(), 1u);  // the spinner left at once
    EXPECT_EQ(overlays()[0]->mode(), Mode::text);
    // The key must end together with the spinner. If it stayed registered, a later check for a
    // free key would find it taken although nothing is showing.
    EXPECT_EQ(HUD::shared().loadingOverlay(""), nullptr);

    // A guard that shows the spinner only while its key is free passes again and again.
    for (int round = 0; round < 2; ++round) {
        HUD::showOrUpdateLoading("重试", "");
        run();
        ProgressOverlay* again = HUD::shared().loadingOverlay("");
        ASSERT_NE(again, nullptr) << round;
        EXPECT_TRUE(again->isVisible());
        EXPECT_EQ(again->labelText(), "重试");
        // An image toast ends the spinner's key in the same way as a text toast.
        HUD::imageToast("失败", namedImage("i.hud.error"));
        run();
        EXPECT_EQ(HUD::shared().loadingOverlay(""), nullptr) << round;
    }
}

TEST_F(HUDTest, ToastsAtOnePositionShareOneOverlay) {
    HUD::toast("一", ToastPosition::center, 2.0);
    run();
    advance(1s);
    HUD::toast("二", ToastPosition::center, 2.0);
    run();
    // The second toast took over the overlay of the first and restarted its time, so it now ends
    // at 3 s instead of 2 s.
    ASSERT_EQ(overlays().size(), 1u);
    ProgressOverlay* centre = overlays()[0];
    EXPECT_EQ(centre->labelText(), "二");

    HUD::toast("底部", ToastPosition::bottom, 2.0);
    run();
    ASSERT_EQ(overlays().size(), 2u);
    ProgressOverlay* bottom = overlays()[1];
    EXPECT_GT(bottom->bezelGeometry().top(), centre->bezelGeometry().bottom());
    QRect box = bottom->bezelGeometry();
    // Adds y and height because QRect::bottom() is one less than their sum.
    EXPECT_EQ(box.y() + box.height(), 844 - 10);  // pinned to the bottom, margin 10

    advance(1900ms);  // 2.9 s after the first toast, 1.9 s after the second
    EXPECT_FALSE(centre->isFinished());
    advance(200ms);
    // Finished means that the display time is over; the overlay stays a child of the window until
    // the fade is done.
    EXPECT_TRUE(centre->isFinished());
    advance(ProgressOverlay::kAnimationDuration + 20ms);
    EXPECT_TRUE(overlays().empty());
}

TEST_F(HUDTest, AToastInTurnWaitsForTheToastShowingElsewhere) {
    HUD::toast("中", ToastPosition::center, 2.0);
    run();
    // The lower position is free, but a toast in turn also waits for toasts at other positions, so
    // only the centre one shows.
    HUD::toastInTurn("下一", ToastPosition::lower, 2.0);
    HUD::toastInTurn("下二", ToastPosition::lower, 2.0);
    run();
    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_EQ(overlays()[0]->labelText(), "中");
    advance(1900ms);
    ASSERT_EQ(overlays().size(), 1u);
    advance(200ms + ProgressOverlay::kAnimationDuration + 200ms);
    // The centre one went: the waiting ones show in order, each its whole time, the second not
    // over the first.
    ASSERT_EQ(overlays().size(), 1u);
    // QPointer turns null when the overlay is deleted, so the later check can tell a toast that
    // still stands from one that has gone.
    QPointer<ProgressOverlay> first = overlays()[0];
    EXPECT_EQ(first->labelText(), "下一");
    // 422 + 120 = 542, with one pixel allowed for rounding.
    EXPECT_NEAR(first->bezelGeometry().center().y(), 844 / 2 + 120, 1);
    advance(1200ms);  // 下一 has stood about 1.7 s
    ASSERT_TRUE(first);
    EXPECT_EQ(first->labelText(), "下一");
    EXPECT_FALSE(first->isFinished());
    advance(500ms);
    ASSERT_FALSE(overlays().empty());
    EXPECT_EQ(overlays().back()->labelText(), "下二");
    // The next toast in turn gets an overlay of its own instead of new text in the old one.
    EXPECT_NE(overlays().back(), first.data());
    // The same text at the same position renews the standing toast instead of waiting.
    advance(1s);
    HUD::toastInTurn("下二", ToastPosition::lower, 2.0);
    run();
    // At least 2.5 s after this toast first appeared, beyond its 2 s, so it can only be standing
    // because it was renewed.
    advance(1500ms);
    ASSERT_FALSE(overlays().empty());
    EXPECT_EQ(overlays().back()->labelText(), "下二");
    EXPECT_FALSE(overlays().back()->isFinished());
    // These four calls run in order within one poll, so the last one meets a toast on show and
    // another still waiting.
    HUD::hideAll();
    HUD::toast("中", ToastPosition::center, 2.0);
    HUD::toastInTurn("下", ToastPosition::lower, 2.0);
    HUD::hideAll();  // takes the waiting ones too
    run();
    advance(3s);
    EXPECT_TRUE(overlays().empty());
}

TEST_F(HUDTest, PositionsPlaceTheToast) {
    HUD::toast("中", ToastPosition::center);
    run();
    HUD::toast("下", ToastPosition::lower);
    run();
    // Toasts at different positions do not replace each other, so both can be measured side by
    // side.
    ASSERT_EQ(overlays().size(), 2u);
    QRect centre = overlays()[0]->bezelGeometry();
    QRect lower = overlays()[1]->bezelGeometry();
    EXPECT_NEAR(centre.center().y(), 844 / 2, 1);
    EXPECT_NEAR(lower.center().y() - centre.center().y(), 120, 1);
}

TEST_F(HUDTest, AShortToastStillStaysItsMinimumTime) {
    HUD::toast("短", ToastPosition::center, 0.5);
    run();
    ProgressOverlay* o = overlays().at(0);
    // 0.5 s is raised to the minimum of 1.5 s: the toast is visible at 1.4 s and, after the fade,
    // gone just past 1.5 s.
    advance(1400ms);
    EXPECT_TRUE(o->isVisible());
    advance(100ms + ProgressOverlay::kAnimationDuration + 20ms);
    EXPECT_TRUE(overlays().empty());
}

TEST_F(HUDTest, IdenticalImageToastsLeaveTogether) {
    HUD::imageToast("成功", namedImage("i.hud.success"));
    run();
    advance(1s);
    HUD::imageToast("成功", namedImage("i.hud.success"));
    run();
    // Image toasts stack instead of sharing an overlay, even when text and image are the same.
    ASSERT_EQ(overlays().size(), 2u);
    ProgressOverlay* first = overlays()[0];
    ProgressOverlay* second = overlays()[1];
    EXPECT_EQ(first->mode(), Mode::customView);
    auto* image = qobject_cast<QLabel*>(second->customView());
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->pixmap().isNull());

    // Now 2.9 s after the first and 1.9 s after the second. The second extended the first, so both
    // end at 3 s.
    advance(1900ms);  // the first would have gone 2 s after it came
    EXPECT_FALSE(first->isFinished());
    advance(200ms + ProgressOverlay::kAnimationDuration + 20ms);
    EXPECT_TRUE(overlays().empty());
}

TEST_F(HUDTest, AnImageToastWithoutImageShowsItsText) {
    // A null icon stands for the missing image.
    HUD::imageToast("只有文字", QIcon());
    run();
    ProgressOverlay* o = overlays().at(0);
    EXPECT_EQ(o->labelText(), "只有文字");
    HUD::toast("只有文字", ToastPosition::bottom);
    run();
    // As high as a text toast: no room is kept for the missing image.
    EXPECT_EQ(o->bezelGeometry().height(), overlays().at(1)->bezelGeometry().height());
}

TEST_F(HUDTest, HideAllTakesEveryOverlayAway) {
    HUD::showLoading("一", "a");
    HUD::showLoading("二", "b");
    run();
    HUD::toast("toast", ToastPosition::bottom);
    HUD::imageToast("image", namedImage("i.hud.success"));
    run();
    // What remains is the spinner of key a, the text toast and the image toast.
    EXPECT_EQ(overlays().size(), 3u);  // the toast took the latest spinner away

    HUD::hideAll();
    run();
    // Long enough for the minimum display time and the fade, so no overlay may be left on the
    // window.
    advance(1500ms + ProgressOverlay::kAnimationDuration + 20ms);
    EXPECT_TRUE(overlays().empty());
    // Keys whose overlays went count as ended.
    EXPECT_EQ(HUD::shared().loadingOverlay("a"), nullptr);
    // With the key free, this call has to create a new overlay instead of updating one that is
    // gone.
    HUD::showOrUpdateLoading("再来", "a");
    run();
    ASSERT_NE(HUD::shared().loadingOverlay("a"), nullptr);
    EXPECT_TRUE(HUD::shared().loadingOverlay("a")->isVisible());
}

TEST_F(HUDTest, OverlaysLetTouchesThrough) {
    HUD::toast("t");
    run();
    // With this attribute Qt delivers mouse events to the widget underneath, so a toast does not
    // block the screen.
    EXPECT_TRUE(overlays().at(0)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Saves a picture of a text toast, an image toast and a loading overlay in each appearance. Each
// is taken once the appearing animation is over, and the overlay is gone before the next is shown,
// so no picture holds two.
TEST_F(HUDTest, Pictures) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        applyAppearance(a);
        std::string suffix = a == Appearance::light ? "_light" : "_dark";
        HUD::toast("委托已提交，请在委托列表中查看成交情况");
        run();
        advance(ProgressOverlay::kAnimationDuration + 20ms);
        fc::testing::savePicture("hud_toast" + suffix, window_.get());
        HUD::hideAll();
        advance(2s);

        HUD::imageToast("下单成功", namedImage("i.hud.success"));
        run();
        advance(ProgressOverlay::kAnimationDuration + 20ms);
        fc::testing::savePicture("hud_image_toast" + suffix, window_.get());
        // Outlasts the image toast, which leaves by itself; the other two are hidden by a call.
        advance(3s);

        HUD::showLoading("正在加载合约...", "contracts");
        run();
        advance(ProgressOverlay::kAnimationDuration + 20ms);
        fc::testing::savePicture("hud_loading" + suffix, window_.get());
        HUD::hideLoading("contracts");
        advance(1s);
        EXPECT_TRUE(overlays().empty());
    }
    // The appearance outlives this test, so dark is put back for those that follow.
    applyAppearance(Appearance::dark);
}

}  // namespace
}  // namespace ui
