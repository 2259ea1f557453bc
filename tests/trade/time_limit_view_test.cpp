// The validity choice of stop-loss orders, driven by taps: which half is chosen, the 0.3 s slide
// of the highlight, and a choice set by a screen shown only when it asks.

#include "trade/time_limit_view.h"

#include <QtGui/qimage.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/base_vc.h"
#include "support/screen_fixture.h"
#include "ui/layout_builder.h"

using namespace std::chrono_literals;

namespace fc {
namespace {

class TimeLimitViewTest : public testing::ScreenFixture {
protected:
    // A screen with the view at the top of its content.
    TimeLimitView* show() {
        auto screen = ui::Screen::make<BaseVC>();
        screen->setupNavView("止损止盈");
        view = TimeLimitView::create(screen->contentView());
        view->move(12, 16);
        showStack(screen);
        return view;
    }
    void tapAt(double x) {
        driver().tap(view, QPoint(static_cast<int>(x), view->height() / 2));
        processUntilIdle();
    }

    TimeLimitView* view = nullptr;
};

TEST_F(TimeLimitViewTest, ATapChoosesTheOtherHalfWithASlideOfTheHighlight) {
    show();
    const int half = view->width() / 2;
    EXPECT_EQ(view->height(), TimeLimitView::viewHeight);
    EXPECT_GT(half, QFontMetrics(view->labels()[0][0]->font()).horizontalAdvance("当前交易日"));
    EXPECT_EQ(view->maskFrame(), QRect(0, 0, half, 30));

    tapAt(half / 2.0);  // the half already chosen
    EXPECT_EQ(view->timeLimit, 0);
    EXPECT_EQ(view->maskFrame().x(), 0);

    tapAt(half * 1.5);
    EXPECT_EQ(view->timeLimit, 1);
    advance(150ms);
    EXPECT_GT(view->maskFrame().x(), 0);
    EXPECT_LT(view->maskFrame().x(), half);
    advance(200ms);
    EXPECT_EQ(view->maskFrame(), QRect(half, 0, half, 30));
    savePicture("trade-time-limit-dark");
    expectReadableInBothThemes([&] {
        show();
        tapAt(half * 1.5);
        advance(400ms);
        savePicture("trade-time-limit-light");
    });

    tapAt(half * 1.5);  // chosen already
    EXPECT_EQ(view->timeLimit, 1);
    tapAt(half / 2.0);
    advance(400ms);
    EXPECT_EQ(view->timeLimit, 0);
    EXPECT_EQ(view->maskFrame().x(), 0);
    tapAt(view->width() / 2.0);  // the middle line belongs to the right half
    EXPECT_EQ(view->timeLimit, 1);
}

TEST_F(TimeLimitViewTest, AChoiceSetByTheScreenShowsOnceItAsks) {
    show();
    const int half = view->width() / 2;
    view->timeLimit = TimeLimitView::timeLimitOf(TradeTimeCondition::perpetual);
    advance(400ms);
    EXPECT_EQ(view->maskFrame().x(), 0);
    view->updateSelection();
    advance(400ms);
    EXPECT_EQ(view->maskFrame().x(), half);
    EXPECT_EQ(TimeLimitView::timeCondition(view->timeLimit), TradeTimeCondition::perpetual);
    EXPECT_EQ(TimeLimitView::timeCondition(0), TradeTimeCondition::tradingDay);
    EXPECT_EQ(TimeLimitView::timeLimitOf(TradeTimeCondition::tradingDay), 0);
}

// Faded, as a screen shows a validity it keeps, the choice is drawn as finely as unfaded in a
// picture at 3 pixels a point: its titles keep the detail of the picture's pixels, not of points.
TEST_F(TimeLimitViewTest, FadedTheChoiceIsAsFineAsUnfaded) {
    show();
    view->timeLimit = 1;
    view->updateSelection();
    advance(400ms);
    constexpr int scale = 3;
    auto drawn = [this] {
        QImage image(view->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        view->render(&image);
        return image;
    };
    // The pixels unlike the first of their point (3 x 3 pixels): none when the picture is drawn
    // by whole points.
    auto finerThanPoints = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb first = image.pixel(x - x % scale, y - y % scale),
                           here = image.pixel(x, y);
                if (std::abs(qRed(first) - qRed(here)) + std::abs(qGreen(first) - qGreen(here)) +
                        std::abs(qBlue(first) - qBlue(here)) +
                        std::abs(qAlpha(first) - qAlpha(here)) >
                    24)
                    ++count;
            }
        }
        return count;
    };
    const int sharp = finerThanPoints(drawn());
    ASSERT_GT(sharp, 0);
    view->setOpacity(0.65);
    processUntilIdle();
    savePicture("trade-time-limit-faded");
    EXPECT_GT(finerThanPoints(drawn()), sharp / 2) << "unfaded: " << sharp;
}

}  // namespace
}  // namespace fc
