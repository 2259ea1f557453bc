#include "broker/transport.h"

// The configuration unit: the broker list of the remote configuration file, encrypted as the
// client decrypts it.
namespace broker {

std::string Impl::configFileText() const {
    return encryptConfigFile(json::serialize(configList), options.passPhrase);
}

json::object LoopbackBroker::selfConfig(std::string_view name, std::string_view type) const {
    const std::string http = httpBase();
    const std::string ws = wsBase();
    json::object server{{"name", name}, {"restful", http}, {"websocket", ws}};
    return {{"type", type},
            {"app", server},
            {"quote", server},
            {"links", {{"register", http + "/register"}, {"payment", http + "/payment"}}},
            {"log", http}};
}

void LoopbackBroker::setConfigList(json::array list) {
    std::lock_guard lock(impl_->mutex);
    impl_->configList = std::move(list);
}

std::string LoopbackBroker::configFileText() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->configFileText();
}

}  // namespace broker
