/*
 * Builds a section header from one label, laid out in a row that indents it on the left and
 * stretches it over the remaining width.
 */
#include "settings/system_settings_header.h"

#include <QtWidgets/qlabel.h>

#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/text_metrics.h"

namespace fc::settings {

namespace {
constexpr int kTitleLeft = 15;
}

SystemSettingsHeader::SystemSettingsHeader(QWidget* parent)
    : QWidget(parent), lblTitle_(new QLabel(this)) {
    ui::setBackground(this, ui::DynamicColor::named("c.bg.group"));
    lblTitle_->setFont(ui::qtFont(ui::Font::system(14)));
    ui::setTextColor(lblTitle_, ui::DynamicColor::named("c.main"));
    auto row = ui::Row(this, {.margins = {kTitleLeft, 0, 0, 0}});
    row.add(lblTitle_, {.stretch = 1});
    // The same constant is returned by sizeHint and used by the list as the row's height, so all
    // three must agree.
    setFixedHeight(height);
}

void SystemSettingsHeader::setTitle(const std::string& title) {
    lblTitle_->setText(QString::fromStdString(title));
}

}  // namespace fc::settings
