#pragma once

#include <QtGui/qpixmap.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/base_view.h"
#include "ui/gesture.h"

namespace fc {

// How an FUButton places its image and title.
enum class ButtonStyle : int {
    vertical = 0,    // image above the title, both centred
    horizontal = 1,  // image at the left, the title 2 points to its right
};

// The style of a raw value; nothing for any other value.
std::optional<ButtonStyle> buttonStyleFromRaw(int raw);

// A tappable view showing an image and a title (12-point "c.main"), one above the other or side
// by side, the pair centred: the vertical style spans the width less 5 points each side, the
// horizontal one takes what it needs up to 70 % of the width. It has no selected state: pickers
// mark their current button themselves. Taps reach every action added with `addTarget`.
class FUButton : public BaseView {
public:
    static constexpr double sideInset = 5;
    static constexpr double gap = 2;
    static constexpr double horizontalShare = 0.7;

    FUButton(QPixmap image, QString title, ButtonStyle style = ButtonStyle::vertical,
             QSize imageSize = QSize(22, 22), QWidget* parent = nullptr);
    explicit FUButton(QWidget* parent = nullptr);
    ~FUButton() override;

    const QPixmap& image() const { return image_; }
    void setImage(const QPixmap& image);
    const QString& title() const { return title_; }
    QSize imageSize() const { return imageSize_; }
    ButtonStyle buttonStyle() const { return style_; }

    // Adds one more tap recognizer running `action`: every action added fires on a tap.
    virtual void addTarget(std::function<void()> action);

    QLabel* imageView() const { return imageView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QWidget* centerView() const { return centerView_; }

protected:
    virtual void setupSubviews();
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void layoutContent();

    QPixmap image_;
    QString title_;
    QSize imageSize_{22, 22};
    QLabel* titleLabel_ = nullptr;
    QLabel* imageView_ = nullptr;
    QWidget* centerView_ = nullptr;
    ButtonStyle style_ = ButtonStyle::vertical;
    std::vector<std::unique_ptr<ui::TapGesture>> taps_;
};

// A push button whose border colour (`theme_borderColor`) follows the light or dark theme; the
// border's width is the user's to set.
class BaseButton : public ThemeBordered<QPushButton> {
public:
    explicit BaseButton(QWidget* parent = nullptr) : ThemeBordered<QPushButton>(parent) {}
};

}  // namespace fc
