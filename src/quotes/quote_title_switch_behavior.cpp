/*
 * Lets one button step through a list of column values. refreshTitles() reads the list anew from
 * the fetcher and keeps the current value by type where it can, while switchAction() moves on by
 * one at a click; both update the button's text and tell the delegate when the type shown changes.
 * An edited list takes effect once refreshTitles() is called again.
 */
#include "quotes/quote_title_switch_behavior.h"

#include "store/pref.h"

namespace fc {

QuoteTitleSwitchBehavior::QuoteTitleSwitchBehavior(QPushButton* btn, Fetcher titleFetcher)
    : btn_(btn), titleFetcher_(std::move(titleFetcher)) {
    // The delegate is still null here, so the first value is not reported and has to be read
    // through currentTitle().
    refreshTitles();
    if (btn_) QObject::connect(btn_, &QPushButton::clicked, btn_, [this] { switchAction(); });
}

std::unique_ptr<QuoteTitleSwitchBehavior> QuoteTitleSwitchBehavior::column1(QPushButton* btn,
                                                                            Preferences prefs) {
    return std::make_unique<QuoteTitleSwitchBehavior>(
        btn, [prefs] { return prefs.quoteTitleSettings1(); });
}

std::unique_ptr<QuoteTitleSwitchBehavior> QuoteTitleSwitchBehavior::column2(QPushButton* btn,
                                                                            Preferences prefs) {
    return std::make_unique<QuoteTitleSwitchBehavior>(
        btn, [prefs] { return prefs.quoteTitleSettings2(); });
}

void QuoteTitleSwitchBehavior::refreshTitles() {
    titles_.clear();
    for (const auto& entry : titleFetcher_()) {
        // The first unused entry ends the list: used, unused, used offers one title.
        if (!entry.inUse) break;
        titles_.push_back(entry);
    }
    bool kept = false;
    if (currentTitle_) {
        for (std::size_t i = 0; i < titles_.size(); ++i) {
            // Matched by type, as the entry may have moved in the list; the delegate is not told,
            // since the type shown stays the same.
            if (titles_[i].type == currentTitle_->type) {
                currentTitle_ = titles_[i];
                currentIndex_ = i;
                kept = true;
                break;
            }
        }
    }
    if (kept) {
        updateButtonTitle();
    } else {
        auto old = currentTitle_;
        currentIndex_ = 0;
        currentTitle_ = titles_.empty() ? std::nullopt : std::optional(titles_.front());
        updateButtonTitle();
        // With A and B offered and B current, a new list of A and C falls back to A at index 0 and
        // is reported; a list that was empty and stays empty is not.
        bool changed = old.has_value() != currentTitle_.has_value() ||
                       (old && currentTitle_ && old->type != currentTitle_->type);
        if (changed && delegate) delegate->quoteTitleDidChange(*this, currentTitle_);
    }
    if (btn_) {
        if (auto* icon = btn_->findChild<QWidget*>("switchIcon"))
            icon->setHidden(titles_.size() < 2);
    }
}

void QuoteTitleSwitchBehavior::switchAction() {
    if (titles_.size() < 2) return;
    currentIndex_ = (currentIndex_ + 1) % titles_.size();
    currentTitle_ = titles_[currentIndex_];
    updateButtonTitle();
    if (delegate) delegate->quoteTitleDidChange(*this, currentTitle_);
}

void QuoteTitleSwitchBehavior::updateButtonTitle() {
    if (!btn_) return;
    btn_->setText(currentTitle_
                      ? QString::fromUtf8(title(currentTitle_->type).data(),
                                          static_cast<qsizetype>(title(currentTitle_->type).size()))
                      : QString());
}

}  // namespace fc
