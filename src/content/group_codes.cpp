#include "content/group_codes.h"

#include "store/run_state.h"
#include "util/text.h"

namespace wn {

QString GetGroupCode(qint64 groupId)
{
    const QString code = GetKeyValue(runState().catalog.GroupCodeList, QString::number(groupId), QStringLiteral(":"),
                                     QStringLiteral(","));
    // Files of this group carry its former code; settings and requests know it as "OCF".
    if (code == QLatin1String("OFI"))
        return QStringLiteral("OCF");
    return code;
}

bool isHelicopterCode(const QString& code)
{
    static const QString kHelicopterCodes[] = {QStringLiteral("OHI"), QStringLiteral("OHP"), QStringLiteral("OHC"),
                                               QStringLiteral("OHF"), QStringLiteral("OHA")};
    for (const QString& helicopter : kHelicopterCodes) {
        if (code == helicopter)
            return true;
    }
    return false;
}

} // namespace wn
