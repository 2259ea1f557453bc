#pragma once

// The per-commodity settings screens: the default lots ("默认下单手数"), the over-price ticks
// ("超价参数设置") and the stop-loss and take-profit points ("止损止盈点数设置"). Exchanges on the
// left; on the right, under the column titles, one row per commodity of the selected exchange
// with its number fields, each stored when its editing ends.

#include <memory>

#include "settings/commodity_settings_model.h"
#include "settings/hand_number_setting_layout.h"
#include "shell/base_vc.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace fc {
class AppContext;
}

namespace fc::settings {

class CommoditySettingsVC : public BaseVC {
public:
    // The three screens share one frame's sizes.
    static constexpr int leftRowHeight =
        static_cast<int>(hand_number_setting_layout::leftCellHeight);
    static constexpr double leftTableWidth = hand_number_setting_layout::leftTableWidth;
    static constexpr int rightRowHeight =
        static_cast<int>(hand_number_setting_layout::rightCellHeight);
    static constexpr int headerHeight =
        static_cast<int>(hand_number_setting_layout::headerViewHeight);

    CommoditySettingsVC(AppContext& context, CommoditySettingKind kind);
    ~CommoditySettingsVC() override;

    CommoditySettingsModel& model() { return model_; }

    // What the screen shows: the exchange row, the commodity rows, a commodity row's field
    // (for the screen's kind; the stop-loss screen's take-profit field by its own name) and the
    // apply button of the stop-loss screen.
    QWidget* exchangeCell(std::size_t index) const;
    std::size_t commodityRowCount() const;
    QLineEdit* field(std::size_t row, CommodityField which) const;
    QAbstractButton* applyButton(std::size_t row) const;
    QWidget* headerBar() const;

    void selectExchange(std::size_t index);

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void reloadCommodities();
    void renderExchanges();
    void setBottomInset(int inset);

    AppContext& context_;
    CommoditySettingsModel model_;
    std::unique_ptr<Views> views_;
};

// The screen of `kind`, for the settings list.
std::shared_ptr<CommoditySettingsVC> makeCommoditySettingsVC(AppContext& context,
                                                             CommoditySettingKind kind);

}  // namespace fc::settings
