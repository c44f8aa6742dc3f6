#include "content/content_log.h"

namespace wn {
// By default only warnings and above are shown.
Q_LOGGING_CATEGORY(lcContent, "wingnote.content", QtWarningMsg)
} // namespace wn
