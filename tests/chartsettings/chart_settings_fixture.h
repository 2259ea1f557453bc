#pragma once

// The world of the chart setting screens' tests: the screen fixture with the feature's routes
// registered on the test's context, a stack to open them on, and pictures in both themes.

#include <memory>
#include <string>

#include "chartsettings/chart_settings_feature.h"
#include "shell/router.h"
#include "shell/theme.h"
#include "support/screen_fixture.h"
#include "ui/named_color.h"

namespace fc::testing {

class ChartSettingsFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        registerChartSettingsFeature(context());
    }

    // Shows a stack and pushes the screen of `route` on it.
    template <class R>
    std::shared_ptr<ui::Screen> open(const R& route) {
        if (!nav) showStack();
        auto screen = context().router().push(nav.get(), route, false);
        processUntilIdle();
        return screen;
    }

    bool shows(const QString& text) const { return driver().shownTexts().contains(text); }
};

}  // namespace fc::testing
