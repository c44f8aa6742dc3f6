/*
 * Defines the shell's logging category; messages below warning level are off by default.
 */
#include "shell/shell_log.h"

namespace wn {
Q_LOGGING_CATEGORY(lcShell, "wingnote.shell", QtWarningMsg)
} // namespace wn
