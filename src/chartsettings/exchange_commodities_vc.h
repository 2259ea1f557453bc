#pragma once

// The "显示全部" panel of the watchlist manager: every commodity node of an exchange as labels in
// wrapping lines, the checked one marked. Picking a node hands its index to the caller and closes
// the panel; the close button closes it without a change. It changes no node itself.

#include <QtWidgets/qlabel.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/managed_exchange_model.h"
#include "ui/screen.h"

namespace fc::chartsettings {

class ExchangeCommoditiesVC : public ui::Screen {
public:
    static constexpr double kPanelHeight = 244;

    ExchangeCommoditiesVC(std::shared_ptr<ManagedExchangeModel> exchange,
                          std::function<void(std::size_t)> selectAction);
    ~ExchangeCommoditiesVC() override;

    // The panel's top when given; none centres it a little below the middle.
    std::optional<double> originY;

    QWidget* panel() const { return panel_; }
    const std::vector<QLabel*>& labels() const { return labels_; }
    QWidget* closeButton() const { return close_; }
    // Dismisses the panel.
    void close();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    class Grid;
    void choose(std::size_t index);
    void placePanel();

    std::shared_ptr<ManagedExchangeModel> exchange_;
    std::function<void(std::size_t)> selectAction_;
    QWidget* panel_ = nullptr;
    QWidget* close_ = nullptr;
    Grid* grid_ = nullptr;
    std::vector<QLabel*> labels_;
};

}  // namespace fc::chartsettings
