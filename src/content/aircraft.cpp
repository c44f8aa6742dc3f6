/*
 * Keeps one process-wide AircraftIdentity and reads an identity from the "Wingnote" settings'
 * "User" section, with keys suffixed by the group index.
 */
#include "content/aircraft.h"

#include "util/settings_store.h"
#include "util/text.h"

namespace wn {

AircraftIdentity& aircraft()
{
    // Function-local static: made on the first call and shared by every caller.
    static AircraftIdentity identity;
    return identity;
}

AircraftIdentity ReadAircraftFromSettings(int groupIndex)
{
    const QString app = QStringLiteral("Wingnote");
    const QString section = QStringLiteral("User");
    const QString index = QString::number(groupIndex);
    AircraftIdentity identity;
    // Keys carry the index, e.g. "AirID3" for group 3; ID and type are read as leading numbers.
    identity.AirID = LeadingInt(settingsStore().get(app, section, QStringLiteral("AirID") + index));
    identity.AirType = LeadingInt(settingsStore().get(app, section, QStringLiteral("AirType") + index));
    identity.AirName = settingsStore().get(app, section, QStringLiteral("AirName") + index);
    return identity;
}

} // namespace wn
