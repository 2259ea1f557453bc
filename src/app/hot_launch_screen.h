#pragma once

// The first screen of a start: the launch picture with a one-line status while the app downloads
// and decrypts the broker list, picks a server line (and with it the server clock), reloads the
// reference tables, installs the drawer container as the root and asks for the trading calendar.
// It has no buttons: a failure leaves its text on screen and the user starts the app again.

#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/signal.h"
#include "model/app_config.h"
#include "net/http.h"
#include "ui/screen.h"

class QLabel;

namespace fc {

class HotLaunchScreen : public ui::Screen {
public:
    static constexpr std::string_view kTextInitializing = "正在初始化数据，请稍等...";
    static constexpr std::string_view kTextMatching = "正在匹配最优线路...";
    static constexpr std::string_view kTextInitFailed = "初始化失败，请检查网络";
    static constexpr std::string_view kTextMatchFailed = "线路匹配失败，请检查网络";
    // Retries of the configuration download after the first one.
    static constexpr int kMaxRetries = 3;

    HotLaunchScreen();
    ~HotLaunchScreen() override;

    std::string status() const;
    int reloadTimes() const { return reloadTimes_; }
    bool hasLoadConfig() const { return hasLoadConfig_; }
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

    using ConfigListCompletion = std::function<void(Result<std::vector<AppConfig>>)>;
    // Downloads and decodes the broker list: undoes Base64, decrypts with the pass phrase (when
    // there is one) and decodes the JSON list; the completion runs on the main loop.
    static void fetchConfigList(std::string url, HttpMethod method, Parameters parameters,
                                bool withToken, std::string passPhrase,
                                ConfigListCompletion completion);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setStatus(std::string_view text);
    void startDownload();
    void handleConfigList(Result<std::vector<AppConfig>> list);
    void finishMatching();
    void didUpdateReferenceData(Result<void> result);

    QPointer<QLabel> iv_;
    QPointer<QWidget> hud_;
    QPointer<QLabel> lblLoading_;
    int reloadTimes_ = 0;
    bool hasLoadConfig_ = false;
    Connection networkObservation_;
};

}  // namespace fc
