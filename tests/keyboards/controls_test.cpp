// The shared controls driven as a person would: the slider, the switch, the image buttons, the
// section header and the load-more row, each on a plain screen of the fixture.

#include <QtGui/qevent.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qapplication.h>

#include <functional>
#include <memory>
#include <vector>

#include "keyboards/custom_slider.h"
#include "keyboards/fu_button.h"
#include "keyboards/multi_section_view.h"
#include "keyboards/refresh_cell.h"
#include "keyboards/switch_view.h"
#include "shell/base_vc.h"
#include "support/screen_fixture.h"
#include "ui/appearance.h"
#include "ui/gesture.h"
#include "ui/layout_builder.h"

namespace fc {
namespace {

// A screen titled "控件" whose content the test builds.
class ControlsVC : public BaseVC {
public:
    // The builder is kept and run once the view loads, because the content view it fills belongs
    // to a screen that is not set up yet at construction.
    explicit ControlsVC(std::function<void(QWidget*)> build) : build_(std::move(build)) {}

protected:
    // The base class goes first and the title bar second, so the builder receives the content view
    // of a finished screen.
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("控件");
        build_(contentView());
    }

private:
    std::function<void(QWidget*)> build_;
};

class ControlsTest : public fc::testing::ScreenFixture {
protected:
    // Each call starts a new stack with a new screen. Tests fill their widget pointers inside the
    // builder and use them as soon as this returns, so the view has to be loaded by then. In a
    // loop, the pointers from an earlier pass must not be used again.
    std::shared_ptr<ControlsVC> show(std::function<void(QWidget*)> build) {
        showStack();
        return pushScreen(ui::Screen::make<ControlsVC>(std::move(build)));
    }

    // One mouse event, as the driver sends them, for drags the driver cannot cut short.
    static void mouse(QEvent::Type type, QWidget* widget, QPointF at, Qt::MouseButtons buttons) {
        // Shared by all calls and only counting up, so a later event never carries an earlier time
        // than the one before it.
        static quint64 stamp = 1'000'000;
        // A Qt mouse event carries the position in widget, window and screen coordinates. All
        // three are derived from the widget point so that they agree.
        const QPointF global = widget->mapToGlobal(at);
        QMouseEvent event(type, at, widget->window()->mapFromGlobal(global), global, Qt::LeftButton,
                          buttons, Qt::NoModifier);
        event.setTimestamp(++stamp);
        // Sent directly to the widget and handled before the call returns, so a test can look at
        // the state between press, move and release.
        QApplication::sendEvent(widget, &event);
        processUntilIdle();
    }
};

// Counts both ends of a drag separately, so a missing or repeated end shows up.
struct SliderLog : CustomSliderDelegate {
    int began = 0;
    int ended = 0;
    void sliderDidBeginSliding() override { ++began; }
    void sliderDidEndSliding() override { ++ended; }
};

// --- slider ---

TEST_F(ControlsTest, SliderDragMovesTheValueByTheDistanceOverTheTrack) {
    // A 300-point slider has a 268-point track, 16 points in from either side. The value changes
    // by dx / 268 of the range, measured from the value at the press, so grabbing the thumb
    // off-centre does not make it jump.
    struct Case {
        const char* what;
        double minimum, maximum, value;
        double pressBesideThumb;  // points right of the thumb's centre where the drag starts
        int dx;
        double expectValue, expectContinuous;
        int expectBegins;
    };
    // 67 points is a quarter of the track, so a range of 0 to 10 moves by 2.5. With the range
    // reversed, half the track gives 1 + 0.5 * (0 - 1) = 0.5. From 0.5, a full track runs on to
    // 1.5 while the value stops at 1.
    const std::vector<Case> cases = {
        {"134 of 268 points is half the range", 0, 1, 0, 0, 134, 0.5, 0.5, 1},
        {"a reversed range runs the other way", 1, 0, 1, 0, 134, 0.5, 0.5, 1},
        {"an empty range does not move", 0.5, 0.5, 0.5, 0, 134, 0.5, 0.5, 1},
        {"past the end the value stops, the running value does not", 0, 1, 0.5, 0, 268, 1.0, 1.5,
         1},
        {"5 points beside a 16-point thumb is still on it", 0, 10, 0, 8 + 5, 67, 2.5, 2.5, 1},
        {"10 points beside it is the track: nothing moves", 0, 10, 0, 8 + 10, 67, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomSlider* slider = nullptr;
        show([&](QWidget* content) {
            slider = new CustomSlider;
            ui::Column(content).add(slider, {.width = 300, .height = 40});
        });
        auto log = std::make_shared<SliderLog>();
        slider->delegate = log;
        slider->setMinimumValue(c.minimum);
        slider->setMaximumValue(c.maximum);
        // The value goes in last: the setter clamps to the range of the moment, and lowering the
        // maximum pulls the value down with it.
        slider->setValue(c.value);
        int changes = 0;
        // Connected after the setters, so the count covers the drag alone.
        auto connection = slider->valueChanged.connect([&] { ++changes; });
        // At the minimum the thumb's centre is at x = 16. A press 13 points to the right, at 29,
        // still takes hold, though the thumb itself ends at 24; a press 18 points to the right, at
        // 34, does not.
        const QPoint from = (slider->thumb().center() + QPointF(c.pressBesideThumb, 0)).toPoint();
        driver().drag(slider, from, from + QPoint(c.dx, 0));
        EXPECT_NEAR(slider->value(), c.expectValue, 1e-9);
        // The running value is compared only when a drag began; a press on the track starts none.
        if (c.expectBegins) {
            EXPECT_NEAR(slider->continuousValue(), c.expectContinuous, 1e-9);
        }
        EXPECT_EQ(log->began, c.expectBegins);
        EXPECT_EQ(log->ended, c.expectBegins);
        // Ten changes are expected even for the empty range, where the value stays at 0.5. The
        // signal therefore marks a move of the drag, not a new value.
        EXPECT_EQ(changes, c.expectBegins ? 10 : 0);
        EXPECT_FALSE(slider->isInSliding());
        // The thumb sits at the end of the top segment, which shows the value.
        EXPECT_DOUBLE_EQ(slider->thumb().center().x(), slider->topLine().right());
    }
}

// A drag can end without a release, when the mouse grab is lost or the window is deactivated. The
// delegate must hear of the end then, and not a second time when the button comes up.
TEST_F(ControlsTest, SliderCancelledTouchEndsTheDragOnce) {
    for (QEvent::Type cancel : {QEvent::UngrabMouse, QEvent::WindowDeactivate}) {
        CustomSlider* slider = nullptr;
        show([&](QWidget* content) {
            slider = new CustomSlider;
            ui::Column(content).add(slider, {.width = 300, .height = 40});
        });
        auto log = std::make_shared<SliderLog>();
        slider->delegate = log;
        const QPointF at = slider->thumb().center();
        // Driven event by event, because the cancelling event has to arrive between the move and
        // the release.
        mouse(QEvent::MouseButtonPress, slider, at, Qt::LeftButton);
        mouse(QEvent::MouseMove, slider, at + QPointF(67, 0), Qt::LeftButton);
        // Without a drag under way the checks below would say nothing about cancelling, so the
        // test stops here if none began.
        ASSERT_TRUE(slider->isInSliding());
        QEvent event(cancel);
        QApplication::sendEvent(slider, &event);
        EXPECT_FALSE(slider->isInSliding()) << cancel;
        EXPECT_EQ(log->ended, 1);
        // The finger lifting later ends nothing more, and the thumb is where the value says.
        mouse(QEvent::MouseButtonRelease, slider, at + QPointF(67, 0), Qt::NoButton);
        EXPECT_EQ(log->ended, 1);
        // 67 of 268 points is a quarter of the default range from 0 to 1. The cancel keeps the
        // value reached instead of restoring the one before the drag.
        EXPECT_DOUBLE_EQ(slider->value(), 0.25);
        EXPECT_DOUBLE_EQ(slider->thumb().center().x(), 16 + 67);
    }
}

// The slider sits inside a view with its own pan. A drag on the thumb has to stay with the slider,
// or the screen would move along with it.
TEST_F(ControlsTest, SliderDragStartsNoGestureOfTheScreen) {
    CustomSlider* slider = nullptr;
    QWidget* content = nullptr;
    show([&](QWidget* c) {
        content = c;
        slider = new CustomSlider;
        auto column = ui::Column(c);
        column.add(slider, {.width = 300, .height = 40});
        // The stretch keeps the slider at the top, leaving free content at y = 200 for the second
        // drag.
        column.addStretch();
    });
    ui::PanGesture pan(content);
    int pans = 0;
    // Counts only the start of a pan, so one drag adds one however many moves it has.
    pan.action = [&](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::began) ++pans;
    };
    const QPoint thumb = slider->thumb().center().toPoint();
    driver().drag(slider, thumb, thumb + QPoint(100, 0));
    EXPECT_EQ(pans, 0);
    // 100 of 268 points is about 0.37, so the slider did take the drag that the pan left alone.
    EXPECT_GT(slider->value(), 0.3);
    // Beside the slider the screen's pan works as before.
    driver().drag(content, QPoint(150, 200), QPoint(250, 200));
    EXPECT_EQ(pans, 1);
}

TEST_F(ControlsTest, SliderSettersClampAndPlaceTheParts) {
    CustomSlider* slider = nullptr;
    show([&](QWidget* content) {
        slider = new CustomSlider;
        auto column = ui::Column(content, {.margins = {0, 20, 0, 0}, .spacing = 20});
        column.add(slider, {.width = 300, .height = 40});
        column.addStretch();
    });
    // Outside the default range from 0 to 1, so it is stored as 1.
    slider->setValue(5);
    EXPECT_DOUBLE_EQ(slider->value(), 1);
    slider->setCachedValue(0.8);
    slider->setLineColors({.middle = ui::DynamicColor::named("c.secondary")});
    // The middle segment shows the cached value: 0.8 of the track is 214.4 points, whatever the
    // value itself is.
    EXPECT_DOUBLE_EQ(slider->middleLine().width(), 0.8 * 268);
    // A lower maximum pulls both values down and moves the thumb at once.
    slider->setMaximumValue(0.5);
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    EXPECT_DOUBLE_EQ(slider->cachedValue(), 0.5);
    // The value equals the new maximum, so the thumb stands at the far end, 16 + 268 = 284. The
    // bottom segment spans the full track regardless of the value.
    EXPECT_DOUBLE_EQ(slider->thumb().center().x(), 16 + 268);
    EXPECT_DOUBLE_EQ(slider->bottomLine().width(), 268);
    EXPECT_EQ(slider->thumbColor(), ui::namedQColor("c.indicator"));
    slider->setThumbTintColor(QColor(Qt::red));
    EXPECT_EQ(slider->thumbColor(), QColor(Qt::red));
    QPixmap image(24, 24);
    image.fill(Qt::darkGreen);
    slider->setThumbImage(image);
    // An image takes the place of the drawn thumb: the fill turns transparent, overriding the red
    // just set, and the thumb takes the image's 24 points instead of its own 16.
    EXPECT_EQ(slider->thumbColor(), QColor(Qt::transparent));
    EXPECT_EQ(slider->thumb().size(), QSizeF(24, 24));
}

// --- switch ---

struct SwitchLog : SwitchViewDelegate {
    // Reads the switch from within the callback, which shows that the state has changed before the
    // delegate is told. Left unset, a callback would throw std::bad_function_call.
    std::function<int()> readState;
    std::vector<int> seen;
    void switchStateChanged() override { seen.push_back(readState()); }
};

// The switch is 100 points wide and the halves meet at 50, which already belongs to the right one:
// 49 selects 0 and 50 selects 1. A tap on the half that is already selected changes nothing and is
// not reported.
TEST_F(ControlsTest, SwitchTapSelectsTheTappedHalfAndTellsTheDelegateBeforeTheSlide) {
    struct Case {
        int start;
        int tapX;  // on a 100-point switch
        int expect;
        bool told;
    };
    for (const Case& c : {Case{0, 75, 1, true}, Case{0, 50, 1, true}, Case{0, 49, 0, false},
                          Case{1, 20, 0, true}, Case{1, 90, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << c.start << " tapped at " << c.tapX);
        SwitchView* view = nullptr;
        show([&](QWidget* content) {
            view = new SwitchView;
            auto column = ui::Column(content, {.margins = {20, 20, 0, 0}});
            column.add(view, {.width = 100, .height = 30});
            column.addStretch();
        });
        advance(std::chrono::milliseconds(250));  // the first layout's slide
        // The start state is set before the delegate is attached, so the log holds only what the
        // tap causes.
        view->setState(c.start);
        auto log = std::make_shared<SwitchLog>();
        log->readState = [view] { return view->state(); };
        view->delegate = log;
        const QRect before = view->maskFrame();
        driver().tap(view, QPoint(c.tapX, 15));
        EXPECT_EQ(view->state(), c.expect);
        EXPECT_EQ(log->seen, c.told ? std::vector<int>{c.expect} : std::vector<int>{});
        // State and callback come with the tap, while the highlight follows over time: partly
        // moved after 100 ms, at rest by 250 ms.
        EXPECT_EQ(view->maskFrame(), before);  // the slide has not moved yet
        advance(std::chrono::milliseconds(100));
        if (c.told) {
            EXPECT_NE(view->maskFrame(), before);
        }
        advance(std::chrono::milliseconds(150));
        EXPECT_EQ(view->maskFrame(), QRect(50 * c.expect, 0, 50, 30));
    }
}

TEST_F(ControlsTest, SwitchStateFromCodeMovesAtOnceWithoutTellingAndGrowsIntoItsFirstSize) {
    SwitchView* view = nullptr;
    // No reader is set because no call is expected; one would throw and fail the test.
    auto log = std::make_shared<SwitchLog>();
    show([&](QWidget* content) {
        view = new SwitchView({"关", "开"}, 1);
        // Attached before the first layout, so that a call made while the highlight grows would be
        // caught too.
        view->delegate = log;
        auto column = ui::Column(content, {.margins = {20, 20, 0, 0}});
        column.add(view, {.width = 120, .height = 30});
        column.addStretch();
    });
    // Made without a size, the highlight grows into the right half.
    EXPECT_LT(view->maskFrame().width(), 60);
    advance(std::chrono::milliseconds(250));
    EXPECT_EQ(view->maskFrame(), QRect(60, 0, 60, 30));
    view->setState(0);
    // Checked without letting time pass: a state set from code skips the slide that a tap gets.
    EXPECT_EQ(view->maskFrame(), QRect(0, 0, 60, 30));
    EXPECT_EQ(view->state(), 0);
    EXPECT_TRUE(log->seen.empty());
}

// --- buttons ---

TEST_F(ControlsTest, FUButtonPlacesItsImageAndTitleAndFiresEveryTarget) {
    QPixmap image(22, 22);
    image.fill(Qt::blue);
    FUButton* imageOnly = nullptr;
    FUButton* titleOnly = nullptr;
    FUButton* both = nullptr;
    show([&](QWidget* content) {
        imageOnly = new FUButton(image, {}, ButtonStyle::vertical, QSize(18, 18));
        titleOnly = new FUButton({}, "取消", ButtonStyle::horizontal);
        both = new FUButton(image, "锁定", ButtonStyle::vertical);
        auto row = ui::Column(content, {.margins = {20, 20, 20, 0}, .spacing = 10}).row({});
        for (FUButton* b : {imageOnly, titleOnly, both}) row.add(b, {.width = 80, .height = 60});
    });
    EXPECT_EQ(imageOnly->imageView()->geometry(), QRect(31, 21, 18, 18));
    EXPECT_FALSE(imageOnly->titleLabel()->isVisible());
    const QPointF titleCentre = QRectF(titleOnly->titleLabel()->geometry()).center();
    EXPECT_NEAR(titleCentre.x(), 40, 1);
    EXPECT_NEAR(titleCentre.y(), 30, 1);
    EXPECT_FALSE(titleOnly->imageView()->isVisible());
    const QRect img = both->imageView()->geometry();
    const QRect title = both->titleLabel()->geometry();
    EXPECT_EQ(img.size(), QSize(22, 22));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge from
    // which the gap is measured.
    EXPECT_EQ(title.top(), img.bottom() + 1 + FUButton::gap);
    // The title spans the button less 5 points on either side: 80 - 10 = 70.
    EXPECT_EQ(title.left(), 5);
    EXPECT_EQ(title.width(), 70);
    EXPECT_EQ(both->titleLabel()->font().pointSizeF(), 12);

    int first = 0, second = 0;
    // Targets add up: the second does not replace the first, and one tap calls both once.
    both->addTarget([&] { ++first; });
    both->addTarget([&] { ++second; });
    driver().tap(both);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(buttonStyleFromRaw(1), ButtonStyle::horizontal);
    // A raw number without a style gives nullopt instead of falling back to a default.
    EXPECT_EQ(buttonStyleFromRaw(2), std::nullopt);
}

TEST_F(ControlsTest, BaseButtonBorderFollowsTheTheme) {
    BaseButton* button = nullptr;
    show([&](QWidget* content) {
        button = new BaseButton;
        button->setText("确定");
        button->setLayerBorderWidth(1);
        ui::Column(content).add(button, {.width = 80, .height = 30});
    });
    // Set once, before the theme changes. The button has to look the named colour up again on each
    // change, because a colour resolved here would stay that of the old theme.
    button->setTheme_borderColor(ui::DynamicColor::named("c.switch.border"));
    // Dark and then light, so the second pass is a real change whatever the theme was at the
    // start.
    for (auto appearance : {ui::Appearance::dark, ui::Appearance::light}) {
        ui::applyAppearance(appearance);
        processUntilIdle();
        EXPECT_EQ(button->layerBorderColor(), ui::namedQColor("c.switch.border", appearance));
    }
}

// --- section header ---

struct SectionLog : MultiSectionViewDelegate {
    std::vector<int> seen;
    void switchSection(int index) override { seen.push_back(index); }
};

// Three titles share 375 points, 125 each. Unlike the switch, the header also reports a tap on the
// title already selected, so the owner must cope with the same index twice in a row.
TEST_F(ControlsTest, SectionHeaderSelectsTheTappedTitleAndTellsEachTap) {
    MultiSectionView* header = nullptr;
    show([&](QWidget* content) {
        header = new MultiSectionView;
        auto column = ui::Column(content);
        column.add(header, {.width = 375, .height = 44});
        column.addStretch();
    });
    header->setItems({"盘口", "成交明细", "多档行情"});
    auto log = std::make_shared<SectionLog>();
    header->delegate = log;
    ASSERT_EQ(header->sections().size(), 3u);
    EXPECT_EQ(header->sections()[1]->geometry(), QRect(125, 0, 125, 44));
    // Gives nullopt for a section without a background, which is how the unselected ones look.
    auto light = [&](std::size_t i) { return ui::background(header->sections()[i]); };
    EXPECT_EQ(light(0), ui::DynamicColor::named("c.section.light"));

    driver().tap(driver().byText("多档行情"));
    driver().tap(driver().byText("多档行情"));
    EXPECT_EQ(log->seen, (std::vector<int>{2, 2}));
    EXPECT_EQ(header->currentSection(), 2);
    // Section 2 starts at 2 * 125 = 250, and the 2-point line sits on the lower edge, at 44 - 2 =
    // 42.
    EXPECT_EQ(header->indicator()->geometry(), QRect(250, 42, 125, 2));
    EXPECT_EQ(light(2), ui::DynamicColor::named("c.section.light"));
    EXPECT_EQ(light(0), std::nullopt);
    // From code: no delegate call.
    header->selectSection(1);
    EXPECT_EQ(log->seen.size(), 2u);
    EXPECT_EQ(header->indicator()->x(), 125);

    // An empty list takes the old titles away.
    header->setItems({});
    processUntilIdle();
    EXPECT_EQ(driver().byText("盘口"), nullptr);
}

// --- load-more row ---

TEST_F(ControlsTest, LoadMoreRowShowsEachStateInItsPlace) {
    RefreshCell* cell = nullptr;
    show([&](QWidget* content) {
        cell = new RefreshCell;
        auto column = ui::Column(content);
        column.add(cell, {.width = 375, .height = 44});
        column.addStretch();
    });
    // QRect::center() works with the last pixel inside the rectangle and rounds down; the 1 makes
    // up for it.
    auto centreX = [&] { return cell->label()->geometry().center().x() + 1; };
    auto spinning = [&] { return cell->activityIndicator()->isVisible(); };
    EXPECT_EQ(cell->label()->text(), "没有更多数据");
    // The middle of 375 points is 187. A new row places its text 15 points to the right of that,
    // as it does beside the spinner, even though the spinner is hidden.
    EXPECT_NEAR(centreX(), 187 + 15, 1);
    EXPECT_FALSE(spinning());

    cell->setIsRefreshing(true);
    EXPECT_EQ(cell->label()->text(), "正在加载更多数据");
    EXPECT_TRUE(spinning());
    // The spinner ends exactly where the text begins.
    EXPECT_EQ(cell->activityIndicator()->geometry().right() + 1, cell->label()->x());
    EXPECT_NEAR(centreX(), 187 + 15, 1);

    cell->setIsRefreshing(false);
    // After loading the text is empty; the row does not go back to the words it started with.
    EXPECT_TRUE(cell->label()->text().isEmpty());
    EXPECT_FALSE(spinning());

    cell->setIsRefreshing(true);
    // Hides the spinner and moves the text to the true middle, but leaves the refreshing flag set.
    // The owner has to clear that flag itself.
    cell->showNoData();
    EXPECT_EQ(cell->label()->text(), "暂无数据");
    EXPECT_NEAR(centreX(), 187, 1);
    EXPECT_FALSE(spinning());
    EXPECT_TRUE(cell->isRefreshing());  // the owner's flag is its own
    cell->showNoMoreData();
    EXPECT_EQ(cell->label()->text(), "没有更多数据");
    // The same words as on a new row, now without the 15-point shift: the place depends on the
    // call that set them.
    EXPECT_NEAR(centreX(), 187, 1);
}

// --- all of them together, for the pictures and the theme audit ---

TEST_F(ControlsTest, GalleryIsReadableInBothThemes) {
    // Builds a fresh screen on each call, because the audit below runs it again after the two
    // pictures.
    auto gallery = [&] {
        show([](QWidget* content) {
            auto column = ui::Column(content, {.margins = {12, 16, 12, 0}, .spacing = 16});
            auto* slider = new CustomSlider;
            slider->setLineColors({.middle = ui::DynamicColor::named("c.secondary")});
            slider->setCachedValue(0.7);
            slider->setValue(0.4);
            column.add(slider, {.height = 40});
            auto switches = column.row({.spacing = 16});
            switches.add(new SwitchView, {.width = 100, .height = 30});
            auto* on = new SwitchView({"关闭", "开启"}, 1);
            switches.add(on, {.width = 100, .height = 30});
            switches.addStretch();
            auto buttons = column.row({.spacing = 8});
            QPixmap icon(22, 22);
            // A new QPixmap has undefined content, so it is cleared before the square is painted.
            icon.fill(Qt::transparent);
            // The painter is a temporary that ends with this statement, so the pixmap is no longer
            // being painted on when the buttons take it.
            QPainter(&icon).fillRect(3, 3, 16, 16, QColor(0x2F, 0x7C, 0xF6));
            buttons.add(new FUButton(icon, "趋势线"), {.width = 70, .height = 56});
            buttons.add(new FUButton(icon, "锁定", ButtonStyle::horizontal),
                        {.width = 90, .height = 56});
            buttons.add(new FUButton({}, "保存", ButtonStyle::horizontal),
                        {.width = 70, .height = 56});
            buttons.addStretch();
            auto* header = new MultiSectionView;
            column.add(header, {.height = 44});
            header->setItems({"盘口", "成交明细", "多档行情"});
            auto* loading = new RefreshCell;
            column.add(loading, {.height = 44});
            loading->setIsRefreshing(true);
            auto* empty = new RefreshCell;
            column.add(empty, {.height = 44});
            empty->showNoData();
            column.addStretch();
        });
        // Lets the switches finish their first slide, so the pictures do not catch them halfway.
        advance(std::chrono::milliseconds(250));
    };
    ui::applyAppearance(ui::Appearance::light);
    gallery();
    savePicture("keyboards-controls-light");
    // The theme changes under the gallery already on screen, so the dark picture shows widgets
    // that followed the change and were not built in dark.
    ui::applyAppearance(ui::Appearance::dark);
    processUntilIdle();
    savePicture("keyboards-controls-dark");
    ui::applyAppearance(ui::Appearance::light);
    expectReadableInBothThemes(gallery);
}

}  // namespace
}  // namespace fc
