/*
 * Defines the update code's log category; below warnings, messages are off by default.
 */
#include "update/update_log.h"

namespace wn {
Q_LOGGING_CATEGORY(lcUpdate, "wingnote.update", QtWarningMsg)
} // namespace wn
