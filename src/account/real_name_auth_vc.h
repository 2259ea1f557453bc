#pragma once

#include <QtCore/qpointer.h>
#include <QtGui/qimage.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qwidget.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/account_views.h"
#include "account/form_models.h"
#include "shell/base_table_view.h"
#include "shell/base_vc.h"
#include "shell/base_view.h"

class QScrollArea;

namespace fc {

class AppContext;
class PhotoPicker;

class RealNameAuthVC;

// A photo shown aspect-fit over its box; a tap runs `onTap`.
class PhotoView : public TapArea {
public:
    explicit PhotoView(QWidget* parent = nullptr) : TapArea(parent) {}

    const QImage& image() const { return image_; }
    void setImage(QImage image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// The legal name and the ID-card number.
class RealNameAuthCell0 : public BaseTableViewCell {
public:
    explicit RealNameAuthCell0(QWidget* parent = nullptr) : BaseTableViewCell(parent) {}

    std::weak_ptr<RealNameAuthVC> delegate;
    BaseTextField* realNameTF() const { return realNameTF_; }
    BaseTextField* identityTF() const { return identityTF_; }

protected:
    void setupUI() override;
    BaseTextField* makeTextField(const QString& placeholder);

private:
    QPointer<BaseTextField> realNameTF_;
    QPointer<BaseTextField> identityTF_;
};

// The two photo boxes: the ID card's front and the user holding it.
class RealNameAuthCell1 : public BaseTableViewCell {
public:
    explicit RealNameAuthCell1(QWidget* parent = nullptr) : BaseTableViewCell(parent) {}

    std::weak_ptr<RealNameAuthVC> delegate;
    PhotoView* iv0() const { return iv0_; }
    PhotoView* iv1() const { return iv1_; }

    virtual void pickAction0() { presentPicker(0); }
    virtual void pickAction1() { presentPicker(1); }

protected:
    void setupUI() override;
    PhotoView* makePhotoBox(const QString& title, QWidget** box);
    void presentPicker(int pickType);

private:
    QPointer<PhotoView> iv0_;
    QPointer<PhotoView> iv1_;
};

// The real-name authentication form: legal name, ID-card number and two photos, sent in one
// request by the title bar's "保存"; on success the form closes itself.
class RealNameAuthVC : public BaseVC {
public:
    explicit RealNameAuthVC(AppContext& context);
    // The picker of the photos: the one the router provides, else the desktop's file dialog.
    std::shared_ptr<PhotoPicker> photoPicker() const;

    const std::vector<std::string>& sectionTitles() const { return model_.sectionTitles(); }
    RealNameAuthCell0* cell0() const { return cell0_; }
    RealNameAuthCell1* cell1() const { return cell1_; }
    QScrollArea* tableView() const { return tableView_; }
    int pickType = 0;

    // The images the picker delivered, for the box `pickType` names.
    void didPickPhotos(const std::vector<QImage>& photos);
    virtual void save();

protected:
    void viewDidLayoutSubviews() override;
    virtual void setupNav();
    virtual void setupTableView();

private:
    QPointer<QScrollArea> tableView_;
    AppContext& context_;
    RealNameAuthModel model_;
    QPointer<RealNameAuthCell0> cell0_;
    QPointer<RealNameAuthCell1> cell1_;
};

}  // namespace fc
