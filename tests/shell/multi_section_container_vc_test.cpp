/*
 * Drives a container that shows one child screen per section and swaps them with or without a
 * slide. The container asks viewControllerCreator for the child of an index, and the test's
 * creator logs each request and hands out the same child for the same index. The tests then follow
 * a switch through the list of children, the views' parents and positions, and the appeared state.
 * The fixture shows section 0 and clears the log first, so each test sees only its own requests.
 */
#include "shell/multi_section_container_vc.h"

#include <QtWidgets/qwidget.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "support/ui_driver.h"
#include "ui/window.h"

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace fc {
namespace {

using fc::testing::advance;

// Keeps one child per section and a log of the sections it was asked for.
struct Sections : MultiSectionContainerVC {
    // Owns the children, so one that has been switched away lives on with its view and state.
    std::map<int, std::shared_ptr<ui::Screen>> table;
    std::vector<int> asked;
    QWidget* box = nullptr;

    void viewDidLoad() override {
        MultiSectionContainerVC::viewDidLoad();
        box = new QWidget(view());
        box->setGeometry(0, 100, 390, 600);
        // The box takes up only part of the screen, so its size of 390 by 600, and not the
        // screen's, decides the children's geometry and the length of the slide.
        setContainerView(box);
        viewControllerCreator = [this](int index) {
            asked.push_back(index);
            auto& child = table[index];
            if (!child) child = std::make_shared<BaseVC>();
            return child;
        };
    }
};

class MultiSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setRootScreen(sections);
        window.show();
        sections->view();
        // An old index of -1 means that no section is on show yet, so there is no child to take
        // away.
        sections->switchSection(-1, 0, false);  // the first section, as a subclass shows it
        sections->asked.clear();
    }

    // Declared before the window, so the window is destroyed first and the sections outlast it.
    std::shared_ptr<Sections> sections = ui::Screen::make<Sections>();
    ui::Window window;
};

TEST_F(MultiSectionTest, SwitchToTheSameSectionOrWithoutCallbackDoesNothing) {
    sections->switchSection(0, 0, true);
    EXPECT_TRUE(sections->asked.empty());
    // Empties the callback, which leaves the container no way to get a child for section 1; the
    // child of section 0 must stay in place.
    auto creator = std::exchange(sections->viewControllerCreator, nullptr);
    sections->switchSection(0, 1, false);
    EXPECT_EQ(sections->children().size(), 1u);
    EXPECT_EQ(sections->children()[0], sections->table.at(0));
}

TEST_F(MultiSectionTest, SwitchWithoutAnimationFillsTheContainerAndFollowsItsSize) {
    sections->switchSection(0, 2, false);
    EXPECT_THAT(sections->asked, ElementsAre(0, 2));  // the old child first
    auto& child = sections->table.at(2);
    ASSERT_EQ(sections->children().size(), 1u);
    EXPECT_EQ(sections->children()[0], child);
    EXPECT_EQ(child->view()->parentWidget(), sections->box);
    EXPECT_EQ(child->view()->geometry(), QRect(0, 0, 390, 600));
    EXPECT_TRUE(child->isAppeared());
    EXPECT_FALSE(sections->table.at(0)->isAppeared());
    // The old view is detached and not just hidden, while its screen stays in the table.
    EXPECT_EQ(sections->table.at(0)->view()->parentWidget(), nullptr);

    sections->box->resize(300, 500);
    EXPECT_EQ(child->view()->geometry(), QRect(0, 0, 300, 500));
}

// Going to a lower index brings the new child in from the left, starting one box width away at
// -390.
TEST_F(MultiSectionTest, BackwardSwitchSlidesInFromTheLeftIn024Seconds) {
    sections->switchSection(0, 2, false);
    auto old = sections->table.at(2);
    sections->switchSection(2, 0, true);
    auto fresh = sections->table.at(0);
    EXPECT_EQ(fresh->view()->x(), -390);
    // Half of the 240 ms, so both views are on the move and the container holds both children.
    advance(120ms);
    EXPECT_GT(fresh->view()->x(), -390);
    EXPECT_LT(fresh->view()->x(), 0);
    EXPECT_GT(old->view()->x(), 0);  // leaving to the right
    EXPECT_EQ(sections->children().size(), 2u);

    // 250 ms in all, just past the end of the slide, when the old child must have been removed.
    advance(130ms);
    EXPECT_EQ(fresh->view()->geometry(), QRect(0, 0, 390, 600));
    EXPECT_EQ(old->view()->parentWidget(), nullptr);
    ASSERT_EQ(sections->children().size(), 1u);
    EXPECT_EQ(sections->children()[0], fresh);
    EXPECT_TRUE(fresh->isAppeared());
    EXPECT_FALSE(old->isAppeared());
}

TEST_F(MultiSectionTest, ReturningToASectionShowsTheSameChildWithItsState) {
    auto first = sections->table.at(0);
    // A mark on the view itself: it would be lost if the section were given a new view on the way
    // back.
    first->view()->setProperty("scroll", 120);
    sections->switchSection(0, 1, true);
    advance(300ms);
    sections->switchSection(1, 0, true);
    advance(300ms);
    EXPECT_EQ(sections->children()[0], first);
    EXPECT_EQ(first->view()->property("scroll").toInt(), 120);
    EXPECT_TRUE(first->view()->isVisible());
}

}  // namespace
}  // namespace fc
