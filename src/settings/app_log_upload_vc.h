#pragma once

// The run-log upload ("上传运行日志"): the days that have run-log files, newest first and the
// newest chosen; "确认上传" exports the chosen day, asks to confirm its size and uploads it to the
// broker's log server, with the progress in an overlay and the answer as a toast.

#include <memory>

#include "settings/app_log_upload_model.h"
#include "shell/base_vc.h"

class QPushButton;

namespace fc {
class AppContext;
}

namespace fc::settings {

// The upload's services as the app has them: the app's run log, the context's session.
LogUploadServices logUploadServices(AppContext& context,
                                    std::shared_ptr<AccountRecordOperations> operations);

class AppLogUploadVC : public BaseVC {
public:
    AppLogUploadVC(AppContext& context, LogUploadServices services);
    ~AppLogUploadVC() override;

    AppLogUploadModel& model() { return model_; }
    // The row widget of day `index`, and the upload button (tests tap them).
    QWidget* row(std::size_t index) const;
    QPushButton* uploadButton() const;
    void confirmUpload();

protected:
    void viewDidLoad() override;

private:
    struct Views;
    void renderSelection();

    AppContext& context_;
    AppLogUploadModel model_;
    std::unique_ptr<Views> views_;
    Connection toast_;
};

}  // namespace fc::settings
