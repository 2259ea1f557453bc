/*
 * Runs the app's start and end around one window and one context. The launch makes the window, the
 * context on it and the activity watcher on both, then sets the launch screen as root. Termination
 * saves state while these objects still exist, and the destructor takes them down in a set order.
 */
#include "app/app_delegate.h"

#include "app/app_activity_watcher.h"
#include "app/app_services.h"
#include "app/hot_launch_screen.h"
#include "log/log.h"
#include "net/network_monitor.h"
#include "net/trade_log.h"
#include "platform/user_defaults.h"
#include "shell/app_context.h"
#include "shell/theme.h"
#include "shell/utils.h"
#include "store/global.h"
#include "ui/dynamic_color.h"
#include "ui/hud.h"
#include "ui/named_assets.h"
#include "ui/window.h"

namespace fc {
namespace {
AppDelegate* gShared = nullptr;
}

AppDelegate::AppDelegate(ui::Size windowSize, DeploymentSettings& deployment)
    : windowSize_(windowSize), deployment_(deployment) {
    gShared = this;
}

AppDelegate::~AppDelegate() {
    // Clears the pointer only if it still means this delegate, since a later one may have replaced
    // it.
    if (gShared == this) gShared = nullptr;
    // The screens go before the services of the context they reach, and before the process's
    // static objects.
    if (context_) context_->shell().reset();
    if (window_) window_->setRootScreen(nullptr);
    ui::HUD::setWindow(nullptr);
    activity_.reset();  // closing the window is no trip to the background
    context_.reset();
    window_.reset();
}

AppDelegate* AppDelegate::shared() {
    return gShared;
}

bool AppDelegate::didFinishLaunching() {
    window_ = std::make_unique<ui::Window>(windowSize_);
    ui::setBackground(window_->widget(), ui::DynamicColor::named(ui::assets::cBg));
    window_->widget()->setWindowTitle(QString::fromUtf8("期货通"));
    ui::HUD::setWindow(window_->widget());
    context_ = makeAppContext(window_.get(), deployment_);
    window_->show();
    activity_ = std::make_unique<AppActivityWatcher>(window_->widget(), context_->events());

    Log::setupOnce();
    installAppServices(*context_);
    applyStoredTheme(context_->defaults(), context_->events());
    context_->network().startListening();
    window_->setRootScreen(ui::Screen::make<HotLaunchScreen>(*context_));
    return true;
}

void AppDelegate::willTerminate() {
    // Before a launch there is no context, and only the log is flushed. The preferences are
    // flushed last, after the chart settings are saved.
    if (context_) context_->charts().saveLineSettings();
    Log::flush();
    if (context_) context_->tradeLog().close();
    if (context_) context_->defaults().flush();
}

}  // namespace fc
