#pragma once

#include <QtWidgets/qwidget.h>

#include <string>

class QLabel;

namespace fc::settings {

// The section header of the settings lists: the group's name in the main text colour on the
// grouped background, 15 points from the left and centred in its height.
class SystemSettingsHeader : public QWidget {
public:
    static constexpr int height = 35;

    explicit SystemSettingsHeader(QWidget* parent = nullptr);

    void setTitle(const std::string& title);
    QLabel* lblTitle() const { return lblTitle_; }

    QSize sizeHint() const override { return {0, height}; }

private:
    QLabel* lblTitle_;
};

}  // namespace fc::settings
