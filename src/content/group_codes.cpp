/*
 * Tells whether a group code is one of five fixed helicopter codes.
 */
#include "content/group_codes.h"

#include "util/text.h"

namespace wn {

bool isHelicopterCode(const QString& code)
{
    // Built once on the first call; the match is exact and case-sensitive.
    static const QString kHelicopterCodes[] = {QStringLiteral("OHI"), QStringLiteral("OHP"), QStringLiteral("OHC"),
                                               QStringLiteral("OHF"), QStringLiteral("OHA")};
    for (const QString& helicopter : kHelicopterCodes) {
        if (code == helicopter)
            return true;
    }
    return false;
}

} // namespace wn
