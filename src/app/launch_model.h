#pragma once

// The launch screen's model, free of Qt: the one-line status it shows and the decisions of the
// start (which downloaded broker list to take, when to download again, when a step failed).
// The screen runs the steps (net/launch_operations.h, the server probe, the reference tables) and
// tells the model how each ended.

#include <string>
#include <string_view>

namespace fc {

class LaunchModel {
public:
    static constexpr std::string_view kTextInitializing = "正在初始化数据，请稍等...";
    static constexpr std::string_view kTextMatching = "正在匹配最优线路...";
    static constexpr std::string_view kTextInitFailed = "初始化失败，请检查网络";
    static constexpr std::string_view kTextMatchFailed = "线路匹配失败，请检查网络";
    // Retries of the configuration download after the first one.
    static constexpr int kMaxRetries = 3;

    const std::string& status() const { return status_; }
    int reloadTimes() const { return reloadTimes_; }
    bool hasLoadConfig() const { return hasLoadConfig_; }

    // A download ended. A list with brokers is taken when none was taken before (use it); one
    // that comes after is ignored; no list, or an empty one, asks for a retry.
    enum class ListUse { use, ignore, retry };
    ListUse listArrived(bool hasBrokers);

    // Whether to download again now: never once a list was taken or while the network is
    // unreachable; after the last retry the failure shows instead.
    bool retry(bool networkReachable);
    // Whether a change of the network is its return (a retry is due then).
    static bool networkReturned(bool wasReachable, bool isReachable) {
        return !wasReachable && isReachable;
    }

    // The server lines are probed.
    void startMatching() { status_ = kTextMatching; }
    // The probe ended; without a line the failure shows. True when the start goes on.
    bool matchingEnded(bool foundLine);
    // The reference tables are loaded.
    void startInitializing() { status_ = kTextInitializing; }
    // They ended; a failure shows. True when the start goes on (the root comes next).
    bool referenceDataLoaded(bool ok);

private:
    std::string status_{kTextInitializing};
    int reloadTimes_ = 0;
    bool hasLoadConfig_ = false;
};

}  // namespace fc
