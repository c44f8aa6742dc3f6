/*
 * File and folder helpers built on QFileInfo, QDir, QFile and QSaveFile cover existence tests,
 * creating and removing folders, listing and copying files between folders, deleting by wildcard
 * masks, and atomic writes. ListMissingFiles and CopyFileList pass file lists as one string joined
 * with CR LF. WriteFileAtomic and CopyFileAtomic write through QSaveFile, which replaces the
 * target only on a successful commit. They report each failure through writeFailed to the log and
 * the optional error string. GroupFileBaseName turns a group name into a usable file name.
 */
#include "util/files.h"

#include "util/util_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace wn {

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Folders count as not existing here; FolderExists covers them.
    return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

bool PathExists(const QString& path)
{
    QString p = path;
    // One trailing slash is dropped, so "data/" is checked as "data", and the size test keeps a
    // lone "/" intact.
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p.isEmpty())
        return false;
    return QFileInfo::exists(p);
}

bool CreateFolderPath(const QString& path)
{
    // Paths of three characters or fewer, such as "C:/", are refused.
    if (path.size() <= 3)
        return false;
    QString p = path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // mkpath's own result is ignored, and the folder's existence afterwards is the answer, so a
    // folder that already existed also gives true.
    QDir().mkpath(p);
    return FolderExists(p);
}

void DeleteFileQuiet(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

QString ListMissingFiles(const QString& fromFolder, const QString& toFolder)
{
    QStringList missing;
    const QDir from(fromFolder);
    const QDir to(toFolder);
    // Only files are compared, hidden ones included and sorted by name; subfolders are not
    // compared.
    const auto names = from.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!QFileInfo::exists(to.filePath(name)))
            missing << name;
    }
    // When no file is missing the result is an empty string.
    return missing.join(QStringLiteral("\r\n"));
}

bool CopyFileList(const QString& fromFolder, const QString& toFolder, const QString& names)
{
    // Empty entries, such as one left by a trailing CR LF, are skipped.
    const auto list = names.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& name : list) {
        // Files copied before a failure stay in toFolder.
        if (!CopyFileAtomic(QDir(fromFolder).filePath(name), QDir(toFolder).filePath(name)))
            return false;
    }
    return true;
}

void DeleteFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // Only files are removed, so rmdir then fails unnoticed if subfolders remain.
    const auto names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        dir.remove(name);
    QDir().rmdir(folder);
}

void DeleteFilesByMask(const QString& folder, const QString& masks)
{
    const QDir dir(folder);
    const auto patterns = masks.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& pattern : patterns) {
        // Each pattern is trimmed, so "a*.jpg, *.htm" works despite the space.
        const auto names = dir.entryList({pattern.trimmed()}, QDir::Files | QDir::Hidden);
        for (const QString& name : names)
            QFile::remove(dir.filePath(name));
    }
}

namespace {

// The target is left as it was; the reason goes to the caller and to the log.
bool writeFailed(const QString& target, const QString& why, QString* error)
{
    qCWarning(lcUtil, "%s is not written: %s", qUtf8Printable(target), qUtf8Printable(why));
    if (error)
        *error = why;
    return false;
}

} // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    // Short-circuit order means that when open fails, write and commit are not tried, and an
    // uncommitted QSaveFile leaves path unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return writeFailed(path, file.errorString(), error);
    return true;
}

bool CopyFileAtomic(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return writeFailed(target, in.errorString(), error);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return writeFailed(target, out.errorString(), error);
    // Chunked, so a large group file never sits in memory whole.
    QByteArray chunk;
    // Reads 1 MiB at a time. An empty read ends the loop both at end of file and on a read error,
    // and the check after the loop tells the two apart.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            const QString why = out.errorString();
            // Writing is cancelled before returning, so the partial temporary file is discarded
            // and the target stays as it was.
            out.cancelWriting();
            return writeFailed(target, why, error);
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return writeFailed(target, in.errorString(), error);
    }
    if (!out.commit())
        return writeFailed(target, out.errorString(), error);
    return true;
}

QString GroupFileBaseName(const QString& groupName)
{
    QString name = groupName.trimmed();
    for (QChar& c : name) {
        // For example, " a/b:c" is trimmed to "a/b:c" and becomes "a_b_c".
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    // ".hidden" becomes "_.hidden", and an empty name becomes "_".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace wn
