#include <QtCore/qglobal.h>

// A static library's resources are only linked in when something refers to them.
static void initUpdateResources()
{
    Q_INIT_RESOURCE(update);
}

namespace wn {

void InitUpdateResources()
{
    initUpdateResources();
}

} // namespace wn
