/*
 * Connects each route type to the screen that displays it. Registering stores a factory with the
 * router, and a screen is made only when its factory runs, a new one each time. The factories keep
 * the context by reference, so it has to outlive them, while the operations object is shared
 * between the ones that ask the server.
 */
#include "settings/account_record_routes.h"

#include "net/account_record_operations.h"
#include "settings/app_log_upload_vc.h"
#include "settings/bill_confirm_vc.h"
#include "settings/exchange_log_vc.h"
#include "settings/exchange_rate_vc.h"
#include "settings/history_bill_vc.h"
#include "settings/message_center_vc.h"
#include "shell/app_context.h"
#include "shell/router.h"

namespace fc::settings {

void registerAccountRecordScreens(AppContext& context) {
    // Only this overload picks the REST operations; the registering itself stays in one place, the
    // overload below.
    registerAccountRecordScreens(context, restAccountRecordOperations());
}

void registerAccountRecordScreens(AppContext& context,
                                  std::shared_ptr<AccountRecordOperations> operations) {
    Router& router = context.router();
    // The captured shared_ptr copy keeps the operations alive after this function has returned.
    router.registerRoute<routes::HistoryBill>([&context, operations](const routes::HistoryBill&) {
        return ui::Screen::make<HistoryBillVC>(context, operations);
    });
    router.registerRoute<routes::StatementConfirmation>(
        [&context](const routes::StatementConfirmation& route) {
            // The route is const here, so its bill is copied before being moved into the screen. A
            // route without a bill still opens the screen, with an empty optional.
            std::optional<RspBalanceBill> bill;
            if (route.bill) bill = *route.bill;
            auto screen = ui::Screen::make<BillConfirmVC>(context, route.day, std::move(bill));
            screen->presentationStyle = ui::PresentationStyle::fullScreen;
            return screen;
        });
    router.registerRoute<routes::ExchangeRate>([&context, operations](const routes::ExchangeRate&) {
        return ui::Screen::make<ExchangeRateVC>(context, operations);
    });
    router.registerRoute<routes::MessageCenter>(
        [&context, operations](const routes::MessageCenter&) {
            return ui::Screen::make<MessageCenterVC>(context, operations);
        });
    router.registerRoute<routes::ExchangeLog>([&context](const routes::ExchangeLog&) {
        return ui::Screen::make<ExchangeLogVC>(context);
    });
    router.registerRoute<routes::AppLogUpload>([&context, operations](const routes::AppLogUpload&) {
        return ui::Screen::make<AppLogUploadVC>(context, logUploadServices(context, operations));
    });
}

}  // namespace fc::settings
