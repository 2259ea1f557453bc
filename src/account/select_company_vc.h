#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>

#include <functional>
#include <map>
#include <memory>

#include "account/account_sizes.h"
#include "model/app_config.h"
#include "shell/multi_section_container_vc.h"

namespace fc {

class AppContext;

class CompanyListVC;

// The modal screen on which the user picks the broker to log in with: the real-trading and the
// simulated-trading brokers, one list per section, and a search over all of them. A choice goes
// to `selectCompletion`, then the picker closes; the back button closes it without a choice.
class SelectCompanyVC : public MultiSectionContainerVC {
public:
    static constexpr int sectionBarHeight = account_sizes::sectionBarHeight;

    explicit SelectCompanyVC(AppContext& context) : context_(context) {}

    // Set by the presenter; the lists and the search call it, the picker never does.
    std::function<void(const CompanyModel&)> selectCompletion;

    int currentSection() const { return currentSection_; }
    QWidget* sectionView() const { return sectionView_; }
    QPushButton* section0Button() const { return section0Button_; }
    QPushButton* section1Button() const { return section1Button_; }
    QWidget* indicatorLine() const { return indicatorLine_; }

    // The list of a section (0 real, 1 simulated), made on first request and kept.
    std::shared_ptr<CompanyListVC> childForSection(int index);
    // Shows the list of section `index` (0 or 1), moves the line under its button and marks it.
    virtual void selectSection(int index);

    // The background of the marked section button.
    static QColor selectedColor();

protected:
    void viewDidLoad() override;
    virtual void setupUI();
    virtual void setupSectionBar();
    virtual void setupNav();

private:
    void placeIndicator();

    int currentSection_ = 0;
    AppContext& context_;
    QPointer<QWidget> sectionView_;
    QPointer<QPushButton> section0Button_;
    QPointer<QPushButton> section1Button_;
    QPointer<QWidget> indicatorLine_;
    std::map<int, std::shared_ptr<CompanyListVC>> children_;
};

}  // namespace fc
