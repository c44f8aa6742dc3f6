/*
 * Defines the store's logging category, whose output starts at warnings.
 */
#include "store/store_log.h"

namespace wn {
Q_LOGGING_CATEGORY(lcStore, "wingnote.store", QtWarningMsg)
} // namespace wn
