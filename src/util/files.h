#pragma once
#include <QByteArray>
#include <QString>

namespace wn {

bool FileExists(const QString& path);
bool FolderExists(const QString& path);
// True when a file or folder of that name exists (hidden entries included).
bool PathExists(const QString& path);
// Creates every missing level of path; false for a path of three characters or fewer.
bool CreateFolderPath(const QString& path);

// A group's name as a file name in the data folder (without ".dat"): separators, colons and
// control characters become "_", and a name that would be empty or hidden gets a leading "_".
QString GroupFileBaseName(const QString& groupName);
void DeleteFileQuiet(const QString& path);
// Names of files in fromFolder missing from toFolder, joined with CR LF.
QString ListMissingFiles(const QString& fromFolder, const QString& toFolder);
// Copies each named file (names joined with CR LF); false at the first failure. Each copy
// goes to a temporary name first, so an interrupted copy never leaves a file that later
// looks complete.
bool CopyFileList(const QString& fromFolder, const QString& toFolder, const QString& names);
void DeleteFolder(const QString& folder);
// masks: comma-separated patterns such as "Image*.jpg,*.htm"; every pattern is applied.
void DeleteFilesByMask(const QString& folder, const QString& masks);

// Writes data to path atomically: the old file stays intact if anything fails.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// Copies a file atomically over target (temporary file in the target's folder, then rename).
bool CopyFileAtomic(const QString& source, const QString& target, QString* error = nullptr);

} // namespace wn
