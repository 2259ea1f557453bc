#pragma once

#include <QtCore/qstringlist.h>
#include <QtWidgets/qpushbutton.h>

#include <memory>
#include <vector>

#include "shell/base_view.h"

namespace fc {

// Told the index of a tapped section title, also when it was already the current one.
class MultiSectionViewDelegate {
public:
    virtual ~MultiSectionViewDelegate() = default;
    virtual void switchSection(int index) = 0;
};

// A segmented header on "c.bg.header": equally wide titles (17-point bold "c.main") with a
// 2-point "c.indicator" bar under the selected one, whose background is "c.section.light". A
// tap selects the title and tells the delegate; `selectSection` selects from code without
// telling it.
class MultiSectionView : public BaseView {
public:
    static constexpr int indicatorHeight = 2;

    explicit MultiSectionView(QWidget* parent = nullptr);

    std::weak_ptr<MultiSectionViewDelegate> delegate;

    int currentSection() const { return currentSection_; }
    const QStringList& items() const { return items_; }
    const std::vector<QPushButton*>& sections() const { return sections_; }
    QWidget* indicator() const { return indicator_; }

    // Makes one title button per item and the indicator, then selects the current section. An
    // empty list only takes the old buttons away.
    virtual void setItems(const QStringList& items);
    // Marks section `index` (out of range: none) and moves the indicator under it, by the width
    // the view has now.
    virtual void selectSection(int index);

protected:
    virtual void sectionTapped(QPushButton* sender);
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    int currentSection_ = 0;
    QStringList items_;
    std::vector<QPushButton*> sections_;
    QWidget* indicator_ = nullptr;
    double indicatorOffset_ = 0;
};

}  // namespace fc
