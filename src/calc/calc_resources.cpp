/*
 * Registers the calculators' resources once; the static's initialiser runs only on the first call.
 */
#include "calc/calc_resources.h"

#include <QtGlobal>

static void InitCalcResources()
{
    Q_INIT_RESOURCE(calc);
}

namespace wn {

void EnsureCalcResources()
{
    static const bool done = (InitCalcResources(), true);
    Q_UNUSED(done);
}

} // namespace wn
