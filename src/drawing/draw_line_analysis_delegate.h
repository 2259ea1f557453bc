#pragma once

// The one protocol through which the pieces of the analysis drawings talk: the option pickers and
// the broken-line row tell the tool bar about choices, the tool bar passes them to the overlay,
// the canvas tells the overlay about taps, selections and moves and asks it to turn touches into
// K-line points and back, and the overlay asks its chart page for those two conversions. Every
// operation has a default that does nothing (or answers nothing), so a receiver implements only
// what it answers and a sender never needs to ask.

#include <QtCore/qpoint.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/draw_line_analysis_body.h"

namespace fc {

class DrawLineAnalysisDelegate {
public:
    virtual ~DrawLineAnalysisDelegate() = default;

    // ---- Choices of the tool bar and its pickers
    virtual void lineTypeChange(DrawAnalysisType type) { (void)type; }
    virtual void lineColorChange(DrawLineAnalysisColors color) { (void)color; }
    virtual void lineSpeciesChange(DrawLineAnalysisSpecies species) { (void)species; }
    virtual void lineStyleChange(DrawLineAnalysisStyle style) { (void)style; }
    virtual void lineThicknessChange(DrawLineThickness thickness) { (void)thickness; }
    virtual void lineGoldPriceChange(DrawLineGoldPrice position,
                                     const std::vector<bool>& goldRatioSelects,
                                     const std::vector<double>& goldRatios) {
        (void)position;
        (void)goldRatioSelects;
        (void)goldRatios;
    }
    virtual void cancelBrokenLine() {}
    virtual void saveBrokenLine() {}
    virtual void recallBrokenLine() {}
    virtual void deleteAnalysisLine() {}
    virtual void lockAnalysisLine() {}
    virtual void unLockAnalysisLine() {}
    virtual void onClosePopover() {}

    // ---- What the canvas tells and asks
    // Adds a point to the line being drawn (or starts it); the line, or none when no kind is
    // picked.
    virtual std::shared_ptr<DrawLineAnalysisBody> addAnalysisLine(const AnalysisPoint& point) {
        (void)point;
        return nullptr;
    }
    virtual void cancelAnalysisLine() {}
    // Whether a line is being drawn (a kind was picked and its line is not complete): every tap
    // then adds a point to it, also one on or near another drawing.
    virtual bool isDrawingLine() { return false; }
    virtual void selectAnalysisLine(const std::shared_ptr<DrawLineAnalysisBody>& line,
                                    std::size_t index) {
        (void)line;
        (void)index;
    }
    virtual void selectNodePoint(const std::shared_ptr<DrawLineAnalysisBody>& line) { (void)line; }
    // A line was moved or reshaped: store it.
    virtual void modelChange(const std::shared_ptr<DrawLineAnalysisBody>& line) { (void)line; }

    // ---- What the chart page answers
    // The point of the chart under (x, y) at `price`; none where the chart has no bar.
    virtual std::optional<AnalysisPoint> touchPointGetModel(double x, double y, double price) {
        (void)x;
        (void)y;
        (void)price;
        return std::nullopt;
    }
    // Where the bar of time `date` is, at `price`; (0, 0) when unknown.
    virtual QPointF getPixelForValues(const std::optional<std::string>& date, double price) {
        (void)date;
        (void)price;
        return {};
    }
};

}  // namespace fc
