#include "store/app_context.h"

#include <QtGlobal>

namespace wn {

AppContext::AppContext(const QString& settingsFolder) : settings(settingsFolder), groups(settings) {}

namespace {
AppContext* g_transitional = nullptr;
}

void SetTransitionalContext(AppContext* context)
{
    g_transitional = context;
}

AppContext& transitionalContext()
{
    Q_ASSERT_X(g_transitional, "transitionalContext", "no context registered");
    return *g_transitional;
}

} // namespace wn
