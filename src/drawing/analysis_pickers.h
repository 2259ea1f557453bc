#pragma once

// The small pickers of the analysis tool bar, each a row of option buttons in a popover: line
// kind, colour, dash species, style and thickness. A picker marks the current value on
// "c.cell.select" (the others on "c.bg"); a tap on another value marks it and tells the delegate
// (the tool bar); a tap on the marked one sends nothing.

#include <QtCore/qrect.h>
#include <QtGui/qpixmap.h>

#include <optional>
#include <vector>

#include "drawing/draw_line_analysis_delegate.h"
#include "keyboards/fu_button.h"
#include "shell/base_view.h"

namespace fc {

class AnalysisOptionPicker : public BaseView {
public:
    struct Option {
        int tag = 0;
        QPixmap image;
        QString title;
    };

    const std::vector<FUButton*>& buttons() const { return buttons_; }
    FUButton* currentButton() const { return currentButton_; }
    std::optional<int> currentValue() const { return current_; }
    // A tap on an option button.
    void onClick(FUButton* tapped);

protected:
    AnalysisOptionPicker(const QRect& frame, DrawLineAnalysisDelegate* delegate, int maxTag,
                         QWidget* parent);
    // Builds the row; the option whose tag is `current` is marked.
    void setupOptions(const std::vector<Option>& options, std::optional<int> current,
                      ButtonStyle style, QSize imageSize);
    // Sends the chosen value to the delegate.
    virtual void send(int tag) = 0;

    DrawLineAnalysisDelegate* delegate_;

private:
    const int maxTag_;
    std::optional<int> current_;
    QWidget* container_ = nullptr;
    std::vector<FUButton*> buttons_;
    FUButton* currentButton_ = nullptr;
};

class DrawLineAnalysisTypeView : public AnalysisOptionPicker {
public:
    DrawLineAnalysisTypeView(std::optional<DrawAnalysisType> lineType,
                             DrawLineAnalysisDelegate* delegate, const QRect& frame,
                             QWidget* parent = nullptr);

protected:
    void send(int tag) override;
};

class DrawLineAnalysisColorsView : public AnalysisOptionPicker {
public:
    DrawLineAnalysisColorsView(DrawLineAnalysisColors lineColor, DrawLineAnalysisDelegate* delegate,
                               const QRect& frame, QWidget* parent = nullptr);

protected:
    void send(int tag) override;
};

class DrawLineAnalysisSpeciesView : public AnalysisOptionPicker {
public:
    DrawLineAnalysisSpeciesView(DrawLineAnalysisSpecies lineSpecies,
                                DrawLineAnalysisDelegate* delegate, const QRect& frame,
                                QWidget* parent = nullptr);

protected:
    void send(int tag) override;
};

// Both ways, ray and segment; a golden section offers ray and segment only.
class DrawLineAnalysisStyleView : public AnalysisOptionPicker {
public:
    DrawLineAnalysisStyleView(DrawLineAnalysisStyle lineStyle, DrawAnalysisType lineType,
                              DrawLineAnalysisDelegate* delegate, const QRect& frame,
                              QWidget* parent = nullptr);

protected:
    void send(int tag) override;
};

// The five thicknesses, each a "c.main" square growing from 1 to 3 points.
class DrawLineAnalysisThicknessView : public AnalysisOptionPicker {
public:
    DrawLineAnalysisThicknessView(DrawLineThickness lineThickness,
                                  DrawLineAnalysisDelegate* delegate, const QRect& frame,
                                  QWidget* parent = nullptr);

protected:
    void send(int tag) override;
};

// The row that covers the tool bar while a broken line is drawn: "取消画线" and "保存画线".
class BrokenLineToolsView : public BaseView {
public:
    explicit BrokenLineToolsView(DrawLineAnalysisDelegate* delegate, QWidget* parent = nullptr);

    FUButton* cancelButton() const { return cancel_; }
    FUButton* saveButton() const { return save_; }

private:
    DrawLineAnalysisDelegate* delegate_;
    FUButton* cancel_ = nullptr;
    FUButton* save_ = nullptr;
};

}  // namespace fc
