#pragma once

// The order settings of each commodity (over-price ticks, default lots, stop-loss and take-profit
// distances) and the table "commodity_settings" that keeps those the user edited.
//
// Key: a row belongs to the commodity (productId, exchangeId) — the commodity table's own key,
// which every contract names in its productId and exchangeId. The settings screens list and save
// a commodity under these two values, and the order code finds a contract's setting by the same
// two values of the contract (settingOf), so what a user saves is what the orders use.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_codec.h"
#include "base/result.h"
#include "db/db.h"
#include "db/table_schema.h"

namespace fc {

struct ContractModel;
struct ExchangeModel;

struct CommoditySetting {
    std::string exchangeNo;            // the commodity's exchangeId
    std::string commodityNo;           // the commodity's productId
    std::int64_t overpricePoint = 20;  // over-price in ticks
    std::int64_t handNumber = 1;       // default lots
    std::int64_t takeProfitPoint = 0;  // in ticks
    std::int64_t stopLossPoint = 0;    // in ticks
    bool isApply = false;              // apply the two distances on the order panel
    // Not stored: filled only by settingsOfExchange.
    std::optional<std::string> commodityName;
    std::string ticksize;

    friend bool operator==(const CommoditySetting&, const CommoditySetting&) = default;

    static constexpr auto jsonFields() {
        using namespace json;
        using C = CommoditySetting;
        return fields(
            required("exchangeNo", &C::exchangeNo), required("commodityNo", &C::commodityNo),
            required("overpricePoint", &C::overpricePoint), required("handNumber", &C::handNumber),
            required("takeProfitPoint", &C::takeProfitPoint),
            required("stopLossPoint", &C::stopLossPoint), required("isApply", &C::isApply),
            notStored(optional("commodityName", &C::commodityName)),
            notStored(required("ticksize", &C::ticksize)));
    }

    // The defaults (20, 1, 0, 0, no) with empty keys; read it, never save it.
    static const CommoditySetting& defaultSetting();

    // "commodity_settings", UNIQUE ("exchangeNo", "commodityNo").
    static const db::TableSchema& table();

    // INSERT OR REPLACE of the seven stored columns; true when it ran.
    static Result<void> save(const CommoditySetting& setting, DB& db);
    // The stored setting of a commodity, or nothing.
    static std::optional<CommoditySetting> find(std::string_view commodityNo,
                                                std::string_view exchangeNo, DB& db);
    // The setting the orders of a contract use: the stored one of its commodity, else the
    // defaults.
    static CommoditySetting settingOf(const ContractModel& contract, DB& db);
    // One record per commodity of the exchange, in table order: the stored setting or fresh
    // defaults (not saved), with the commodity's name and tick size filled in.
    static std::vector<std::shared_ptr<CommoditySetting>> settingsOfExchange(
        std::string_view exchangeId, DB& db);
};

// One exchange in the left-hand list of the per-commodity settings screens.
class PriceSettingModel {
public:
    explicit PriceSettingModel(const ExchangeModel& exchange, DB& db);

    // One per exchange of the exchanges table, in table order.
    static std::vector<std::shared_ptr<PriceSettingModel>> all(DB& db);

    std::string exchangeId;  // the key its commodities are listed by
    std::string exchangeCode;
    std::string exchangeName;
    bool isChecked = false;

    // The settings of the exchange's commodities, read on first access and then kept: the same
    // records each time, so edits survive switching between exchanges.
    const std::vector<std::shared_ptr<CommoditySetting>>& items();

private:
    DB* db_;
    std::optional<std::vector<std::shared_ptr<CommoditySetting>>> items_;
};

}  // namespace fc
