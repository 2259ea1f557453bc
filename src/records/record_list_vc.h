#pragma once

// The screens of the app's record lists, built the same way: one list of records over the width
// of the screen, refreshed from its provider whenever the provider announces a change and each
// time the list shows, a tapped record opening its menu of "删 除" and "修 改" below it. A list
// screen gives its model, its columns, the signals it refreshes on and how it refreshes; the two
// lists side by side on one screen are a `RecordTabsVC`.

#include <QtWidgets/qwidget.h>

#include <memory>
#include <string>
#include <vector>

#include "base/signal.h"
#include "records/record_columns.h"
#include "records/record_list_model.h"
#include "shell/multi_section_container_vc.h"
#include "ui/screen.h"

namespace fc {
class Liveness;
}

namespace fc::records {

class RecordTableView;

class RecordListVC : public ui::Screen {
public:
    ~RecordListVC() override;

    // The list view (tests tap its rows).
    QWidget* tableView() const;

protected:
    RecordListVC();

    // The list the screen shows and its columns; called once, before the view loads.
    void setList(RecordList& list, std::vector<ColumnSpec> columns);
    // Refreshes the rows on each of the signal's announcements.
    void refreshOn(Signal<>& changed);
    // Keeps a connection for the screen's lifetime.
    void keep(Connection connection);
    // The records came over the trade link that `liveness` follows: they have the outage look
    // while it is lost. `name` says what they are. Called before the view loads.
    void followTradeLink(Liveness& liveness, std::string name);

    // Gives the model the provider's records.
    virtual void refresh() = 0;
    // The list is about to show (it loaded or appeared): the moment to ask the server again.
    virtual void aboutToShow() {}

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    RecordList* list_ = nullptr;
    Liveness* liveness_ = nullptr;
    std::string figureName_;
    std::vector<ColumnSpec> columns_;
    RecordTableView* table_ = nullptr;
    std::vector<Connection> connections_;
};

// Two lists on one screen, the untriggered orders and behind the bar's history button the
// triggered ones, over a bar of notes. Back returns from the history to the untriggered orders,
// and from those off the stack.
class RecordTabsVC : public MultiSectionContainerVC {
public:
    ~RecordTabsVC() override;

    // 0 for the untriggered orders, 1 for the history.
    int currentSection() const { return currentSection_; }
    void showHistory();
    // Back: from the history to the untriggered orders, or off the stack.
    void handleBack();

protected:
    RecordTabsVC(std::string untriggeredTitle, std::string historyTitle);

    // The list of a section, made once.
    std::shared_ptr<ui::Screen> tab(int section);

    // Makes the list of a section.
    virtual std::shared_ptr<ui::Screen> makeTab(int section) = 0;
    // What the bar's right button does, and the bar's buttons once it is set up.
    virtual void rightTapped() = 0;
    virtual void setUpBarButtons() = 0;
    // Shows the bar's buttons over the untriggered orders, hides them over the history.
    virtual void showBarButtons(bool shown) = 0;
    // The notes under the lists and their height.
    struct Notes {
        QWidget* view = nullptr;
        int height = 0;
    };
    virtual Notes makeNotes() = 0;
    // Asks the server for the orders as the screen loads.
    virtual void queryRecords() = 0;

    void viewDidLoad() override;

private:
    std::string untriggeredTitle_;
    std::string historyTitle_;
    int currentSection_ = 0;
    std::shared_ptr<ui::Screen> tabs_[2];
};

}  // namespace fc::records
