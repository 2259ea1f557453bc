#pragma once

#include <QtWidgets/qlabel.h>
#include <QtWidgets/qwidget.h>

#include <memory>
#include <optional>

#include "ui/dynamic_color.h"

namespace platform {
class Timer;
}

namespace fc {

// A small spinning wheel (20 points) in a dynamic colour; hidden while stopped.
class ActivityIndicatorView : public QWidget {
public:
    static constexpr int side = 20;

    explicit ActivityIndicatorView(QWidget* parent = nullptr);
    ~ActivityIndicatorView() override;

    std::optional<ui::DynamicColor> color;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<platform::Timer> timer_;
    bool animating_ = false;
    int step_ = 0;
};

// The last row of a paged list: a spinner beside "正在加载更多数据" while the next page loads,
// "没有更多数据" once the list is complete, "暂无数据" when it is empty. The loading text sits
// 15 points right of the centre with the spinner at its left; the other two are centred. It
// takes no selection. A fresh row reads "没有更多数据" 15 points right of the centre.
class RefreshCell : public QWidget {
public:
    static constexpr int textOffset = 15;
    static constexpr const char* loadingText = "正在加载更多数据";
    static constexpr const char* noMoreDataText = "没有更多数据";
    static constexpr const char* noDataText = "暂无数据";

    explicit RefreshCell(QWidget* parent = nullptr);

    bool isRefreshing() const { return isRefreshing_; }
    // True: the spinner turns beside the loading text. False: the spinner stops and the text
    // goes, the placement kept. Every assignment acts, also of the same value.
    void setIsRefreshing(bool refreshing);
    virtual void showNoMoreData();
    virtual void showNoData();

    ActivityIndicatorView* activityIndicator() const { return activityIndicator_; }
    QLabel* label() const { return lbl_; }

protected:
    virtual void setupViews();
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    ActivityIndicatorView* activityIndicator_ = nullptr;
    QLabel* lbl_ = nullptr;
    bool isRefreshing_ = false;
    bool centred_ = false;
};

}  // namespace fc
