#pragma once

// The message centre ("系统消息"): the system messages page by page, the next page loading when
// the list's last row comes into view; a tap opens the message ("消息详情"), which marks it read.

#include <functional>
#include <memory>

#include "settings/message_center_model.h"
#include "shell/base_vc.h"

class QScrollArea;

namespace fc {
class AppContext;
class RefreshCell;
}  // namespace fc

namespace fc::settings {

class MessageCenterVC : public BaseVC {
public:
    MessageCenterVC(AppContext& context, std::shared_ptr<AccountRecordOperations> operations);
    ~MessageCenterVC() override;

    // Made with the first load (its page size needs the screen's height).
    MessageCenterModel* model() const { return model_.get(); }
    QScrollArea* list() const;
    RefreshCell* footer() const;
    // The row widget of message `index` (tests tap it).
    QWidget* row(std::size_t index) const;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    struct Views;
    void render();
    void renderRow(std::size_t index);
    void checkFooter();
    void open(std::size_t index);

    AppContext& context_;
    std::shared_ptr<AccountRecordOperations> operations_;
    std::unique_ptr<MessageCenterModel> model_;
    std::unique_ptr<Views> views_;
    Connection changed_;
};

class MessageDetailVC : public BaseVC {
public:
    MessageDetailVC(AppContext& context, std::shared_ptr<AccountRecordOperations> operations,
                    std::shared_ptr<RspUserMessage> message, std::function<void()> afterRead);
    ~MessageDetailVC() override;

    MessageDetailModel& model() { return model_; }

protected:
    void viewDidLoad() override;

private:
    AppContext& context_;
    MessageDetailModel model_;
    std::function<void()> afterRead_;
    Connection read_;
};

}  // namespace fc::settings
