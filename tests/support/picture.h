#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ui/geometry.h"

class QWidget;

namespace ui {
class Screen;
}

namespace fc::testing {

// The safe area of the phone the pictures show (status bar above, home indicator below).
inline constexpr ui::EdgeInsets phoneSafeArea{47, 0, 34, 0};

// The folder of the build that collects the pictures of a test run.
std::filesystem::path picturesFolder();

// Writes `widget` (usually a window) as it is now to <pictures>/<name>.png at 3 pixels a point;
// a phone-sized widget gets the status bar and the home indicator drawn over the safe area. `name`
// is a plain file name (letters, digits, '-', '_', '.'). Returns the file.
std::filesystem::path savePicture(const std::string& name, QWidget* widget);

// Shows `screen` as the root of a phone-sized window, runs the loop until idle, and writes it.
std::filesystem::path savePicture(const std::string& name,
                                  const std::shared_ptr<ui::Screen>& screen);

// Writes <pictures>/index.html listing every picture in the folder.
void writePictureIndex();

}  // namespace fc::testing
