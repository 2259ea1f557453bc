#pragma once

// What the contract detail and its pages know of each other, without naming each other's
// classes: the pages live in lower folders than the detail, which hosts them as tabs.

#include <vector>

#include "base/signal.h"
#include "store/drawing_display.h"

namespace ui {
class Screen;
}

namespace fc {

// A page of the contract detail, as the detail calls it. Every call has a default that does
// nothing, for the pages that need none.
class DetailPage {
public:
    virtual ~DetailPage() = default;
    // A second tap on the page's tab while it is shown (the K-line page steps to the next
    // enabled cycle when `advance`).
    virtual void selectCycle(bool advance) { (void)advance; }
    // Once, when the detail is built, before the page's tab is first shown: the K-line page
    // loads its view and its bars early.
    virtual void prepareForAppear() {}
};

// The contract detail as its pages and the main menu see it. Main loop only.
class DetailContainer {
public:
    virtual ~DetailContainer() = default;

    // The detail's working copy of the drawing-display settings: a copy of the stored ones, made
    // when the detail is, kept for its life and never stored. The temporary drawing-display panel
    // switches its entries through the two calls below, which emit `drawingDisplayChanged`; the
    // chart pages copy it into their overlays when they appear and on that signal.
    virtual std::vector<DrawingDisplaySetting>& drawingDisplayTemp() = 0;
    Signal<> drawingDisplayChanged;

    // Shows (1) or hides (0) the entry `index` of the working copy (none past its end), or every
    // entry; the pages are told even when nothing changed.
    void setDrawingDisplay(std::size_t index, int state);
    void setAllDrawingDisplay(int state);
    // Shows the temporary drawing-display panel over the detail (the main menu's entry on a
    // chart page).
    virtual void showDrawingDisplay() = 0;

    // The detail that hosts `page` (or is `page`), if any.
    static DetailContainer* of(const ui::Screen& page);
    // The working copy of the detail that hosts `page`; none outside a detail.
    static std::vector<DrawingDisplaySetting> drawingDisplayOf(const ui::Screen& page);
};

}  // namespace fc
