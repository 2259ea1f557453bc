#pragma once

// Small helpers of the login and password screens; their text fields are the app's own
// (keyboards/text_fields.h).

#include <QtCore/qpointer.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qwidget.h>

#include <string>
#include <string_view>

#include "keyboards/text_fields.h"
#include "shell/base_view.h"
#include "ui/font.h"

namespace fc {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string str(const QString& text) {
    return text.toStdString();
}

// A Qt font for `font`.
QFont qtFont(const ui::Font& font);

}  // namespace fc
