#pragma once

// Small views the chart setting screens share: a named image drawn in a named colour (following
// the theme at every paint), a button that shows a named image, a tappable cell that draws only
// its background and border, and the label helper.

#include <QtWidgets/qabstractbutton.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>

#include <optional>
#include <string>

#include "shell/base_view.h"

namespace fc::chartsettings {

// A named image at `size`, centred; drawn as a template in `tint` when one is given.
class ImageView : public QWidget {
public:
    ImageView(std::string image, QSize size, std::optional<std::string> tint = std::nullopt,
              QWidget* parent = nullptr);
    void setImage(std::string image);
    const std::string& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string image_;
    QSize size_;
    std::optional<std::string> tint_;
};

// A button showing a named image at `size`, centred.
class ImageButton : public QAbstractButton {
public:
    ImageButton(std::string image, QSize size, std::optional<std::string> tint = std::nullopt,
                QWidget* parent = nullptr);
    void setImage(std::string image);
    const std::string& image() const { return image_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string image_;
    QSize size_;
    std::optional<std::string> tint_;
};

// A tappable cell: its background (ui::setBackground) and its themed border, nothing else; its
// children show the content.
class TapCell : public ThemeBordered<QPushButton> {
public:
    explicit TapCell(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label in the system font of `size` and the named colour, centred unless told otherwise; it
// lets taps through to what lies under it.
QLabel* makeLabel(const QString& text, double size, const char* color,
                  Qt::Alignment alignment = Qt::AlignCenter);

inline QString qtext(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace fc::chartsettings
