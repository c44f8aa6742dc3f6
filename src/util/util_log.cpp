/*
 * Defines the util logging category, which shows warnings and worse unless logging rules say
 * otherwise.
 */
#include "util/util_log.h"

namespace wn {
Q_LOGGING_CATEGORY(lcUtil, "wingnote.util", QtWarningMsg)
} // namespace wn
