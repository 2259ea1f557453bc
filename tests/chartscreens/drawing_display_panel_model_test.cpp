// The drawing-display panel's model over a detail's working copy, without a window.

#include "chartscreens/drawing_display_panel_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/detail_page.h"
#include "store/pref.h"

namespace fc {
namespace {

// A detail that only keeps a working copy and counts how often its pages were told.
struct PanelDetail : DetailContainer {
    std::vector<DrawingDisplaySetting> copy = defaultDrawingDisplaySettings();
    int told = 0;
    // Declared after the counter, so it is built once `told` exists and destroyed before it; the
    // lambda it connects writes that counter.
    Connection counting = drawingDisplayChanged.connect([this] { ++told; });

    // Handed out by reference: what a caller changes lands in `copy`, and what a test changes in
    // `copy` is what the next caller finds.
    std::vector<DrawingDisplaySetting>& drawingDisplayTemp() override { return copy; }
    void showDrawingDisplay() override {}
};

// Puts the rows' flags in row order into one vector, so that a step compares the whole panel at
// once and a change to a wrong row shows up too.
std::vector<bool> panelShown(const DrawingDisplayPanelModel& model) {
    std::vector<bool> out;
    for (const auto& row : model.rows()) out.push_back(row.shown);
    return out;
}

TEST(DrawingDisplayPanelModel, RowsNameTheKindsAndFollowTheWorkingCopy) {
    PanelDetail detail;
    // Index 4 is the fifth setting, so the last row is the one expected to be hidden.
    detail.copy[4].state = 0;
    DrawingDisplayPanelModel model(detail);
    std::vector<std::string> titles;
    for (const auto& row : model.rows()) titles.push_back(row.title);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"画线分析", "画线下单", "止损止盈线", "持仓线", "挂单线"}));
    EXPECT_EQ(panelShown(model), (std::vector<bool>{true, true, true, true, false}));
}

TEST(DrawingDisplayPanelModel, SwitchesChangeTheCopyAndTellThePages) {
    PanelDetail detail;
    DrawingDisplayPanelModel model(detail);
    struct Step {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*act)(DrawingDisplayPanelModel&);
        std::vector<bool> shown;
        int told;  // after the step, in all
    } steps[] = {
        {"one row hidden",
         [](DrawingDisplayPanelModel& m) { m.toggle(1); },
         {true, false, true, true, true},
         1},
        {"the same row shown again",
         [](DrawingDisplayPanelModel& m) { m.toggle(1); },
         {true, true, true, true, true},
         2},
        {"a row past the last one",
         [](DrawingDisplayPanelModel& m) { m.toggle(5); },
         {true, true, true, true, true},
         2},
        {"all hidden",
         [](DrawingDisplayPanelModel& m) { m.setAll(false); },
         {false, false, false, false, false},
         3},
        {"all hidden again: still told",
         [](DrawingDisplayPanelModel& m) { m.setAll(false); },
         {false, false, false, false, false},
         4},
        {"all shown",
         [](DrawingDisplayPanelModel& m) { m.setAll(true); },
         {true, true, true, true, true},
         5},
    };
    // The steps share one model and detail, so their order matters: each starts from the rows the
    // last one left, and `told` runs 1, 2, 2, 3, 4, 5. Row 5 does not exist, so that step neither
    // changes a row nor tells the pages.
    for (const auto& step : steps) {
        step.act(model);
        EXPECT_EQ(panelShown(model), step.shown) << step.what;
        EXPECT_EQ(detail.told, step.told) << step.what;
    }
}

}  // namespace
}  // namespace fc
