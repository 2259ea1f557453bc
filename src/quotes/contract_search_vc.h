#pragma once

#include <QtCore/qabstractitemmodel.h>
#include <QtCore/qpointer.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qlistview.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qstyleditemdelegate.h>
#include <QtWidgets/qtoolbutton.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/signal.h"
#include "db/db.h"
#include "quotes/search_screen_model.h"
#include "ui/screen.h"
#include "ui/typing_target.h"

namespace fc {

class AppContext;

// The search bar: back button, the search field ("品种/代码/首字母") and the two filters "自选"
// and "主力", which light up while on.
class CustomNavBar : public QWidget {
public:
    explicit CustomNavBar(QWidget* parent = nullptr);

    std::function<void()> backAction;
    std::function<void(bool, bool)> filterAction;

    QLineEdit* searchTextField() const { return searchTextField_; }
    QPushButton* filter0Button() const { return filter0Button_; }
    QPushButton* filter1Button() const { return filter1Button_; }
    QToolButton* backButton() const { return backButton_; }
    bool applyFilter0() const { return applyFilter0_; }
    bool applyFilter1() const { return applyFilter1_; }

    void toggleFilter0();
    void toggleFilter1();

protected:
    // The filters' outlines take the theme's colour again when the appearance switches.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateFilterButton(QPushButton* button, bool on, const char* onColor);

    QPointer<QToolButton> backButton_;
    QPointer<QWidget> searchBox_;
    QPointer<QLineEdit> searchTextField_;
    QPointer<QPushButton> filter0Button_;
    QPointer<QPushButton> filter1Button_;
    QPointer<QWidget> bottomLine_;
    bool applyFilter0_ = false;
    bool applyFilter1_ = false;
};

// The rows of the search: the provider's filtered contracts.
class ContractSearchListModel : public QAbstractListModel {
public:
    explicit ContractSearchListModel(SearchScreenModel& search, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    std::shared_ptr<ContractSearchModel> rowAt(int row) const { return search_.rowAt(row); }
    void reload();
    void rowChanged(const std::shared_ptr<ContractSearchModel>& model);

private:
    SearchScreenModel& search_;
};

// Draws a search row: the name, the exchange's name at the right of the text part, a divider
// and the star ("i.star1" in the watchlist, "i.star0" otherwise) in the last 45 points.
class ContractSearchCell : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 44;
    static constexpr int starWidth = 45;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The result list: its bottom inset keeps the last rows clear of the safe area or, while it is
// up, the keyboard.
class SearchTableView : public QListView {
public:
    using QListView::QListView;
    void setBottomInset(int bottom);
    int bottomInset() const { return bottomInset_; }

private:
    int bottomInset_ = 0;
};

// Finds a contract by name, code or pinyin initials, with the filters "主力" (main contracts)
// and "自选" (watchlist). A tap on a row hands it to `pickCompletion` and closes the screen; a
// tap on a star adds the contract to the watchlist or removes it: the star changes only once
// the server accepted the change, and a refusal leaves it and shows why. The search itself is
// its SearchScreenModel.
class ContractSearchVC : public ui::Screen {
public:
    explicit ContractSearchVC(AppContext& context);

    std::function<void(const std::shared_ptr<ContractSearchModel>&)> pickCompletion;
    // Shows the login screen (a star tapped while logged out): by default a new login screen
    // presented on the centre stack.
    std::function<void()> presentLogin;
    // The query, the results and the watchlist operation.
    SearchScreenModel& search() const { return *search_; }

    CustomNavBar* navView() const { return navView_; }
    SearchTableView* tableView() const { return tableView_; }
    double safeBottom() const { return safeBottom_; }
    SearchDataProvidor& dataProvidor() { return search_->provider(); }
    ContractSearchListModel* listModel() const { return model_; }

    void searchTextDidChange();
    // A tap on the star of `row`.
    void toggleState(int row);
    void pick(int row);

    // Esc closes the search as its back button does.
    bool backKeyPressed() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void close();

    AppContext& context_;
    std::unique_ptr<SearchScreenModel> search_;
    QPointer<CustomNavBar> navView_;
    QPointer<SearchTableView> tableView_;
    double safeBottom_ = 0;
    bool laidOut_ = false;
    std::vector<Connection> observers_;
    QPointer<ContractSearchListModel> model_;
    QPointer<ui::TypingTarget> typing_;
};

}  // namespace fc
