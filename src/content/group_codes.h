#pragma once
#include <QString>

namespace wn {

// The short code (GroupAbbr) of a group from the catalog's GroupCodeList, "" when the
// catalog does not list it. "OFI" is reported as "OCF".
QString GetGroupCode(qint64 groupId);

// One of the five helicopter group codes; exact, case-sensitive.
bool isHelicopterCode(const QString& code);

} // namespace wn
