#pragma once

// The first screen of a start: the launch picture with a one-line status while the app downloads
// and decrypts the broker list, picks a server line (and with it the server clock), reloads the
// reference tables, installs the drawer container as the root and asks for the trading calendar.
// It has no buttons: a failure leaves its text on screen and the user starts the app again.

#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch_model.h"
#include "base/result.h"
#include "base/signal.h"
#include "model/app_config.h"
#include "ui/screen.h"

class QLabel;

namespace fc {

class AppContext;

class HotLaunchScreen : public ui::Screen {
public:
    static constexpr std::string_view kTextInitializing = LaunchModel::kTextInitializing;
    static constexpr std::string_view kTextMatching = LaunchModel::kTextMatching;
    static constexpr std::string_view kTextInitFailed = LaunchModel::kTextInitFailed;
    static constexpr std::string_view kTextMatchFailed = LaunchModel::kTextMatchFailed;
    static constexpr int kMaxRetries = LaunchModel::kMaxRetries;

    explicit HotLaunchScreen(AppContext& context);
    ~HotLaunchScreen() override;

    std::string status() const;
    int reloadTimes() const { return model_.reloadTimes(); }
    bool hasLoadConfig() const { return model_.hasLoadConfig(); }
    QLabel* lblLoading() const { return lblLoading_; }
    QWidget* hud() const { return hud_; }

    // One retry of the download: nothing once a list was accepted or while the network is
    // unreachable; the failure text after the last retry.
    virtual void loadConfig();
    // Probes the configured servers in the list's order; the first with a readable time wins.
    virtual void matchLine();
    // Reloads the reference tables, then installs the root and asks for the calendar.
    virtual void initData();
    // The network monitor's change: a return of the network retries the download.
    void networkReachable();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showStatus();
    void startDownload();
    void handleConfigList(Result<std::vector<AppConfig>> list);
    void finishMatching();
    void didUpdateReferenceData(Result<void> result);

    AppContext& context_;
    QPointer<QLabel> iv_;
    QPointer<QWidget> hud_;
    QPointer<QLabel> lblLoading_;
    LaunchModel model_;
    Connection networkObservation_;
};

}  // namespace fc
