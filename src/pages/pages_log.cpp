/*
 * Defines the pages' logging category, which is enabled by default for warnings and above.
 */
#include "pages/pages_log.h"

namespace wn {
Q_LOGGING_CATEGORY(lcPages, "wingnote.pages", QtWarningMsg)
} // namespace wn
