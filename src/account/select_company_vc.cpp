/*
 * Builds the broker picker: a title bar with back and search, a bar of two section buttons, and a
 * container holding the broker list of the marked section. Loading sets up the navigation, then
 * the content, which puts in the list of section 0 directly; later taps go through selectSection,
 * which switches lists, moves the line and repaints the buttons. Lists are made on request and
 * kept, so a section gets the same object at each visit. The indicator's place and the repaint on
 * a theme switch both depend on currentSection_.
 */
#include "account/select_company_vc.h"

#include <QtCore/qobject.h>
#include <QtGui/qevent.h>

#include "account/account_sizes.h"
#include "account/account_views.h"
#include "account/company_list_vc.h"
#include "account/search_company_vc.h"
#include "shell/base_nav_view.h"
#include "ui/appearance.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"

namespace fc {

namespace {

// Lays out the section bar: the two buttons side by side and the line under the marked one.
class SectionBar : public QWidget {
public:
    explicit SectionBar(QWidget* parent) : QWidget(parent) {}
    std::function<void()> onResize;
    // The marked button's fill is mixed from a theme colour: mixed again on a theme switch.
    std::function<void()> onAppearanceChange;

protected:
    bool event(QEvent* event) override {
        if (event->type() == ui::appearanceChangeEvent() && onAppearanceChange)
            onAppearanceChange();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (onResize) onResize();
    }
};

QPushButton* sectionButton(const char* title, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(title), parent);
    button->setFlat(true);
    ui::setTextColor(button, ui::DynamicColor::named("c.text.inverted"));
    return button;
}

}  // namespace

// Gives an invalid QColor when the named colour does not resolve. Otherwise the result is a fixed
// colour for the theme at the time of the call, so it has to be asked for again after a theme
// switch.
QColor SelectCompanyVC::selectedColor() {
    const auto indicator = ui::DynamicColor::named("c.indicator").resolve();
    if (!indicator) return {};
    ui::Color faded = *indicator;
    faded.alpha = 0.3;
    return ui::toQColor(faded.blend(ui::Color(1, 1, 1, 1), 0.3));
}

void SelectCompanyVC::viewDidLoad() {
    MultiSectionContainerVC::viewDidLoad();
    setupNav();
    setupUI();
}

void SelectCompanyVC::setupNav() {
    setupNavView("选择开户公司");
    TitleNavView* bar = navView();
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    // The bar's actions hold the screen weakly: a shared pointer stored in the screen's own bar
    // would keep the screen alive through itself.
    bar->backAction = [weak] {
        if (auto self = weak.lock()) self->dismiss(true);
    };
    QToolButton* search = navRightButton(*bar);
    search->setIconSize(QSize(22, 22));
    search->setIcon(QIcon(ui::templatePixmap("i.nav.search", search->iconSize(), Qt::white, 3.0)));
    search->setAccessibleName(QStringLiteral("i.nav.search"));
    search->show();
    setNavRightAction(*bar, [weak] {
        auto self = std::static_pointer_cast<SelectCompanyVC>(weak.lock());
        if (!self) return;
        auto searchVC = ui::Screen::make<SearchCompanyVC>(self->context_);
        searchVC->fromVC = self;
        self->present(searchVC, false);
    });
}

void SelectCompanyVC::setupUI() {
    // Has to come first, because the column below takes sectionView_, which this call sets.
    setupSectionBar();
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("containerView"));
    // The section bar under the title bar, the list of the marked section below it.
    auto column = ui::Column(contentView());
    column.add(sectionView_, {.height = sectionBarHeight});
    column.add(container, {.stretch = 1});
    setContainerView(container);
    viewControllerCreator = [this](int index) -> std::shared_ptr<ui::Screen> {
        return childForSection(index);
    };
    // No button has been tapped yet, so the first list goes in here; it matches the initial
    // currentSection_ of 0 and the button filled in setupSectionBar.
    auto first = childForSection(0);
    addChild(first);
    ui::followContainerSize(first->view(), container);
    first->view()->show();
    first->didMoveToParent(this);
}

void SelectCompanyVC::setupSectionBar() {
    auto* bar = new SectionBar(contentView());
    bar->setObjectName(QStringLiteral("sectionView"));
    sectionView_ = bar;
    ui::setBackground(bar, ui::DynamicColor::named("c.bg"));
    section0Button_ = sectionButton("实盘交易", bar);
    section1Button_ = sectionButton("模拟交易", bar);
    ui::setBackground(section0Button_, ui::DynamicColor(selectedColor()));
    indicatorLine_ = new QWidget(bar);
    indicatorLine_->setObjectName(QStringLiteral("indicatorLine"));
    ui::setBackground(indicatorLine_, ui::DynamicColor::named("c.indicator"));
    bar->onResize = [this] { placeIndicator(); };
    // The fill is a plain colour wrapped in a DynamicColor, so it does not follow the theme by
    // itself. Only the marked button is mixed again; the other has no fill.
    bar->onAppearanceChange = [this] {
        ui::setBackground(currentSection_ == 0 ? section0Button_ : section1Button_,
                          ui::DynamicColor(selectedColor()));
    };
    // With the bar as context object, Qt drops the connection when the bar is destroyed.
    QObject::connect(section0Button_, &QPushButton::clicked, bar, [this] { selectSection(0); });
    QObject::connect(section1Button_, &QPushButton::clicked, bar, [this] { selectSection(1); });
}

// Places buttons and line by hand, as the bar has no layout; runs on each resize and section
// change. The second button takes the odd pixel: at width 375 the buttons are 187 and 188 wide,
// and for section 1 the centre is 281, so the line runs from 188 to 375.
void SelectCompanyVC::placeIndicator() {
    if (!sectionView_) return;
    const int width = sectionView_->width();
    const int height = sectionView_->height();
    const int half = width / 2;
    section0Button_->setGeometry(0, 0, half, height);
    section1Button_->setGeometry(half, 0, width - half, height);
    // Centred under the half of the marked section.
    const int centre = currentSection_ == 0 ? width / 4 : width * 3 / 4;
    indicatorLine_->setGeometry(centre - half / 2, height - 2, half, 2);
    indicatorLine_->raise();
}

// The map lookup inserts an empty pointer on the first request, which is then filled. Index 1
// gives the simulated list, any other index a real one. The picker must already be owned by a
// shared_ptr, so this cannot be called from its constructor.
std::shared_ptr<CompanyListVC> SelectCompanyVC::childForSection(int index) {
    auto& child = children_[index];
    if (!child) {
        child = ui::Screen::make<CompanyListVC>(context_);
        child->isSimulate = index == 1;
        child->containerVC = std::static_pointer_cast<SelectCompanyVC>(shared_from_this());
    }
    return child;
}

void SelectCompanyVC::selectSection(int index) {
    // switchSection needs the old index, so currentSection_ changes only after it; placeIndicator
    // reads the new one and so comes later still.
    switchSection(currentSection_, index, false);
    currentSection_ = index;
    placeIndicator();
    ui::setBackground(index == 0 ? section0Button_ : section1Button_,
                      ui::DynamicColor(selectedColor()));
    ui::setBackground(index == 0 ? section1Button_ : section0Button_, std::nullopt);
}

}  // namespace fc
