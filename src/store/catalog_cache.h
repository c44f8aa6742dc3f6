#pragma once
#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace wn {

// What the catalog takes from one usable group file.
struct GroupFileFacts
{
    struct Group
    {
        QString id, name, abbr;
    };
    std::vector<Group> groups; // the rows of its Groups table, by name
    QString groupId;
    QString releaseText; // null when the file has no DateOfRelease row
    QString available;   // the AvailableGroups row, when haveAvailable
    bool haveAvailable = false;
};

// Identifies one state of a file: a file written or replaced since shows another stamp.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0; // the inode's change time: moves on every write, rename or replace
    quint64 inode = 0;
    quint64 device = 0;

    bool operator==(const FileStamp&) const = default;
};

// The facts of the usable group files as a scan read them, kept between runs in the cache
// folder, so that a start opens only the files that changed since. An entry counts only
// while its file shows the very stamp it was read with; a missing, damaged or foreign cache
// file is the same as an empty one.
class CatalogCache
{
public:
    // "" uses no file: nothing is found and nothing is saved.
    explicit CatalogCache(const QString& path);

    // $XDG_CACHE_HOME/Wingnote/catalog.cache ("" without a cache folder).
    static QString DefaultPath();
    // The file's stamp now; size -1 when it cannot be read.
    static FileStamp StampOf(const QString& path);

    // The facts stored for path, when the file still shows the stamp they were read with.
    const GroupFileFacts* find(const QString& path, const FileStamp& now) const;
    // Keeps facts read from a file with that stamp (taken before and after the read) for the
    // next run. Files changed moments ago are not kept: a second change within the clock's
    // granularity could leave the stamp as it is.
    void keep(const QString& path, const FileStamp& stamp, const GroupFileFacts& facts);
    // Writes the kept entries when they differ from what was loaded; false when that failed.
    bool save() const;

private:
    struct Entry
    {
        FileStamp stamp;
        GroupFileFacts facts;
    };
    QByteArray encode(const std::map<QString, Entry>& entries) const;
    bool decode(const QByteArray& payload);

    QString path_;
    std::map<QString, Entry> loaded_;
    std::map<QString, Entry> kept_;
    QByteArray loadedPayload_;
};

} // namespace wn
