#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>

#include <array>

#include "model/shared_enums.h"

namespace fc {

// The fixed header above the quote list: "名称", "最新" and the two switchable columns (each
// with the switch icon, a child named "switchIcon"), sized to line up with the rows' columns,
// with a hairline at the top and at the bottom.
class DrawerCenterSectionView : public QWidget {
public:
    static constexpr std::array<QuoteTitleType, 4> titles{
        QuoteTitleType::name, QuoteTitleType::latest, QuoteTitleType::upsAndDowns,
        QuoteTitleType::position};

    explicit DrawerCenterSectionView(QWidget* parent = nullptr);

    const std::array<QPointer<QPushButton>, 4>& btns() const { return btns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QPointer<QPushButton>, 4> btns_;
    std::array<QPointer<QWidget>, 2> separators_;
};

}  // namespace fc
