/*
 * Gives Presenter's virtual methods bodies that do nothing, so code can call a presenter with no
 * screens behind it and a derived class overrides only what it can show.
 */
#include "net/presenter.h"

namespace fc {

void Presenter::toast(const std::string&, double) {}
void Presenter::imageToast(const std::string&, const std::string&) {}
void Presenter::hideAll() {}
bool Presenter::isLoadingShown(const std::string&) const {
    return false;
}
void Presenter::showLoading(const std::string&, const std::string&) {}
void Presenter::updateLoading(const std::string&, const std::string&) {}
void Presenter::hideLoading(const std::string&) {}
std::optional<AlertId> Presenter::presentAlert(const std::string&,
                                               const std::optional<std::string>&,
                                               std::vector<AlertAction>) {
    // No number means there is nothing to dismiss later; the actions are dropped and their
    // handlers never run.
    return std::nullopt;
}
void Presenter::dismissAlert(AlertId, bool) {}
void Presenter::showBanner(const RspUserMessage&) {}
void Presenter::playNoticeSound() {}
void Presenter::vibrate() {}

}  // namespace fc
