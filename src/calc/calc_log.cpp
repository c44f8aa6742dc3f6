/*
 * Defines the calculators' log category; by default only warnings and above show.
 */
#include "calc/calc_log.h"

namespace wn {
Q_LOGGING_CATEGORY(lcCalc, "wingnote.calc", QtWarningMsg)
} // namespace wn
