/*
 * Defines lcCards, the Qt logging category for the card code.
 */
#include "cards/cards_log.h"

Q_LOGGING_CATEGORY(lcCards, "wingnote.cards")
