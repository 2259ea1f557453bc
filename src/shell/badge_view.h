#pragma once

// The round red number label of a badge (the settings button of the button bar, the rows of the
// main menu): white text in a red circle with a white rim; numbers from 100 on read "99".

#include <QPointer>

#include "shell/base_view.h"

class QLabel;

namespace fc {

class BadgeView : public BaseView {
public:
    // The badge takes no clicks: they go to what it lies on.
    explicit BadgeView(QWidget* parent = nullptr);

    QLabel* lblBadge() const { return lblBadge_; }
    // Shows min(n, 99) in decimal, without a plus sign.
    void setBadgeNumber(int n);

protected:
    void setupUI() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QLabel> lblBadge_;
};

}  // namespace fc
