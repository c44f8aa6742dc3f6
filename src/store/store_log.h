#pragma once
#include <QLoggingCategory>

namespace wn {
// "wingnote.store": warnings are shown by default, info and debug output are off. Switch all
// on with QT_LOGGING_RULES="wingnote.*=true", or one subsystem with "wingnote.store=true".
Q_DECLARE_LOGGING_CATEGORY(lcStore)
} // namespace wn
