/*
 * Watches live quotes against the user's price warnings and turns a reached limit into a stored
 * trigger and an alert. A quote lands in quotes_ and signals the throttle, whose action runs
 * checkAll; this hands each pending quote to check, which goes on to trigger and showAlert.
 * Changes to priceWarnings_ mark byCodeStale_, so that warningsOfCode rebuilds its index before
 * the next lookup. Instances have to come from create, which attaches the throttle action and the
 * login observation and gives the object the shared owner that subscribing needs.
 */
#include "store/price_warning_provider.h"

#include <algorithm>
#include <cmath>

#include "base/app_clock.h"
#include "base/app_events.h"
#include "intl/date_text.h"
#include "intl/number_text.h"
#include "log/log.h"
#include "model/env.h"
#include "net/service_links.h"
#include "store/pref.h"
#include "store/reminder_item_setting.h"

namespace fc {

namespace {

// floor(value) for a decimal.
Decimal floorOf(const Decimal& value) {
    // Rounding toward zero already equals the floor except for negative fractions, which need one
    // step down: -2.5 truncates to -2 and becomes -3, while -2 stays -2.
    Decimal truncated = value.rounded(0, RoundingMode::towardZero);
    if (value.isNegative() && truncated != value) truncated -= Decimal::fromInt(1);
    return truncated;
}

std::string priceText(double value, std::int64_t decimals) {
    // Clamped before use, so a negative number of decimals prints a whole number and a huge one
    // stops at kMaxFractionDigits.
    const auto places = static_cast<int>(std::clamp<std::int64_t>(decimals, 0, kMaxFractionDigits));
    return formatNumber(Decimal::fromDouble(value).rounded(places), places, places);
}

std::string gainText(double value) {
    // The value is taken as a percentage already and not scaled: 1.5 reads 1.50%.
    return formatNumber(Decimal::fromDouble(value).rounded(2), 2, 2) + "%";
}

}  // namespace

std::optional<PriceWarningProvider::UpdateType> PriceWarningProvider::updateTypeFromRaw(int raw) {
    // The bounds mirror the enumerators 0 to 4; a new one needs the upper bound raised with it.
    if (raw < 0 || raw > 4) return std::nullopt;
    return static_cast<UpdateType>(raw);
}

std::shared_ptr<PriceWarningProvider> PriceWarningProvider::create(
    DataDispatcher& hub, DB& db, AppEvents& events, platform::UserDefaults& defaults) {
    auto provider = std::make_shared<PriceWarningProvider>(hub, db, defaults);
    // The provider owns both the throttle and the connection, so a strong pointer in their
    // callbacks would form a cycle and keep it alive forever.
    std::weak_ptr<PriceWarningProvider> weak = provider;
    provider->throttle_.setAction([weak] {
        if (auto self = weak.lock()) self->checkAll();
    });
    provider->loginObservation_ = events.loginState.connect([weak] {
        if (auto self = weak.lock()) self->reload();
    });
    // Loads the list for a user who is already logged in. It can't move into the constructor,
    // because shared_from_this works only once a shared_ptr owns the object.
    provider->reload();
    return provider;
}

PriceWarningProvider::PriceWarningProvider(DataDispatcher& hub, DB& db,
                                           platform::UserDefaults& defaults)
    : hub_(hub), db_(db), defaults_(defaults) {}

double PriceWarningProvider::roundedToTick(double limit, double tickSize) {
    if (tickSize == 0) return limit;
    const Decimal tick = Decimal::fromDouble(tickSize);
    static const Decimal half = *Decimal::parse("0.5");
    // Adding half a step before the floor rounds to the nearest tick. Limit 10.13 with tick 0.05
    // gives 202.6 steps, 203.1 after the half, floor 203, so 10.15. An exact half goes toward the
    // larger value, for negative limits too.
    const Decimal steps = floorOf(Decimal::fromDouble(limit) / tick + half);
    return (steps * tick).toDouble();
}

void PriceWarningProvider::reload() {
    byCodeStale_ = true;
    priceWarnings_.clear();
    const auto user = Env::userInfo();
    // A user without a token counts as logged out.
    if (!user || user->token.empty()) {
        reset();
        return;
    }
    priceWarnings_ = PriceWarningModel::listForUser(false, db_);
    // The old subscriptions go first, so codes that have left the list stop delivering. Quotes
    // still pending are kept and checked against the new list.
    hub_.unsubscribe(weak_from_this());
    std::vector<std::string> codes;
    for (const auto& w : priceWarnings_) codes.push_back(w->contractCode);
    subscribe(codes);
}

void PriceWarningProvider::reset() {
    byCodeStale_ = true;
    priceWarnings_.clear();
    quotes_.clear();
    throttle_.reset();
    hub_.unsubscribe(weak_from_this());
}

void PriceWarningProvider::subscribe(const std::vector<std::string>& codes) {
    if (!codes.empty()) hub_.subscribe(shared_from_this(), codes, false);
}

void PriceWarningProvider::unsubscribe(const std::string& code) {
    hub_.unsubscribe(weak_from_this(), std::vector<std::string>{code});
}

std::shared_ptr<PriceWarningModel> PriceWarningProvider::find(const std::string& id) const {
    for (const auto& w : priceWarnings_) {
        if (w->id == id) return w;
    }
    return nullptr;
}

bool PriceWarningProvider::hasCode(const std::string& code) const {
    return std::any_of(priceWarnings_.begin(), priceWarnings_.end(),
                       [&](const auto& w) { return w->contractCode == code; });
}

void PriceWarningProvider::post(UpdateType type,
                                const std::shared_ptr<PriceWarningModel>& warning) {
    updated.emit(type, warning);
}

void PriceWarningProvider::add(const std::shared_ptr<PriceWarningModel>& warning) {
    byCodeStale_ = true;
    if (!warning || warning->id.empty()) return;
    subscribe({warning->contractCode});
    (void)PriceWarningModel::save(*warning, db_);
    auto it = std::find_if(priceWarnings_.begin(), priceWarnings_.end(),
                           [&](const auto& w) { return w->id == warning->id; });
    // A known id keeps its place in the list, but the slot now points to the object passed in,
    // which may differ from the one held before.
    if (it != priceWarnings_.end()) {
        *it = warning;
        post(UpdateType::modify, warning);
    } else {
        priceWarnings_.push_back(warning);
        post(UpdateType::add, warning);
    }
}

void PriceWarningProvider::remove(const std::shared_ptr<PriceWarningModel>& warning) {
    byCodeStale_ = true;
    if (!warning) return;
    auto it = std::find_if(priceWarnings_.begin(), priceWarnings_.end(),
                           [&](const auto& w) { return w->id == warning->id; });
    if (it != priceWarnings_.end()) {
        priceWarnings_.erase(it);
        // Warnings on the same contract share its subscription, so it ends only with the last of
        // them. The test has to follow the erase, or the removed warning would count itself.
        if (!hasCode(warning->contractCode)) unsubscribe(warning->contractCode);
    }
    // Runs even when the warning isn't in the list, so one that has already fired can be deleted
    // here as well.
    PriceWarningModel::remove(warning->id, db_);
    post(UpdateType::remove, warning);
}

void PriceWarningProvider::saveLineWarning(const std::optional<std::string>& id,
                                           const std::optional<RspQuote>& quote,
                                           std::optional<double> price,
                                           std::optional<bool> lowerSide,
                                           const std::optional<std::string>& contractName,
                                           double tickSize) {
    if (!quote) return;
    const double p = price.value_or(0);
    // An id that isn't in the list falls through, and the line becomes a new warning with a new
    // id.
    if (id && !id->empty()) {
        if (auto existing = find(*id)) {
            // The side follows from the last price, not from where the line stood before. A lower
            // limit of 95 dragged to 105 while the last price is 100 sets maxPrice to 105 and
            // clears minPrice; without the clearing, the old limit would stay active beside the
            // new one.
            if (quote->lp <= p) {
                existing->maxPrice = p;
                if (lowerSide == true) existing->minPrice = 0;
            } else {
                existing->minPrice = p;
                if (lowerSide == false) existing->maxPrice = 0;
            }
            add(existing);
            return;
        }
    }
    // A fresh id and creation time come with the new record.
    auto warning = std::make_shared<PriceWarningModel>(PriceWarningModel::make());
    warning->contractCode = quote->cd;
    warning->tickSize = tickSize;
    warning->contractName = contractName.value_or("");
    const auto user = Env::userInfo();
    warning->userId = user ? user->userId : std::string();
    if (quote->lp <= p) {
        warning->maxPrice = p;
    } else {
        warning->minPrice = p;
    }
    add(warning);
}

void PriceWarningProvider::removeLineWarning(const std::optional<std::string>& id,
                                             std::optional<bool> lowerSide) {
    if (!lowerSide || !id) return;
    auto warning = find(*id);
    if (!warning) return;
    if (*lowerSide) {
        warning->minPrice = 0;
    } else {
        warning->maxPrice = 0;
        // Has to return here, since the test below doesn't look at minPrice: with limits 105 and
        // 95, removing the upper line must keep the record for 95.
        if (warning->minPrice != 0) {
            add(warning);
            return;
        }
    }
    if (warning->maxPrice == 0 && warning->maxGain == 0 && warning->minGain == 0) {
        remove(warning);
    } else {
        add(warning);
    }
}

const std::vector<std::shared_ptr<PriceWarningModel>>& PriceWarningProvider::warningsOfCode(
    const std::string& code) {
    // Screens may change a warning's code in place before storing it again, so the index is
    // rebuilt whenever the list changes.
    if (byCodeStale_) {
        byCode_.clear();
        for (const auto& w : priceWarnings_) byCode_[w->contractCode].push_back(w);
        byCodeStale_ = false;
    }
    // Gives unknown codes something to refer to without adding an entry to the index. A returned
    // reference into the index lasts only until the next rebuild, so copy the list before changing
    // warnings.
    static const std::vector<std::shared_ptr<PriceWarningModel>> none;
    auto it = byCode_.find(code);
    return it == byCode_.end() ? none : it->second;
}

double PriceWarningProvider::roundedLimit(double limit, double tickSize) {
    if (limit == 0 || tickSize == 0) return limit;
    // Caps the memory used by the cache; dropping it costs only recalculation.
    if (roundedLimits_.size() > 100000) roundedLimits_.clear();
    auto [it, added] = roundedLimits_.try_emplace({limit, tickSize}, 0.0);
    if (added) it->second = roundedToTick(limit, tickSize);
    return it->second;
}

void PriceWarningProvider::didReceiveQuote(const RspQuote& quote) {
    quotes_[quote.cd] = quote;
    throttle_.signal();
}

void PriceWarningProvider::checkAll() {
    // A copy, because check erases from quotes_ and would otherwise invalidate the loop and the
    // quote it was given.
    const auto snapshot = quotes_;
    for (const auto& [code, quote] : snapshot) check(quote);
}

void PriceWarningProvider::check(const RspQuote& quote) {
    // Taken off the pending set before any early return, so a quote is checked once whatever the
    // outcome.
    quotes_.erase(quote.cd);
    // A quote without a last price says nothing about the limits.
    if (quote.lp == 0 || std::isnan(quote.lp)) return;
    // A copy: triggering changes the list.
    const auto ofCode = warningsOfCode(quote.cd);
    if (ofCode.empty()) return;

    std::vector<std::shared_ptr<PriceWarningModel>> fired;
    for (const auto& w : ofCode) {
        const double maxLimit = roundedLimit(w->maxPrice, w->tickSize);
        const double minLimit = roundedLimit(w->minPrice, w->tickSize);
        std::string reason;
        // A limit of 0 means unset, and reaching a limit exactly is enough to fire. Prices compare
        // with the tick-rounded limit: maxPrice 10.13 with tick 0.05 fires from 10.15. The first
        // match wins, so a warning gets one reason even if several limits are reached.
        if (w->maxPrice != 0 && maxLimit <= quote.lp) {
            reason = "最新价达到价格上限:" + priceText(maxLimit, quote.py);
        } else if (w->minPrice != 0 && quote.lp <= minLimit) {
            reason = "最新价达到价格下限:" + priceText(minLimit, quote.py);
        } else if (w->maxGain != 0 && quote.crt >= w->maxGain) {
            reason = "涨幅达到涨幅上限:" + gainText(w->maxGain);
        } else if (w->minGain != 0 && quote.crt <= w->minGain) {
            reason = "涨幅达到涨幅下限:" + gainText(w->minGain);
        } else {
            continue;
        }
        trigger(w, std::move(reason));
        fired.push_back(w);
    }
    if (fired.empty()) return;
    std::string text;
    for (const auto& w : fired) {
        if (!text.empty()) text += '\n';
        text += w->contractName + w->triggerReason;
    }
    showAlert(text);
}

void PriceWarningProvider::trigger(const std::shared_ptr<PriceWarningModel>& warning,
                                   std::string reason) {
    byCodeStale_ = true;
    // Marked before saving, so the stored row counts as fired and the next reload, which asks for
    // untriggered warnings, doesn't bring it back.
    warning->isTrigger = true;
    warning->triggerTime = secondsSince1970(appNow());
    warning->triggerReason = std::move(reason);
    (void)PriceWarningModel::save(*warning, db_);
    auto it = std::find_if(priceWarnings_.begin(), priceWarnings_.end(),
                           [&](const auto& w) { return w->id == warning->id; });
    if (it != priceWarnings_.end()) priceWarnings_.erase(it);
    if (!hasCode(warning->contractCode)) unsubscribe(warning->contractCode);
    post(UpdateType::trigger, warning);
    Log::info("触发价格预警：" + warning->contractName + ", " + warning->triggerReason);
}

void PriceWarningProvider::showAlert(const std::string& text) {
    auto& screen = presenter();
    const auto reminder =
        reminderAnnouncement(ReminderType::priceTrigger, Pref::reminderSettings(defaults_));
    if (reminder.sound) screen.playNoticeSound();
    if (reminder.vibration) screen.vibrate();
    // An unanswered alert is replaced rather than stacked, and its text is carried over: if B
    // fires while A is still showing, the new alert lists A and then B.
    if (alert_) {
        screen.dismissAlert(*alert_, false);
        alert_.reset();
    }
    if (alertMessage_.empty()) {
        alertMessage_ = text;
    } else {
        alertMessage_ += '\n';
        alertMessage_ += text;
    }
    std::weak_ptr<PriceWarningProvider> weak = weak_from_this();
    alert_ = screen.presentAlert("价格预警触发", alertMessage_,
                                 {AlertAction{"确定", [weak] {
                                                  if (auto self = weak.lock()) self->confirmAlert();
                                              }}});
}

void PriceWarningProvider::confirmAlert() {
    // Answering starts the text afresh, so the next alert shows only warnings fired after this
    // point.
    alertMessage_.clear();
    if (alert_) {
        presenter().dismissAlert(*alert_, true);
        alert_.reset();
    }
}

}  // namespace fc
