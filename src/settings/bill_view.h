#pragma once

// The settlement statement as one scrolling view (both ways): the title, the account and the
// date, the fund summary, the four tables and the closing notice, painted from the statement's
// texts (a label per cell would be far too slow for a statement of hundreds of deals); or the
// single text "没有结算单". The statement query screen and the confirmation dialog embed it.

#include <QtWidgets/qwidget.h>

#include <optional>

#include "model/balance_bill.h"

class QLabel;
class QScrollArea;

namespace fc::settings {

class BillContent;

class BillView : public QWidget {
public:
    explicit BillView(QWidget* parent = nullptr);
    ~BillView() override;

    // The statement to show; shown once layoutBill runs.
    void setBill(std::optional<RspBalanceBill> bill) { bill_ = std::move(bill); }
    const std::optional<RspBalanceBill>& bill() const { return bill_; }
    // Shows the statement, or "没有结算单" when there is none or it has no fund data.
    void layoutBill();

    // What is shown: the "没有结算单" label (null while a statement shows), the scroll area and
    // the painted content (null while none).
    QLabel* noDataLabel() const { return noData_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* content() const;
    // The content's size in points (width W + 30, height as the statement needs).
    QSize contentSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPage();

    std::optional<RspBalanceBill> bill_;
    QLabel* noData_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    BillContent* content_ = nullptr;
};

}  // namespace fc::settings
