/*
 * Builds the about page: a centred logo, the app's name and version line, and one row that leads
 * to the risk notice. The constructor makes the notice's web screen, `viewDidLoad` lays out the
 * page and starts that screen loading, and a tap on the row reaches `openRiskWarning`, which
 * pushes it. The texts come from `AboutModel`, filled with values from the bundle.
 */
#include "settings/about_vc.h"

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>

#include "platform/bundle.h"
#include "settings/setting_rows.h"
#include "shell/app_context.h"
#include "shell/web_vc.h"
#include "ui/dynamic_color.h"
#include "ui/font.h"
#include "ui/layout_builder.h"
#include "ui/named_image.h"
#include "ui/navigation_controller.h"
#include "ui/safe_area.h"
#include "ui/text_metrics.h"

namespace fc::settings {

namespace {

constexpr int kLogoTop = 50;
constexpr int kLogoSide = 50;
constexpr int kNameGap = 12;
constexpr int kVersionGap = 5;
constexpr int kHeaderBottom = 60;
constexpr int kRowInset = 15;
constexpr int kRowVertical = 13;
constexpr int kArrowSide = 16;

}  // namespace

// The widgets belong to their Qt parents, so these pointers own nothing: each is null until
// `viewDidLoad` fills it and turns null again once its widget is destroyed.
struct AboutVC::Views {
    QPointer<QLabel> name;
    QPointer<QLabel> version;
    QPointer<QWidget> row;
};

AboutVC::AboutVC(AppContext& context)
    : context_(context),
      riskWarning_(ui::Screen::make<WebVC>(QUrl(qtext(AboutModel::kRiskPage)))),
      views_(std::make_unique<Views>()) {
    riskWarning_->title = std::string(AboutModel::kRiskWarning);
}

// Defined here, where `Views` is a complete type, as the `unique_ptr` needs to delete it.
AboutVC::~AboutVC() = default;

void AboutVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    ui::setBackground(view(), ui::DynamicColor::named("c.bg.table"));
    setupNavView(std::string(AboutModel::kTitle));

    auto* page = new QWidget;
    auto column = ui::Column(page);
    column.addSpacing(kLogoTop);
    auto* logo = new QLabel;
    // Qt divides a pixmap's pixels by its ratio: at scale 2, a picture of 100 pixels covers the 50
    // of `kLogoSide`. Without the ratio it would be drawn at twice the label's size and cut off.
    const qreal scale = view()->devicePixelRatioF();
    QPixmap picture = ui::namedPixmap("i.logo.about", QSize(kLogoSide, kLogoSide), scale);
    picture.setDevicePixelRatio(scale);
    logo->setPixmap(picture);
    column.add(logo, {.width = kLogoSide, .height = kLogoSide, .alignment = Qt::AlignHCenter});
    column.addSpacing(kNameGap);
    views_->name =
        new QLabel(qtext(AboutModel::displayName(platform::Bundle::info("CFBundleDisplayName"))));
    views_->name->setFont(ui::qtFont(ui::Font::system(16)));
    ui::setTextColor(views_->name, ui::DynamicColor::named("c.main"));
    column.add(views_->name, {.alignment = Qt::AlignHCenter});
    column.addSpacing(kVersionGap);
    // A missing or empty build number shows as "1", so the brackets are never empty.
    views_->version =
        new QLabel(qtext(AboutModel::versionText(platform::Bundle::info("CFBundleVersion"))));
    views_->version->setFont(ui::qtFont(ui::Font::system(14)));
    ui::setTextColor(views_->version, ui::DynamicColor::named("c.secondary"));
    column.add(views_->version, {.alignment = Qt::AlignHCenter});
    column.addSpacing(kHeaderBottom);

    auto* row = makeView<TapCell>();
    row->setBottomLine(false, ui::DynamicColor::named("c.separator"));
    auto* title = new QLabel(qtext(AboutModel::kRiskWarning));
    title->setFont(ui::qtFont(ui::Font::system(16)));
    ui::setTextColor(title, ui::DynamicColor::named("c.main"));
    auto* arrow = new QLabel;
    QPixmap arrowPicture = ui::namedPixmap("i.arrow.r", QSize(kArrowSide, kArrowSide), scale);
    arrowPicture.setDevicePixelRatio(scale);
    arrow->setPixmap(arrowPicture);
    auto line = ui::Row(row, {.margins = {kRowInset, kRowVertical, 10, kRowVertical}});
    line.add(title, {.stretch = 1});
    line.add(arrow);
    // The row's closure holds the screen weakly, so it can't keep the screen alive; `lock` holds
    // it for the length of the tap.
    std::weak_ptr<ui::Screen> weak = weak_from_this();
    row->onSelect = [weak] {
        if (auto s = std::static_pointer_cast<AboutVC>(weak.lock())) s->openRiskWarning();
    };
    column.add(row);
    views_->row = row;
    // Takes the spare height, so the content stays at the top of a tall screen.
    column.addStretch();
    page->setContentsMargins(0, 0, 0, static_cast<int>(ui::safeAreaInsets().bottom));
    makeScrolledList(contentView(), page, ui::DynamicColor::named("c.bg.table"));

    // The notice loads now, so it is ready when the row is tapped.
    (void)riskWarning_->view();
}

void AboutVC::openRiskWarning() {
    auto* nav = navigationController();
    if (!nav) return;
    // The same screen each time, its page loaded once.
    const auto& stack = nav->screens();
    // A second tap while the notice is already on the stack does nothing, so one screen is never
    // stacked twice.
    if (std::find(stack.begin(), stack.end(), riskWarning_) != stack.end()) return;
    nav->push(riskWarning_, true);
}

QLabel* AboutVC::nameLabel() const {
    return views_->name;
}
QLabel* AboutVC::versionLabel() const {
    return views_->version;
}
QWidget* AboutVC::riskWarningCell() const {
    return views_->row;
}

}  // namespace fc::settings
