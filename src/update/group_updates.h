#pragma once
#include <QString>

namespace wn {

class UpdateHost;

// What one run of ProcessGroups did.
struct UpdateCounts
{
    int chosenCount = 0;
    int installedCount = 0;
    int updatedCount = 0;
    int upToDateCount = 0;
    int notAvailableCount = 0;
    bool cancelled = false;
};

// The closing report ("Number of aircraft processed: ...") with "test group(s)" already
// worded as "aircraft"; "" when there is nothing to report.
QString UpdateReportText(const UpdateCounts& counts);

// Installs or updates the target row (-1: every ticked, available row), reports, and
// restarts the program with "forcestart" when data changed. The user is asked first, and
// the program itself must be current (UpdateEXE).
UpdateCounts ProcessGroups(int target, UpdateHost& host);

// Downloads a group that is not installed into the data folder. True when installed;
// status receives a TransferStatus (6: the server does not offer the group yet).
bool InstallGroup(int row, int fileNumber, int fileCount, int& status, UpdateHost& host);

// Fetches the group's update, if any, and merges it. True when the group was updated;
// false with status 0 when it was current already.
bool GetUpdates(int row, int fileNumber, int fileCount, int& status, UpdateHost& host);

// The path of the update database while it is merged.
QString UpdatesDatabasePath();

} // namespace wn
