#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace fc {

// The actions of the contract menu; the case names are spelled as the menu's callers know them.
enum class ContractMenuType { deleteWatchlsit, addWatchlsit, order };

// "删除自选", "加入自选", "下单".
std::string_view rawValue(ContractMenuType type);
std::optional<ContractMenuType> contractMenuType(std::string_view raw);

// The strip of two buttons under a long-pressed row of the quote list: add to or remove from the
// watchlist, and order. It only lays out its buttons and reports the tapped one (or Esc).
class ContractMenu : public QWidget {
public:
    explicit ContractMenu(QWidget* parent = nullptr);

    // Receives the chosen action; none: taps do nothing.
    std::function<void(ContractMenuType)> delegate;
    // Closes the menu with what it was shown for, when Esc closes it; none: it only hides.
    std::function<void()> dismissed;

    void setTypes(const std::vector<ContractMenuType>& types);
    // Shows the menu on `window`, its top edge at `top`, 44 points high, across the window.
    void show(QWidget* window, bool inWatchlist, int top);
    const std::vector<ContractMenuType>& btnTyeps() const { return types_; }
    const std::vector<QPointer<QPushButton>>& btns() const { return btns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<ContractMenuType> types_{ContractMenuType::addWatchlsit, ContractMenuType::order};
    std::vector<QPointer<QPushButton>> btns_;
};

}  // namespace fc
