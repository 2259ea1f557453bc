#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qpushbutton.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "store/quote_title_setting.h"

namespace fc {

class Preferences;

class QuoteTitleSwitchBehavior;

// Told when a switchable column changes what it shows.
class QuoteTitleSwitchBehaviorDelegate {
public:
    virtual ~QuoteTitleSwitchBehaviorDelegate() = default;
    virtual void quoteTitleDidChange(QuoteTitleSwitchBehavior& behavior,
                                     const std::optional<QuoteTitleSetting>& title) = 0;
};

// Binds one header button to a preference list of column values: the leading run of in-use
// entries is offered, each tap moves to the next one (wrapping), the button shows the current
// one's title and its switch icon (the child named "switchIcon") only when there is a choice.
// A list whose first entry is not in use offers nothing: the column has no current value, the
// button no title, and the column's cells show "--".
class QuoteTitleSwitchBehavior {
public:
    using Fetcher = std::function<std::vector<QuoteTitleSetting>()>;

    QuoteTitleSwitchBehavior(QPushButton* btn, Fetcher titleFetcher);
    // The behaviours of the third and fourth columns, on their stored preference lists.
    static std::unique_ptr<QuoteTitleSwitchBehavior> column1(QPushButton* btn, Preferences prefs);
    static std::unique_ptr<QuoteTitleSwitchBehavior> column2(QPushButton* btn, Preferences prefs);

    QuoteTitleSwitchBehaviorDelegate* delegate = nullptr;  // the screen, which owns this

    void refreshTitles();
    void switchAction();
    void updateButtonTitle();

    const std::vector<QuoteTitleSetting>& titles() const { return titles_; }
    const std::optional<QuoteTitleSetting>& currentTitle() const { return currentTitle_; }
    std::size_t currentIndex() const { return currentIndex_; }
    // The column type shown; `name` (cells "--") when nothing is offered.
    QuoteTitleType currentType() const {
        return currentTitle_ ? currentTitle_->type : QuoteTitleType::name;
    }

private:
    QPointer<QPushButton> btn_;
    std::vector<QuoteTitleSetting> titles_;
    std::optional<QuoteTitleSetting> currentTitle_;
    std::size_t currentIndex_ = 0;
    Fetcher titleFetcher_;
};

}  // namespace fc
