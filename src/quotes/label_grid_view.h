#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qscrollarea.h>
#include <QtWidgets/qwidget.h>

#include <functional>
#include <string>
#include <vector>

#include "quotes/custom_collection_view_layout.h"

namespace fc {

// Labels of different widths flowed into evened-out lines that scroll vertically, as a product
// grid shows them. The sizes come from `labelLayouts` (one per label, in order) whenever the
// labels are set or the view changes width; tapping a label calls `onSelect` with its index.
class LabelGridView : public QWidget {
public:
    explicit LabelGridView(QWidget* parent = nullptr);

    CustomCollectionViewLayout layout;
    std::function<std::vector<LabelCellLayout>()> labelLayouts;
    std::function<void(int)> onSelect;

    void setLabels(const std::vector<std::string>& names);
    // Lays the labels out again (after `layout` or the sizes changed).
    void reloadLayout();
    const std::vector<QPointer<QLabel>>& labels() const { return labels_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The size of the scrolled content: the view's width by the lines' height (at least the
    // view's height).
    QSize contentSize() const;

    // The cell sizes of labels measured as the product strip measures them: the text's width at
    // 17 points plus 20, its line height.
    static std::vector<LabelCellLayout> measuredLayouts(const std::vector<std::string>& names);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollArea> scroll_;
    QPointer<QWidget> content_;
    std::vector<QPointer<QLabel>> labels_;
    std::vector<std::string> names_;
};

}  // namespace fc
