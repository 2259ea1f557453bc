#include "account/select_company_vc.h"

#include <QtCore/qobject.h>
#include <QtGui/qevent.h>

#include "account/account_views.h"
#include "account/company_list_vc.h"
#include "account/search_company_vc.h"
#include "shell/base_nav_view.h"
#include "ui/dynamic_color.h"
#include "ui/follow_size.h"
#include "ui/named_image.h"

namespace fc {

namespace {

// Lays out the section bar: the two buttons side by side and the line under the marked one.
class SectionBar : public QWidget {
public:
    explicit SectionBar(QWidget* parent) : QWidget(parent) {}
    std::function<void()> onResize;

protected:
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
        auto searchVC = ui::Screen::make<SearchCompanyVC>();
        searchVC->fromVC = self;
        self->present(searchVC, false);
    });
}

void SelectCompanyVC::setupUI() {
    setupSectionBar();
    auto* container = new QWidget(view());
    container->setObjectName(QStringLiteral("containerView"));
    const int top = navBarBottom() + sectionBarHeight;
    ui::followContainer(container, view(), [top](QSize size) {
        return QRect(0, top, size.width(), std::max(0, size.height() - top));
    });
    setContainerView(container);
    viewControllerCreator = [this](int index) -> std::shared_ptr<ui::Screen> {
        return childForSection(index);
    };
    auto first = childForSection(0);
    addChild(first);
    ui::followContainerSize(first->view(), container);
    first->view()->show();
    first->didMoveToParent(this);
}

void SelectCompanyVC::setupSectionBar() {
    auto* bar = new SectionBar(view());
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
    QObject::connect(section0Button_, &QPushButton::clicked, bar, [this] { selectSection(0); });
    QObject::connect(section1Button_, &QPushButton::clicked, bar, [this] { selectSection(1); });
    // Full width under the title bar, 44 high.
    struct Pin : QObject {
        Pin(QWidget* b, QWidget* root, int top) : QObject(b), bar(b), top(top) {
            root->installEventFilter(this);
            bar->setGeometry(0, top, root->width(), sectionBarHeight);
        }
        bool eventFilter(QObject* w, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                bar->setGeometry(0, top, static_cast<QWidget*>(w)->width(), sectionBarHeight);
            }
            return false;
        }
        QWidget* bar;
        int top;
    };
    new Pin(bar, view(), navBarBottom());
}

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

std::shared_ptr<CompanyListVC> SelectCompanyVC::childForSection(int index) {
    auto& child = children_[index];
    if (!child) {
        child = ui::Screen::make<CompanyListVC>();
        child->isSimulate = index == 1;
        child->containerVC = std::static_pointer_cast<SelectCompanyVC>(shared_from_this());
    }
    return child;
}

void SelectCompanyVC::selectSection(int index) {
    switchSection(currentSection_, index, false);
    currentSection_ = index;
    placeIndicator();
    ui::setBackground(index == 0 ? section0Button_ : section1Button_,
                      ui::DynamicColor(selectedColor()));
    ui::setBackground(index == 0 ? section1Button_ : section0Button_, std::nullopt);
}

}  // namespace fc
