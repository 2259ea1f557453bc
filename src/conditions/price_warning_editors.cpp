/*
 * Turns a filled form into a price warning held by the monitor. Both models give the form its
 * contract key and scale first; confirm then goes through user, quote and form checks in that
 * order and writes to a warning only after all have passed. The add model makes a new warning at
 * that point, while the edit model changes the shared object it was given. Results go out as
 * signals, and done_ makes a model store at most once.
 */
#include "conditions/price_warning_editors.h"

#include "model/contract_model.h"
#include "model/data_cache.h"
#include "shell/app_context.h"
#include "store/price_warning_model.h"
#include "store/price_warning_provider.h"

namespace fc::conditions {
namespace {

PriceScale warningScaleOf(const ContractModel& contract) {
    return PriceScale{contract.precisions, contract.tickSize};
}

// Replaces all four limits, so one cleared in the form arrives as 0 and wipes the value stored
// before.
void writeWarning(PriceWarningModel& warning, const WarningLimits& limits,
                  const std::string& remark, const std::string& userId) {
    warning.maxPrice = limits.maxPrice;
    warning.minPrice = limits.minPrice;
    warning.maxGain = limits.maxGain;
    warning.minGain = limits.minGain;
    warning.remark = remark;
    warning.userId = userId;
}

}  // namespace

PriceWarningServices PriceWarningServices::of(AppContext& context) {
    // The user id is looked up at each call, not copied here, so a login made while the screen is
    // open counts at confirm. The pointers and the lambda need the context to outlive the
    // services.
    return PriceWarningServices{&context.db(), &context.quoteCache(), &context.priceWarnings(),
                                [&context] { return context.loggedInUserId(); }};
}

// ---- The add screen

AddPriceWarningModel::AddPriceWarningModel(PriceWarningServices services)
    : services_(std::move(services)) {}

void AddPriceWarningModel::setContract(std::shared_ptr<const ContractModel> contract) {
    contract_ = std::move(contract);
    if (!contract_) return;
    form_.contractKey = contract_->contractCode;
    // The contract's own record by its code: a warning keeps no other key.
    auto record = ContractModel::findByCode(contract_->contractCode, *services_.db);
    // Without a record the scale is reset, so the previously chosen contract's decimals and tick
    // do not linger.
    form_.scale = record ? std::optional(warningScaleOf(*record)) : std::nullopt;
    quoteWanted.emit(contract_->contractCode);
}

void AddPriceWarningModel::confirm() {
    if (done_) return;
    const auto userId = services_.userId();
    if (!userId || !contract_) return;
    const RspQuote* quote = services_.quotes->quote(contract_->contractCode);
    if (!quote) return failed.emit(std::string(kNoQuote));
    const auto check = form_.check(*quote);
    if (check.message) return failed.emit(*check.message);
    auto warning = std::make_shared<PriceWarningModel>(PriceWarningModel::make(*contract_));
    writeWarning(*warning, check.limits, form_.remark(), *userId);
    // Set before the monitor and the listeners run, so a confirm called from one of them returns
    // at once.
    done_ = true;
    services_.monitor->add(warning);
    saved.emit(warning);
}

// ---- The edit dialog

std::shared_ptr<PriceWarningModel> EditPriceWarningModel::warningOf(
    const ContractModel& contract, const PriceWarningProvider& monitor) {
    // A match is the monitor's own object, not a copy, so confirming the dialog changes that entry
    // in place.
    for (const auto& w : monitor.priceWarnings()) {
        if (w && w->contractCode == contract.contractCode) return w;
    }
    return std::make_shared<PriceWarningModel>(PriceWarningModel::make(contract));
}

EditPriceWarningModel::EditPriceWarningModel(std::shared_ptr<PriceWarningModel> warning,
                                             PriceWarningServices services)
    : services_(std::move(services)), warning_(std::move(warning)) {
    form_.contractKey = warning_->contractCode;
    contract_ = ContractModel::findByCode(warning_->contractCode, *services_.db);
    if (contract_) form_.scale = warningScaleOf(*contract_);
    // The contract may be null when no record has the code; prices are then shown with up to 8
    // decimals.
    form_.fill(*warning_, contract_.get());
}

std::string EditPriceWarningModel::title() const {
    std::string title = warning_->updateTime == 0 ? "设置" : "修改";
    title += "价格预警";
    if (!warning_->contractName.empty()) title += " - " + warning_->contractName;
    return title;
}

void EditPriceWarningModel::confirm() {
    if (done_) return;
    const auto userId = services_.userId();
    if (!userId) return failed.emit(std::string(kLoginFirst));
    const RspQuote* quote = services_.quotes->quote(warning_->contractCode);
    if (!quote) return failed.emit(std::string(kNoQuote));
    const auto check = form_.check(*quote);
    if (check.message) return failed.emit(*check.message);
    writeWarning(*warning_, check.limits, form_.remark(), *userId);
    done_ = true;
    services_.monitor->add(warning_);
    saved.emit();
}

}  // namespace fc::conditions
