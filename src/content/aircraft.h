#pragma once
#include <QString>

namespace wn {

// The aircraft the user studies for. Travels with a saved session and gives the quiz pages'
// report links their aircraft number; 0, 0, "" unless a session or the settings say more.
struct AircraftIdentity
{
    qint64 AirID = 0;
    qint64 AirType = 0;
    QString AirName;
};

AircraftIdentity& aircraft();

// The identity stored for catalog row groupIndex (section "User", keys "AirID" + index and
// so on); absent keys give 0, 0, "". Nothing in the program writes these keys.
AircraftIdentity ReadAircraftFromSettings(int groupIndex);

} // namespace wn
