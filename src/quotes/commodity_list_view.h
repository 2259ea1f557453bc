#pragma once

#include <QtCore/qpointer.h>
#include <QtCore/qpropertyanimation.h>
#include <QtCore/qvariantanimation.h>
#include <QtGui/qcolor.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qwidget.h>

#include <functional>
#include <string>
#include <vector>

namespace fc {

// Sizes of the strip's labels, in item order.
struct LabelCellLayout {
    double width = 0;
    double height = 0;
};

// The single-row placement of labels: left to right from the left inset, `innerSpacing` apart,
// every label as high as the strip (a label's own height is not used).
struct LabelListLayout {
    double insetTop = 0, insetLeft = 0, insetRight = 0;
    double innerSpacing = 10;

    struct Frame {
        double x, y, width, height;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    struct Result {
        std::vector<Frame> frames;
        double contentWidth = 0;  // at least the strip's width
    };
    Result layout(const std::vector<LabelCellLayout>& items, double width, double height) const;
};

// Which end arrows a strip shows for content width `content`, bounds width `bounds` and
// horizontal offset `offset`.
struct StripArrows {
    bool left = false;
    bool right = false;
    friend bool operator==(const StripArrows&, const StripArrows&) = default;
};
StripArrows stripArrows(double content, double bounds, double offset);

// The strip of product labels under the quote list: one label per product, in one row that
// scrolls sideways, with an arrow at an end that has more to see (re-evaluated when the labels
// change). Tapping a label calls `onSelect` with its index.
class CommodityListView : public QWidget {
public:
    explicit CommodityListView(QWidget* parent = nullptr);

    std::function<void(int)> onSelect;

    // Shows these labels (their widths come from the text at 17 points, plus 20).
    void setLabels(const std::vector<std::string>& names);
    const std::vector<QPointer<QLabel>>& labels() const { return labels_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* leftArrow() const { return leftArrow_; }
    QWidget* rightArrow() const { return rightArrow_; }
    // Scrolls, animated, so that label `index` is centred, and flashes it.
    void centerLabel(int index);
    // The background label `index` has now (it fades on a press and after a jump).
    QColor labelFill(int index) const;
    void updateArrows();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // Fades the background of label `index` from `from` to `to` in `ms` milliseconds.
    void fadeLabel(std::size_t index, const QColor& from, const QColor& to, int ms);
    void paintLabel(std::size_t index, const QColor& fill);

    QPointer<QScrollArea> scroll_;
    QPointer<QWidget> content_;
    QPointer<QLabel> leftArrow_;
    QPointer<QLabel> rightArrow_;
    std::vector<QPointer<QLabel>> labels_;
    std::vector<QColor> fills_;
    std::vector<QPointer<QVariantAnimation>> fades_;
    QPointer<QPropertyAnimation> scrolling_;
    std::vector<LabelCellLayout> sizes_;
    LabelListLayout layout_{0, 20, 20, 8};
};

}  // namespace fc
