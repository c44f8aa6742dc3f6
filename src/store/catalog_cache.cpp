/*
 * Keeps per-file catalog facts between runs in one file: a fixed text header, a QDataStream
 * payload, then the payload's SHA-256 digest. The constructor loads and verifies that file into
 * loaded_. find answers only from loaded_, and keep collects entries into kept_. save writes kept_
 * only when its encoding differs from what was loaded. Any failed check leaves the cache empty, so
 * the catalog just rereads its files.
 */
#include "store/catalog_cache.h"

#include "store/store_log.h"
#include "util/files.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace wn {

namespace {

const QByteArray kMagic = QByteArrayLiteral("Wingnote catalog cache 1\n");
constexpr int kDigestSize = 32; // SHA-256, after the payload
// A cache file larger than this is not read at all.
constexpr qint64 kMaxCacheSize = 16 * 1024 * 1024;
// The kernel stamps files from a coarse clock (a few milliseconds); a file changed within
// this window could change again without its stamp moving.
constexpr qint64 kSettleNs = 200 * 1000 * 1000;

qint64 nanoseconds(const struct timespec& time)
{
    // Seconds and nanoseconds become one count, so stamps compare as single integers: 5 s and 250
    // ns give 5000000250.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

QDataStream& operator<<(QDataStream& out, const FileStamp& s)
{
    return out << s.size << s.modifiedNs << s.changedNs << s.inode << s.device;
}

QDataStream& operator>>(QDataStream& in, FileStamp& s)
{
    return in >> s.size >> s.modifiedNs >> s.changedNs >> s.inode >> s.device;
}

QDataStream& operator<<(QDataStream& out, const GroupFileFacts& f)
{
    // The count comes first so the reader knows how many id, name and abbr triples follow.
    out << quint32(f.groups.size());
    for (const GroupFileFacts::Group& g : f.groups)
        out << g.id << g.name << g.abbr;
    return out << f.groupId << f.releaseText << f.available << f.haveAvailable;
}

QDataStream& operator>>(QDataStream& in, GroupFileFacts& f)
{
    quint32 count = 0;
    in >> count;
    // A count no real file reaches is a damaged cache, not a reason to allocate.
    if (count > 100000) {
        // Marking the stream corrupt stops decode's loop, and decode then rejects the whole cache.
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    f.groups.resize(count);
    for (GroupFileFacts::Group& g : f.groups)
        in >> g.id >> g.name >> g.abbr;
    return in >> f.groupId >> f.releaseText >> f.available >> f.haveAvailable;
}

} // namespace

CatalogCache::CatalogCache(const QString& path) : path_(path)
{
    if (path_.isEmpty())
        return;
    QFile file(path_);
    if (!file.exists())
        return;
    if (file.size() > kMaxCacheSize || !file.open(QIODevice::ReadOnly)) {
        qCInfo(lcStore, "%s: the catalog cache is not used (unreadable)", qUtf8Printable(path_));
        return;
    }
    const QByteArray bytes = file.readAll();
    // A file no longer than header plus digest has no payload and is rejected below.
    const qsizetype payloadSize = bytes.size() - kMagic.size() - kDigestSize;
    const QByteArray payload = payloadSize > 0 ? bytes.mid(kMagic.size(), payloadSize) : QByteArray();
    // The digest covers only the payload, and the header must match exactly, so a file of another
    // format is ignored.
    if (payloadSize <= 0 || !bytes.startsWith(kMagic) ||
        QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != bytes.right(kDigestSize) ||
        !decode(payload)) {
        qCInfo(lcStore, "%s: the catalog cache is damaged and is not used", qUtf8Printable(path_));
        // decode may have added entries before failing; clearing them keeps a damaged cache from
        // answering any lookup. loadedPayload_ stays empty, so the next save rewrites the file.
        loaded_.clear();
        return;
    }
    loadedPayload_ = payload;
}

QString CatalogCache::DefaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Wingnote/catalog.cache");
}

FileStamp CatalogCache::StampOf(const QString& path)
{
    FileStamp stamp;
    struct stat info = {};
    // A failed stat or a non-regular file gives the default stamp with size -1, which find and
    // keep both refuse.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
    stamp.inode = quint64(info.st_ino);
    stamp.device = quint64(info.st_dev);
    return stamp;
}

const GroupFileFacts* CatalogCache::find(const QString& path, const FileStamp& now) const
{
    const auto it = loaded_.find(path);
    if (it == loaded_.end() || now.size < 0 || !(it->second.stamp == now))
        return nullptr;
    return &it->second.facts;
}

void CatalogCache::keep(const QString& path, const FileStamp& stamp, const GroupFileFacts& facts)
{
    if (path_.isEmpty() || stamp.size < 0)
        return;
    // The current time in nanoseconds minus 200 ms. A file modified 50 ms ago is newer than this,
    // so it is not kept and the next run rereads it.
    const qint64 settled = QDateTime::currentMSecsSinceEpoch() * 1000000 - kSettleNs;
    if (stamp.modifiedNs > settled || stamp.changedNs > settled)
        return;
    // A later keep for the same path replaces the entry.
    kept_[path] = Entry{stamp, facts};
}

bool CatalogCache::save() const
{
    if (path_.isEmpty())
        return true;
    const QByteArray payload = encode(kept_);
    // std::map encodes in path order, so an unchanged scan gives the same bytes as the loaded
    // payload and the file is not rewritten.
    if (payload == loadedPayload_)
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString error;
    const QByteArray digest = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    if (!WriteFileAtomic(path_, kMagic + payload + digest, &error)) {
        qCWarning(lcStore, "%s: the catalog cache could not be written: %s", qUtf8Printable(path_),
                  qUtf8Printable(error));
        return false;
    }
    return true;
}

QByteArray CatalogCache::encode(const std::map<QString, Entry>& entries) const
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The stream version is fixed on both sides, so the byte format stays the same whatever Qt
    // version runs.
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(entries.size());
    for (const auto& [path, entry] : entries)
        out << path << entry.stamp << entry.facts;
    return payload;
}

bool CatalogCache::decode(const QByteArray& payload)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString path;
        Entry entry;
        in >> path >> entry.stamp >> entry.facts;
        loaded_[path] = entry;
    }
    // Trailing bytes fail atEnd. A path stored twice collapses into one map entry, so the size no
    // longer equals count.
    return in.status() == QDataStream::Ok && in.atEnd() && loaded_.size() == count;
}

} // namespace wn
