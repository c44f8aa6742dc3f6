/*
 * Defines the selection logging category, which by default shows only warnings and worse.
 */
#include "selection/selection_log.h"

namespace wn {
Q_LOGGING_CATEGORY(lcSelection, "wingnote.selection", QtWarningMsg)
} // namespace wn
