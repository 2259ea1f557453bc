#pragma once

#include "platform/system_services.h"

namespace platform {

// The system services on a Linux desktop through Qt: the browser through the desktop's URL
// handler (started without a shell), the system bell as the alert sound, the desktop's
// clipboard; vibration does nothing. Needs the application object.
class DesktopServices : public SystemServices {
public:
    bool openUrl(std::string_view url) override;
    void playAlertSound() override;
    void vibrate() override {}
    void setClipboardText(std::string_view text) override;
    std::string clipboardText() override;
};

}  // namespace platform
