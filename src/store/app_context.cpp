/*
 * Builds the shared run context; the group files are made on the settings, which must stay
 * declared before them.
 */
#include "store/app_context.h"

namespace wn {

AppContext::AppContext(const QString& settingsFolder) : settings(settingsFolder), groups(settings) {}

} // namespace wn
