#pragma once

// The models of the two screens that store a price warning, free of Qt: the add screen (a
// contract chosen on the screen, a new warning each time) and the edit dialog (one contract's
// warning, new or stored). Both run the form's checks against the contract's latest quote, write
// the limits, the remark and the user into the warning and hand it to the warning monitor.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/signal.h"
#include "conditions/price_warning_form_model.h"

namespace fc {

class AppContext;
class DataCache;
class DB;
class PriceWarningProvider;
struct ContractModel;
struct PriceWarningModel;

namespace conditions {

// What the two models reach.
struct PriceWarningServices {
    DB* db = nullptr;
    const DataCache* quotes = nullptr;
    PriceWarningProvider* monitor = nullptr;
    // The logged-in user's id; none while nobody is logged in.
    std::function<std::optional<std::string>()> userId;

    static PriceWarningServices of(AppContext& context);
};

class AddPriceWarningModel {
public:
    static constexpr std::string_view kTitle = "设置价格预警";

    explicit AddPriceWarningModel(PriceWarningServices services);

    PriceWarningFormModel& form() { return form_; }
    const std::shared_ptr<const ContractModel>& contract() const { return contract_; }
    // The chosen contract: the form follows its code and scale, its quotes are wanted. The
    // form's texts stay.
    void setContract(std::shared_ptr<const ContractModel> contract);

    // Checks the form against the contract's latest quote and stores a new warning. Nothing
    // without a login or a contract, and nothing more once a warning was stored.
    void confirm();

    // A contract's quotes are wanted (its code).
    Signal<const std::string&> quoteWanted;
    // A check failed or the quote is missing (the text to show).
    Signal<const std::string&> failed;
    // The warning was stored.
    Signal<const std::shared_ptr<PriceWarningModel>&> saved;

private:
    PriceWarningServices services_;
    PriceWarningFormModel form_;
    std::shared_ptr<const ContractModel> contract_;
    bool done_ = false;
};

class EditPriceWarningModel {
public:
    // The warning of `contract` the dialog edits: the monitor's first untriggered warning of its
    // code, else a new one for it.
    static std::shared_ptr<PriceWarningModel> warningOf(const ContractModel& contract,
                                                        const PriceWarningProvider& monitor);

    EditPriceWarningModel(std::shared_ptr<PriceWarningModel> warning,
                          PriceWarningServices services);

    const std::shared_ptr<PriceWarningModel>& warning() const { return warning_; }
    PriceWarningFormModel& form() { return form_; }
    // "设置价格预警 - 名称" for a warning never stored, "修改价格预警 - 名称" otherwise (without
    // " - 名称" when the name is empty).
    std::string title() const;

    // Checks the form against the latest quote of the warning's contract and stores the
    // warning; a failed check leaves it untouched. Nothing more once it was stored.
    void confirm();

    Signal<const std::string&> failed;
    Signal<> saved;

private:
    PriceWarningServices services_;
    std::shared_ptr<PriceWarningModel> warning_;
    std::shared_ptr<const ContractModel> contract_;
    PriceWarningFormModel form_;
    bool done_ = false;
};

}  // namespace conditions
}  // namespace fc
