#pragma once

// A row of the drawing display switches: the kind's title and a "隐藏" / "显示" switch. The row
// shows a shared setting and flips its state when the switch is tapped. On the settings screen it
// tells its delegate, which stores the list; on a chart page's temporary panel it tells its owner,
// whose change stays in that page's own copy.

#include <memory>

#include "keyboards/switch_view.h"
#include "shell/base_table_view.h"
#include "store/drawing_display.h"

class QLabel;

namespace fc {

// The settings screen: a row's setting changed.
class DrawingDisplaySettingCellDelegate {
public:
    virtual ~DrawingDisplaySettingCellDelegate() = default;
    virtual void settingChanged(const DrawingDisplaySetting& setting) = 0;
};

// The temporary panel of a chart page that holds the row there.
class DrawingDisplayOwner {
public:
    virtual ~DrawingDisplayOwner() = default;
    virtual void drawingDisplayChanged(const DrawingDisplaySetting& setting) = 0;
};

class DrawingDisplaySettingCell : public BaseTableViewCell {
public:
    static constexpr int kHorizontalInset = 16;
    static constexpr int kSwitchHeight = 30;

    explicit DrawingDisplaySettingCell(QWidget* parent = nullptr);
    ~DrawingDisplaySettingCell() override;

    // Neither is owned; each outlives its rows.
    DrawingDisplaySettingCellDelegate* delegate = nullptr;
    DrawingDisplayOwner* owner = nullptr;
    std::shared_ptr<DrawingDisplaySetting> setting;

    // Shows the setting's title and moves the switch to its state (without telling anyone).
    void updateContent();

    QLabel* titleLabel() const { return title_; }
    SwitchView* switchView() const { return switch_; }

    // The switch was tapped over to its other half: the state flips, then the owner and the
    // delegate are told. Nothing without a setting.
    void switchStateChanged();

protected:
    void setupUI() override;

private:
    struct Listener;
    QLabel* title_ = nullptr;
    SwitchView* switch_ = nullptr;
    std::shared_ptr<Listener> listener_;
};

}  // namespace fc
