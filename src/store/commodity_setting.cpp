/*
 * Keeps the order settings of commodities in their table and builds the per-exchange lists that
 * the settings screens edit. settingOf takes its key from a contract and settingsOfExchange takes
 * it from the commodity table, and both go through find. PriceSettingModel holds the shared
 * records it got from settingsOfExchange, so an edit lives in memory until save writes it.
 */
#include "store/commodity_setting.h"

#include "db/row_codec.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"

namespace fc {

const CommoditySetting& CommoditySetting::defaultSetting() {
    static const CommoditySetting setting;
    return setting;
}

const db::TableSchema& CommoditySetting::table() {
    static const auto schema =
        db::tableSchema<CommoditySetting>("commodity_settings", {{"exchangeNo", "commodityNo"}});
    return schema;
}

Result<void> CommoditySetting::save(const CommoditySetting& setting, DB& db) {
    return db.insert(table(), setting);
}

std::optional<CommoditySetting> CommoditySetting::find(std::string_view commodityNo,
                                                       std::string_view exchangeNo, DB& db) {
    return db.firstRow<CommoditySetting>(
        R"(SELECT * FROM "commodity_settings" WHERE "exchangeNo" = ? AND "commodityNo" = ?)",
        {exchangeNo, commodityNo});
}

CommoditySetting CommoditySetting::settingOf(const ContractModel& contract, DB& db) {
    // The fallback is a copy of the defaults with empty keys, so it does not name the contract's
    // commodity.
    if (auto stored = find(contract.productId, contract.exchangeId, db)) return std::move(*stored);
    return defaultSetting();
}

std::vector<std::shared_ptr<CommoditySetting>> CommoditySetting::settingsOfExchange(
    std::string_view exchangeId, DB& db) {
    std::vector<std::shared_ptr<CommoditySetting>> out;
    for (const auto& commodity : CommodityModel::listOfExchange(exchangeId, db)) {
        auto setting = find(commodity->productId, commodity->exchangeId, db);
        if (!setting) {
            // The keys are set on fresh defaults so that a later save of this record creates the
            // row find looks for.
            setting = CommoditySetting{};
            setting->exchangeNo = commodity->exchangeId;
            setting->commodityNo = commodity->productId;
        }
        // Name and tick size are not columns of the settings table, so stored records need them
        // filled in as well.
        setting->commodityName = commodity->productName;
        setting->ticksize = commodity->tickSize;
        out.push_back(std::make_shared<CommoditySetting>(std::move(*setting)));
    }
    return out;
}

PriceSettingModel::PriceSettingModel(const ExchangeModel& exchange, DB& db)
    : exchangeId(exchange.exchangeId),
      exchangeCode(exchange.exchangeCode),
      exchangeName(exchange.exchangeName),
      db_(&db) {}

std::vector<std::shared_ptr<PriceSettingModel>> PriceSettingModel::all(DB& db) {
    std::vector<std::shared_ptr<PriceSettingModel>> out;
    for (const auto& exchange : ExchangeModel::all(db)) {
        out.push_back(std::make_shared<PriceSettingModel>(*exchange, db));
    }
    return out;
}

const std::vector<std::shared_ptr<CommoditySetting>>& PriceSettingModel::items() {
    // An empty list is kept too, because the test is for a missing value, not for missing records.
    if (!items_) items_ = CommoditySetting::settingsOfExchange(exchangeId, *db_);
    return *items_;
}

}  // namespace fc
