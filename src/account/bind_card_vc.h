#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qwidget.h>

#include <map>
#include <memory>
#include <string>

#include "account/form_models.h"
#include "platform/timer.h"
#include "shell/base_vc.h"
#include "shell/base_view.h"

class QScrollArea;

namespace fc {

class AppContext;

// The field of a bank-card row: no edit menu; `isStrictInput` is kept for the rows that set it.
class BindCardTextField : public BaseTextField {
public:
    BindCardTextField();
    bool isStrictInput = false;
};

// A row of the form: caption on the left, the field on the right; the branch row shows a
// filled field as a label that truncates at its head.
class BindCardCell : public QWidget {
public:
    static constexpr int rowHeight = 50;

    explicit BindCardCell(QWidget* parent = nullptr);

    QLabel* leftTitle() const { return leftTitle_; }
    BindCardTextField* inputTF() const { return inputTF_; }
    QLabel* lblInput() const { return lblInput_; }
    std::shared_ptr<BindCellModel> cellInfo;

    void configure();

private:
    QPointer<QLabel> leftTitle_;
    QPointer<QWidget> container_;
    QPointer<BindCardTextField> inputTF_;
    QPointer<QLabel> lblInput_;
};

// The bank-card binding form: the holder's name, card number, bank, province, city or county
// and branch; "保存" sends them in one request and, on success, returns to the page.
class BindCardVC : public BaseVC {
public:
    static constexpr auto successDelay = std::chrono::milliseconds(200);

    explicit BindCardVC(AppContext& context) : context_(context) {}

    // The holder's name shown in the first row; set before the form is shown.
    std::string account = "--";

    BindCardModel& model() { return model_; }
    BindCardCell* cell(int row) const;
    QPushButton* saveButton() const { return saveButton_; }

    // Checks the typed rows (the first blank one is named in a toast) and sends them; on success
    // the form returns to the page.
    virtual void save();

protected:
    void viewDidLoad() override;

private:
    AppContext& context_;
    BindCardModel model_;
    std::map<int, QPointer<BindCardCell>> cells_;
    QPointer<QScrollArea> tableView_;
    QPointer<QPushButton> saveButton_;
    platform::Timer returnTimer_;
};

}  // namespace fc
