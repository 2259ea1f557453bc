#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json_codec.h"
#include "model/draw_analysis_type.h"
#include "model/kline_cycle_model.h"

namespace fc {

// One drawn line of a row of the drawn-line management screen.
struct AnalysisAdminLineType {
    std::optional<DrawAnalysisType> lineType;
    std::optional<std::string> lineId;  // id of the stored analysis line

    static constexpr auto jsonFields() {
        using namespace json;
        return fields(optional("lineType", &AnalysisAdminLineType::lineType),
                      optional("lineId", &AnalysisAdminLineType::lineId));
    }
};

// One row of the drawn-line management screen: the lines of one contract and chart period.
// Decoding is strict: `isSelect` and `lineTypes` must be there; absent values are left out when
// encoding.
struct AnalysisAdminModel {
    std::optional<std::string> contractCode;
    std::optional<std::string> contractName;
    bool isSelect = false;  // selected in the screen's select mode
    std::optional<KlineCycleModel> cycleModel;
    std::vector<AnalysisAdminLineType> lineTypes;

    static constexpr auto jsonFields() {
        using namespace json;
        using A = AnalysisAdminModel;
        return fields(optional("contractCode", &A::contractCode),
                      optional("contractName", &A::contractName),
                      required("isSelect", &A::isSelect), optional("cycleModel", &A::cycleModel),
                      required("lineTypes", &A::lineTypes));
    }
};

}  // namespace fc
