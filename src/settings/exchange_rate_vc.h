#pragma once

// The exchange rates screen ("汇率显示"): the currencies with their trading rates, three columns.
// It shows the rates the provider holds at once, asks the server for fresh ones, and redraws
// whenever the provider has new ones. The list scrolls when longer than the screen.

#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "model/exchange_rate.h"
#include "net/account_record_operations.h"
#include "shell/base_vc.h"

namespace fc {
class AppContext;
}

namespace fc::settings {

// A trading rate as shown: rounded half away from zero to at most 8 places, without trailing
// zeros; "--" for a text that is no number (an empty one too).
std::string rateText(const std::string& tradeExchangeRate);

class ExchangeRateVC : public BaseVC {
public:
    static constexpr const char* kTitle = "汇率显示";

    ExchangeRateVC(AppContext& context, std::shared_ptr<AccountRecordOperations> operations);
    ~ExchangeRateVC() override;

    // The rows shown: code, name and rate texts.
    std::vector<std::vector<std::string>> rows() const;
    QWidget* list() const;

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void updateRates();

    AppContext& context_;
    std::shared_ptr<AccountRecordOperations> operations_;
    std::vector<ExchangeRateModel> ds_;
    std::unique_ptr<Views> views_;
    Connection ratesChanged_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fc::settings
