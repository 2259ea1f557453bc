/*
 * Shows the launch picture with a status label and works through the start-up: download the
 * configuration list, probe its servers in turn, load the reference data, then hand the window to
 * the root drawer. Each asynchronous step ends in a callback that leads to the next, and model_
 * decides whether to go on, ignore or retry and supplies the status text. The callbacks hold the
 * screen weakly and do nothing once it is gone.
 */
#include "app/hot_launch_screen.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "base/app_events.h"
#include "db/db.h"
#include "log/log.h"
#include "login/saved_accounts.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "net/data_dispatcher.h"
#include "net/deployment_settings.h"
#include "net/launch_operations.h"
#include "net/network_monitor.h"
#include "net/server_time_probe.h"
#include "net/service_links.h"
#include "platform/main_loop.h"
#include "shell/app_context.h"
#include "store/contracts_data_provider.h"
#include "store/settings_tables.h"
#include "ui/dynamic_color.h"
#include "ui/named_assets.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"
#include "ui/while_alive.h"

namespace fc {
namespace {

// The launch picture, filling the view without distortion (what does not fit is cut off).
class LaunchPicture : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        const QIcon icon = ui::namedImage(ui::assets::imageLaunch);
        if (icon.isNull()) return;
        const QSizeF picture(390, 844);
        // The larger ratio makes the picture cover both sides. In a 780 x 844 view the ratios are
        // 2 and 1, so it is drawn at 780 x 1688 from y = -422, and 422 pixels are cut off at the
        // top and at the bottom.
        const double scale = std::max(width() / picture.width(), height() / picture.height());
        const QSize drawn((picture * scale).toSize());
        const QPoint origin((width() - drawn.width()) / 2, (height() - drawn.height()) / 2);
        QPainter p(this);
        p.drawPixmap(origin, icon.pixmap(drawn, devicePixelRatioF()));
    }
};

}  // namespace

HotLaunchScreen::HotLaunchScreen(AppContext& context) : context_(context) {
    // Listening starts before the view exists, so a network change can reach showStatus while
    // there is no label; it then returns without doing anything.
    networkObservation_ = ui::connectWhileAlive(*this, context_.events().networkState,
                                                [this] { networkReachable(); });
}

HotLaunchScreen::~HotLaunchScreen() = default;

std::string HotLaunchScreen::status() const {
    return lblLoading_ ? lblLoading_->text().toStdString() : std::string{};
}

void HotLaunchScreen::showStatus() {
    if (!lblLoading_) return;
    lblLoading_->setText(QString::fromStdString(model_.status()));
    // The box is sized from its text, so each new text needs a new layout.
    viewDidLayoutSubviews();
}

void HotLaunchScreen::viewDidLoad() {
    QWidget* root = view();
    ui::setBackground(root, ui::DynamicColor::named(ui::assets::cBg));
    iv_ = new LaunchPicture(root);
    iv_->setObjectName("iv");
    hud_ = new QWidget(root);
    hud_->setObjectName("hud");
    hud_->setAttribute(Qt::WA_StyledBackground);
    hud_->setStyleSheet("#hud { background: rgba(0, 0, 0, 128); border-radius: 5px; }");
    lblLoading_ = new QLabel(hud_);
    lblLoading_->setObjectName("lblLoading");
    QFont font = lblLoading_->font();
    font.setPixelSize(18);
    font.setWeight(QFont::Normal);
    lblLoading_->setFont(font);
    ui::setTextColor(lblLoading_, QColor(Qt::white));
    showStatus();

    // The hub exists before any socket connects; the tables before anything reads them.
    (void)context_.hub();
    std::vector<const db::TableSchema*> tables{&SavedAccounts::table()};
    for (const auto* table : referenceTables()) tables.push_back(table);
    for (const auto* table : settingsTables()) tables.push_back(table);
    context_.db().createTables(tables);

    startDownload();
}

// Centres the status box near the bottom edge, at least 20 above it or by the safe area if that is
// larger. With a 100 x 22 text in a 390 x 844 view and a bottom inset of 34, the box is 140 x 38
// at (125, 772), the text inset by 20 and 8.
void HotLaunchScreen::viewDidLayoutSubviews() {
    if (!iv_ || !hud_ || !lblLoading_) return;
    QWidget* root = view();
    iv_->setGeometry(root->rect());
    lblLoading_->adjustSize();
    const QSize text = lblLoading_->sizeHint();
    const int boxWidth = text.width() + 40;
    const int boxHeight = text.height() + 16;
    const int bottomGap = std::max(20, static_cast<int>(ui::safeAreaInsets().bottom));
    hud_->setGeometry((root->width() - boxWidth) / 2, root->height() - bottomGap - boxHeight,
                      boxWidth, boxHeight);
    lblLoading_->setGeometry(20, 8, text.width(), text.height());
    hud_->raise();
}

void HotLaunchScreen::startDownload() {
    std::weak_ptr<Screen> weak = weak_from_this();
    fetchConfigList(context_.deployment().configUrl(), context_.deployment().configPassPhrase(),
                    [weak](Result<std::vector<AppConfig>> list) {
                        auto self = std::static_pointer_cast<HotLaunchScreen>(weak.lock());
                        if (self) self->handleConfigList(std::move(list));
                    });
}

void HotLaunchScreen::handleConfigList(Result<std::vector<AppConfig>> list) {
    // An empty list counts as a failed download. The first branch dereferences the list, so it
    // depends on the model answering `use` only when told that a list came.
    switch (model_.listArrived(list && !list->empty())) {
        case LaunchModel::ListUse::use:
            context_.env().setConfigList(std::move(*list));
            matchLine();
            break;
        case LaunchModel::ListUse::ignore:
            break;
        case LaunchModel::ListUse::retry:
            loadConfig();
            break;
    }
}

// Reached after a failed download and when the network returns. The model gets the current
// reachability and decides on another download; the status is refreshed either way.
void HotLaunchScreen::loadConfig() {
    const bool again = model_.retry(context_.network().isReachable());
    showStatus();
    if (again) startDownload();
}

void HotLaunchScreen::networkReachable() {
    const auto& monitor = context_.network();
    if (LaunchModel::networkReturned(monitor.oldReachable(), monitor.isReachable())) loadConfig();
}

void HotLaunchScreen::matchLine() {
    model_.startMatching();
    showStatus();
    std::weak_ptr<Screen> weak = weak_from_this();
    // Environment comes as a parameter, not a capture: captures live in the lambda object, which
    // is gone when matchLine returns, while parameters are kept in the coroutine's frame.
    auto walk = [](EnvState& env) -> boost::asio::awaitable<void> {
        for (const auto& config : env.configList()) {
            Log::info("Test server: " + config.app.name + " " + config.app.restful);
            auto synced = co_await syncServerTime(config.app.restful + "/getServerTime");
            if (!synced) {
                Log::error(synced.error().description());
                continue;
            }
            // The first server whose probe yields true wins and ends the walk. A failed probe is
            // logged and skipped, a false one skipped silently; if none wins, the current
            // configuration is left as it was.
            if (*synced) {
                env.setCurrentConfig(config);
                co_return;
            }
        }
    };
    auto& loop = context_.loop();
    // The exception is not examined: however the walk ends, finishMatching judges by whether a
    // current configuration is set. It is posted, so it runs as a loop task of its own.
    boost::asio::co_spawn(loop.context(), walk(context_.env()), [weak, &loop](std::exception_ptr) {
        loop.post([weak] {
            auto self = std::static_pointer_cast<HotLaunchScreen>(weak.lock());
            if (self) self->finishMatching();
        });
    });
}

void HotLaunchScreen::finishMatching() {
    if (model_.matchingEnded(context_.env().currentConfig().has_value())) {
        initData();
    } else {
        showStatus();
    }
}

void HotLaunchScreen::initData() {
    model_.startInitializing();
    showStatus();
    std::weak_ptr<Screen> weak = weak_from_this();
    context_.contracts().updateAll({}, true, [weak](Result<void> result) {
        auto self = std::static_pointer_cast<HotLaunchScreen>(weak.lock());
        if (self) self->didUpdateReferenceData(std::move(result));
    });
}

void HotLaunchScreen::didUpdateReferenceData(Result<void> result) {
    // On failure this screen stays up with the model's status. The way back in is
    // networkReachable, which starts over from the download if the model allows a retry.
    if (!model_.referenceDataLoaded(result.has_value())) {
        showStatus();
        return;
    }
    // Replaces this screen as the root; it may be gone after this line.
    context_.session().setupRootDrawer();
    requestTradingCalendar();
}

}  // namespace fc
