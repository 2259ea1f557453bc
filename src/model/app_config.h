#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/json_codec.h"

namespace fc {

// One server of a broker: its REST base address (no trailing slash) and its WebSocket base.
struct ServerConfig {
    std::string name;
    std::string restful;
    std::string websocket;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("name", &ServerConfig::name), flex("restful", &ServerConfig::restful),
                      flex("websocket", &ServerConfig::websocket));
    }
    friend bool operator==(const ServerConfig&, const ServerConfig&) = default;
};

// One broker's servers, as listed in the remote configuration file.
struct AppConfig {
    std::string type;    // "simulate" marks a simulation broker
    ServerConfig app;    // application REST operations and the trade WebSocket
    ServerConfig quote;  // history REST operations and the market WebSocket
    std::optional<std::map<std::string, std::string>> links;  // "register", "payment", ...
    std::string log;                                          // base address of the log upload

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(flex("type", &AppConfig::type), required("app", &AppConfig::app),
                      required("quote", &AppConfig::quote), flexNull("links", &AppConfig::links),
                      flex("log", &AppConfig::log));
    }
    friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

// One broker entry of the picker, searchable by its name and by that name in Latin letters.
class CompanyModel {
public:
    AppConfig config;
    std::string name;
    bool isSimulate = false;
    std::string appApi;
    std::string dataApi;
    std::string wsMarket;
    std::string wsTrade;
    mutable std::optional<std::string> _pinyin;  // cache of pinyin()

    static CompanyModel fromConfig(const AppConfig& c);

    const std::string& text() const { return name; }
    // The name in Latin letters without tone marks; computed once.
    const std::string& pinyin() const;

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(
            required("config", &CompanyModel::config), required("name", &CompanyModel::name),
            required("isSimulate", &CompanyModel::isSimulate),
            required("appApi", &CompanyModel::appApi), required("dataApi", &CompanyModel::dataApi),
            required("wsMarket", &CompanyModel::wsMarket),
            required("wsTrade", &CompanyModel::wsTrade),
            optional("_pinyin", &CompanyModel::_pinyin));
    }
};

}  // namespace fc
