/*
 * Collects pointers to the schemas that six record types hand out by reference from table(); the
 * caller owns none of them, and their order here is the creation order.
 */
#include "store/settings_tables.h"

#include "store/commodity_setting.h"
#include "store/confirm_statement_model.h"
#include "store/draw_line_analysis_model.h"
#include "store/indicator_model.h"
#include "store/price_warning_model.h"
#include "store/system_setting.h"

namespace fc {

std::vector<const db::TableSchema*> settingsTables() {
    return {&SystemSetting::table(),         &CommoditySetting::table(),
            &PriceWarningModel::table(),     &IndicatorModel::table(),
            &ConfirmStatementModel::table(), &DrawLineAnalysisModel::table()};
}

}  // namespace fc
