/*
 * Builds new analysis lines and maps their style options to what a chart draws: colour, dashes,
 * stroke width and the number of taps. The mappings are pure functions of the enum value.
 */
#include "model/draw_line_analysis_body.h"

#include "intl/number_text.h"
#include "model/contract_model.h"

namespace fc {

DrawLineAnalysisBody DrawLineAnalysisBody::forContract(const ContractModel* contract,
                                                       std::optional<std::string> userId) {
    DrawLineAnalysisBody line;
    line.userId = std::move(userId);
    line.lineId = makeUuid();
    // Without a contract the line also keeps no contract code, and this early return avoids
    // reading through the null pointer.
    if (!contract) {
        line.tickSize = 0.1;
        line.precision = 0;
        return line;
    }
    line.contractCode = contract->contractCode;
    line.tickSize = doubleFromText(contract->tickSize);
    line.precision = contract->precisions;
    return line;
}

std::optional<std::uint32_t> standardLineColor(DrawLineAnalysisColors color) {
    switch (color) {
        case DrawLineAnalysisColors::main:
            // No value here tells the caller to take the theme's colour; it is not an error.
            return std::nullopt;
        case DrawLineAnalysisColors::yellow:
            return 0xFFCC00;
        case DrawLineAnalysisColors::green:
            return 0x34C759;
        case DrawLineAnalysisColors::blue:
            return 0x007AFF;
        case DrawLineAnalysisColors::orange:
            return 0xFF9500;
    }
    // The switch has no default, so compilers can warn about an unhandled enumerator; this line
    // serves values outside the enum.
    return std::nullopt;
}

std::vector<double> dashPattern(DrawLineAnalysisSpecies species) {
    switch (species) {
        case DrawLineAnalysisSpecies::straight:
            return {};
        case DrawLineAnalysisSpecies::dotted:
            return {3, 3};
        case DrawLineAnalysisSpecies::thin:
            return {2, 2};
        case DrawLineAnalysisSpecies::bisection:
            // A dash of 5, a gap of 2.5, a dot of 1 and a gap of 2.5; the next species adds a
            // second dot and gap.
            return {5, 2.5, 1, 2.5};
        case DrawLineAnalysisSpecies::twoShort:
            return {5, 2.5, 1, 2.5, 1, 2.5};
    }
    return {};
}

double strokeWidth(DrawLineThickness thickness) {
    // Uses the wire number, which starts at 1, not the enumerator's own value, which starts at 0:
    // level3 gives 0.75 + 0.25 × 3 = 1.5.
    return 0.75 + 0.25 * static_cast<double>(json::toWire(thickness));
}

std::optional<std::size_t> pointsToComplete(DrawAnalysisType type) {
    switch (type) {
        case DrawAnalysisType::straight:
            return 1;
        case DrawAnalysisType::tendency:
        case DrawAnalysisType::gold:
            return 2;
        case DrawAnalysisType::passage:
            return 3;
        case DrawAnalysisType::broken:
            // No fixed count exists, so callers must check for a value before comparing it with
            // the points placed.
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace fc
