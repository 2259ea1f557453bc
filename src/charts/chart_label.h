#pragma once

#include <QtWidgets/qlabel.h>

#include <string>
#include <string_view>

#include "ui/font.h"

namespace fc {

// A one-line text label of the chart views whose text colour is a named colour of the app,
// resolved again when the appearance changes.
class ChartLabel : public QLabel {
public:
    ChartLabel(std::string_view colorName, const ui::Font& font, Qt::Alignment alignment,
               QWidget* parent);

    void setColorName(std::string_view name);
    const std::string& colorName() const { return colorName_; }
    void setTextUtf8(const std::string& text);
    std::string textUtf8() const { return text().toStdString(); }

protected:
    bool event(QEvent* event) override;

private:
    void applyColor();
    std::string colorName_;
};

}  // namespace fc
