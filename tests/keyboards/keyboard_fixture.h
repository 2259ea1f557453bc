#pragma once

// The world of the keyboard tests: a screen with fields under its title bar in an active phone
// window (so a tapped field takes the focus), the window the keyboards size themselves to.

#include <QtWidgets/qapplication.h>

#include <memory>
#include <vector>

#include "keyboards/keyboard_view.h"
#include "keyboards/text_fields.h"
#include "shell/base_vc.h"
#include "shell/utils.h"
#include "support/screen_fixture.h"
#include "ui/input_view.h"
#include "ui/layout_builder.h"

namespace fc::testing {

// A screen of input rows: each a NoSelectTextField 40 high.
class FieldsVC : public BaseVC {
public:
    explicit FieldsVC(int count = 2) : count_(count) {}

    NoSelectTextField* field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }

protected:
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        setupNavView("输入");
        auto column = ui::Column(contentView(), {.margins = {12, 16, 12, 0}, .spacing = 12});
        for (int i = 0; i < count_; ++i) {
            auto* field = new NoSelectTextField();
            field->setObjectName(QStringLiteral("field%1").arg(i));
            field->setLayerBorderWidth(1);
            field->setTheme_borderColor(ui::DynamicColor::named("c.tf.border"));
            ui::setTextColor(field, ui::DynamicColor::named("c.main"));
            column.add(field, {.height = 40});
            fields_.push_back(field);
        }
        column.addStretch();
    }

private:
    int count_;
    std::vector<NoSelectTextField*> fields_;
};

class KeyboardFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The keyboards size themselves to the test's window, as to the app's.
        KeyboardView::useWindow([this] { return &window; });
        screen = showRoot(ui::Screen::make<FieldsVC>());
        QApplication::setActiveWindow(window.widget());
        processUntilIdle();
    }
    void TearDown() override {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        advance(std::chrono::seconds(1));
        KeyboardView::useWindow(nullptr);
        ScreenFixture::TearDown();
    }

    // Taps the field and lets its keyboard come all the way up.
    void beginEditing(QWidget* field) {
        driver().tap(field);
        advance(std::chrono::milliseconds(400));
    }

    std::shared_ptr<FieldsVC> screen;
};

}  // namespace fc::testing
