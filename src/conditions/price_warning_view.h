#pragma once

// The price-warning form: two framed groups of inputs ("价格上限", "价格下限" and "涨幅上限(%)",
// "涨幅下限(%)"), each field on its own keypad, and the remark box ("备注", at most 200
// characters). It shows its model (PriceWarningFormModel) and forwards what the user types; the
// hosts (the add screen and the edit dialog) read the model and store the warning.

#include <QtWidgets/qwidget.h>

#include <functional>
#include <memory>
#include <string>

#include "conditions/price_warning_form_model.h"

class QPlainTextEdit;

namespace fc {

class DataCache;
class NoSelectTextField;

namespace conditions {

class PriceWarningView : public QWidget {
public:
    static constexpr int kSpacing = 18;
    static constexpr int kRowHeight = 40;
    // Two groups of two rows, the remark box of a row and a half, and the gaps between them.
    static constexpr int kHeight = 2 * kSpacing + 11 * kRowHeight / 2;

    // `quotes` fills an empty field from the live quote when editing starts.
    PriceWarningView(PriceWarningFormModel& model, const DataCache& quotes,
                     QWidget* parent = nullptr);
    ~PriceWarningView() override;

    NoSelectTextField* field(WarningField f) const;
    QPlainTextEdit* remarkView() const;
    // The remark becomes editable once the host has appeared.
    void setRemarkEditable(bool editable);
    // Ends the editing of every input (the fields normalise their numbers).
    void endEditing();
    // Shows the model's texts.
    void render();

    // Tells why a key typed into a price was refused (more decimals than the contract's).
    std::function<void(const std::string&)> tell;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Views;
    void beganEditing(WarningField f);
    void endedEditing(WarningField f);

    PriceWarningFormModel& model_;
    const DataCache& quotes_;
    std::unique_ptr<Views> views_;
};

}  // namespace conditions
}  // namespace fc
