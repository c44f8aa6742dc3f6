#pragma once
#include <QString>

#include <functional>

namespace wn {

struct Folders;

// Decides the UserFolder: the per-user data folder ("<application data>/Wingnote"), after
// moving the test groups shipped in the program folder there; the program folder itself
// when no per-user folder can be used. beforeCopy runs once just before files are copied
// (to show the maintenance window); when it answers false nothing is copied and the result is
// "" (the start asks on the screens' thread first and copies on a worker only when there is
// something to copy). A file the user already has is never replaced.
QString GetProgramFolder(const QString& programFolder, const std::function<bool()>& beforeCopy = {});

// Fills the data and session paths from the programFolder and userFolder.
void SetUserPaths(Folders& folders);
// TempFolder = UserFolder/Temp, or the UserFolder itself when that cannot be created.
void EnsureTempFolder(Folders& folders);

} // namespace wn
