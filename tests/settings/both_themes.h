#pragma once

// The pictures of a screen in both themes: "<name>-dark" and "<name>-light", the window left in
// the dark theme the tests run in.

#include <QtWidgets/qwidget.h>

#include <string>

#include "support/picture.h"
#include "support/ui_driver.h"
#include "ui/appearance.h"

namespace fc::settings {

inline void savePicturesInBothThemes(const std::string& name, QWidget* window) {
    ui::applyAppearance(ui::Appearance::dark);
    fc::testing::processUntilIdle();
    fc::testing::savePicture(name + "-dark", window);
    ui::applyAppearance(ui::Appearance::light);
    fc::testing::processUntilIdle();
    fc::testing::savePicture(name + "-light", window);
    ui::applyAppearance(ui::Appearance::dark);
    fc::testing::processUntilIdle();
}

}  // namespace fc::settings
