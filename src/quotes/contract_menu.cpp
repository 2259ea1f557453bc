/*
 * Shows a two-button menu across a window and reports which action was clicked. show() picks the
 * actions from the watchlist state, setTypes() puts their texts and icons on the buttons, and a
 * click looks up the action at the button's index in types_. The buttons are made once, in the
 * constructor, and are relabelled afterwards.
 */
#include "quotes/contract_menu.h"

#include "quotes/quote_sizes.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/key_answers.h"
#include "ui/named_color.h"
#include "ui/named_image.h"
#include "ui/text_metrics.h"

namespace fc {
namespace {

std::string_view imageOf(ContractMenuType type) {
    switch (type) {
        case ContractMenuType::deleteWatchlsit:
            return "i.star1";
        case ContractMenuType::addWatchlsit:
            return "i.star0";
        case ContractMenuType::order:
            return "i.nav.lightning";
    }
    return "";
}

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string_view rawValue(ContractMenuType type) {
    switch (type) {
        case ContractMenuType::deleteWatchlsit:
            return "删除自选";
        case ContractMenuType::addWatchlsit:
            return "加入自选";
        case ContractMenuType::order:
            return "下单";
    }
    return "";
}

std::optional<ContractMenuType> contractMenuType(std::string_view raw) {
    // Compares against rawValue(), so the texts are written in one place; an unknown text gives
    // nullopt.
    for (auto type : {ContractMenuType::deleteWatchlsit, ContractMenuType::addWatchlsit,
                      ContractMenuType::order})
        if (rawValue(type) == raw) return type;
    return std::nullopt;
}

ContractMenu::ContractMenu(QWidget* parent) : QWidget(parent) {
    setObjectName("contractMenu");
    ui::setBackground(this, ui::DynamicColor::named("c.bg.menu"));
    for (std::size_t i = 0; i < types_.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setFont(ui::qtFont(ui::Font::system(15)));
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
        ui::setTextColor(button, ui::DynamicColor::named("c.main"));
        ui::setBackground(button, ui::DynamicColor::named("c.menu"));
        // The action is looked up at click time, so a button follows later setTypes() calls. The
        // menu does not hide itself here; that is left to the delegate.
        QObject::connect(button, &QPushButton::clicked, this, [this, i] {
            if (delegate && i < types_.size()) delegate(types_[i]);
        });
        btns_.emplace_back(button);
    }
    setTypes(types_);
    hide();
    // A menu: Esc closes it as a tap beside it does; Enter chooses nothing.
    ui::answerKeys(this, {.enter = ui::ignoreKey, .escape = [this] {
                              if (dismissed) {
                                  dismissed();
                              } else {
                                  hide();
                              }
                          }});
}

void ContractMenu::setTypes(const std::vector<ContractMenuType>& types) {
    types_ = types;
    // Stops at the shorter of the two lists: setTypes() neither adds nor removes buttons.
    for (std::size_t i = 0; i < types.size() && i < btns_.size(); ++i) {
        btns_[i]->setText(qs(rawValue(types[i])));
        btns_[i]->setIcon(ui::namedImage(imageOf(types[i])));
    }
}

void ContractMenu::show(QWidget* window, bool inWatchlist, int top) {
    // Runs before the window check, so the actions change even when there is no window to show on.
    setTypes({inWatchlist ? ContractMenuType::deleteWatchlsit : ContractMenuType::addWatchlsit,
              ContractMenuType::order});
    if (!window) return;
    // setParent() hides a widget, so QWidget::show() has to come after it.
    if (parentWidget() != window) setParent(window);
    setGeometry(0, top, window->width(), quote_sizes::contractMenuHeight);
    QWidget::show();
    raise();
}

void ContractMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The second button takes the odd point: a width of 375 is split into 187 and 188.
    const int half = width() / 2;
    for (std::size_t i = 0; i < btns_.size(); ++i)
        btns_[i]->setGeometry(static_cast<int>(i) * half, 0, i == 0 ? half : width() - half,
                              height());
}

}  // namespace fc
