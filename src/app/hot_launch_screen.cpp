#include "app/hot_launch_screen.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "base/base64.h"
#include "base/json_codec.h"
#include "base/notifications.h"
#include "db/db.h"
#include "log/log.h"
#include "login/saved_accounts.h"
#include "model/env.h"
#include "model/reference_tables.h"
#include "net/api.h"
#include "net/config_decryption.h"
#include "net/data_dispatcher.h"
#include "net/deployment_settings.h"
#include "net/launch_configuration.h"
#include "net/network_monitor.h"
#include "net/response.h"
#include "net/server_time_probe.h"
#include "net/service_links.h"
#include "platform/main_loop.h"
#include "store/contracts_data_provider.h"
#include "store/settings_tables.h"
#include "ui/dynamic_color.h"
#include "ui/named_assets.h"
#include "ui/named_image.h"
#include "ui/safe_area.h"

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
        const double scale = std::max(width() / picture.width(), height() / picture.height());
        const QSize drawn((picture * scale).toSize());
        const QPoint origin((width() - drawn.width()) / 2, (height() - drawn.height()) / 2);
        QPainter p(this);
        p.drawPixmap(origin, icon.pixmap(drawn, devicePixelRatioF()));
    }
};

}  // namespace

HotLaunchScreen::HotLaunchScreen() {
    networkObservation_ = platform::NotificationCenter::shared().addObserver(
        std::string(noti::kNetworkState),
        [this](const platform::Notification&) { networkReachable(); });
}

HotLaunchScreen::~HotLaunchScreen() = default;

std::string HotLaunchScreen::status() const {
    return lblLoading_ ? lblLoading_->text().toStdString() : std::string{};
}

void HotLaunchScreen::setStatus(std::string_view text) {
    if (!lblLoading_) return;
    lblLoading_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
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
    lblLoading_->setStyleSheet("color: white; background: transparent;");
    setStatus(kTextInitializing);

    // The hub exists before any socket connects; the tables before anything reads them.
    DataDispatcher::shared();
    std::vector<const db::TableSchema*> tables{&SavedAccounts::table()};
    for (const auto* table : referenceTables()) tables.push_back(table);
    for (const auto* table : settingsTables()) tables.push_back(table);
    DB::shared().createTables(tables);

    startDownload();
}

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
    fetchConfigList(DeploymentSettings::shared().configUrl(), HttpMethod::get, std::nullopt, false,
                    DeploymentSettings::shared().configPassPhrase(),
                    [weak](Result<std::vector<AppConfig>> list) {
                        auto self = std::static_pointer_cast<HotLaunchScreen>(weak.lock());
                        if (self) self->handleConfigList(std::move(list));
                    });
}

void HotLaunchScreen::fetchConfigList(std::string url, HttpMethod method, Parameters parameters,
                                      bool withToken, std::string passPhrase,
                                      ConfigListCompletion completion) {
    Http::requestByMethod(std::move(url), method, std::move(parameters), withToken,
                          [passPhrase = std::move(passPhrase),
                           completion = std::move(completion)](HttpResponse response) {
                              if (!response) {
                                  completion(response.error());
                                  return;
                              }
                              auto list = decodeConfigurationFile(response->body, passPhrase);
                              if (!list) {
                                  completion(list.error());
                                  return;
                              }
                              completion(acceptedConfigurations(std::move(*list)));
                          });
}

void HotLaunchScreen::handleConfigList(Result<std::vector<AppConfig>> list) {
    if (list && !list->empty()) {
        if (hasLoadConfig_) return;
        hasLoadConfig_ = true;
        Env::setConfigList(std::move(*list));
        matchLine();
        return;
    }
    loadConfig();
}

void HotLaunchScreen::loadConfig() {
    if (hasLoadConfig_) return;
    if (!NetworkMonitor::shared().isReachable()) return;
    if (reloadTimes_ >= kMaxRetries) {
        setStatus(kTextInitFailed);
        return;
    }
    ++reloadTimes_;
    startDownload();
}

void HotLaunchScreen::networkReachable() {
    const auto& monitor = NetworkMonitor::shared();
    if (!monitor.oldReachable() && monitor.isReachable()) loadConfig();
}

void HotLaunchScreen::matchLine() {
    setStatus(kTextMatching);
    std::weak_ptr<Screen> weak = weak_from_this();
    auto walk = []() -> boost::asio::awaitable<void> {
        for (const auto& config : Env::configList()) {
            Log::info("Test server: " + config.app.name + " " + config.app.restful);
            auto synced = co_await syncServerTime(config.app.restful + "/getServerTime");
            if (!synced) {
                Log::error(synced.error().description());
                continue;
            }
            if (*synced) {
                Env::setCurrentConfig(config);
                co_return;
            }
        }
    };
    boost::asio::co_spawn(
        platform::MainLoop::shared().context(), walk(), [weak](std::exception_ptr) {
            platform::MainLoop::shared().post([weak] {
                auto self = std::static_pointer_cast<HotLaunchScreen>(weak.lock());
                if (self) self->finishMatching();
            });
        });
}

void HotLaunchScreen::finishMatching() {
    if (Env::currentConfig()) {
        initData();
    } else {
        setStatus(kTextMatchFailed);
    }
}

void HotLaunchScreen::initData() {
    setStatus(kTextInitializing);
    std::weak_ptr<Screen> weak = weak_from_this();
    ContractsDataProvider::shared().updateAll({}, true, [weak](Result<void> result) {
        auto self = std::static_pointer_cast<HotLaunchScreen>(weak.lock());
        if (self) self->didUpdateReferenceData(std::move(result));
    });
}

void HotLaunchScreen::didUpdateReferenceData(Result<void> result) {
    if (!result) {
        setStatus(kTextInitFailed);
        return;
    }
    // Replaces this screen as the root; it may be gone after this line.
    sessionEvents().setupRootDrawer();
    Http::requestDataAPI(DataAPI::calendar, HttpMethod::get, std::nullopt, ParameterEncoding::url,
                         false, &storeCalendarAnswer);
}

}  // namespace fc
