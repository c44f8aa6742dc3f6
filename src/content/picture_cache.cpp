/*
 * Keeps drawn pictures in one file that is mapped into memory, and hands them out as QImages that
 * point straight into the mapping. The constructor builds the stamp of the running program, Qt and
 * font caches, then calls load, which accepts the file only when its stamp matches and every index
 * entry checks out. If load fails, the entries are cleared and the file is marked as changed.
 * picture returns a kept entry, or draws and keeps a new one, and marks the entry asked. save
 * drops unasked entries and, if anything changed, writes the magic line, the index and
 * 64-byte-aligned pixel blocks in one atomic write.
 */
#include "content/picture_cache.h"

#include "content/content_log.h"
#include "util/files.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace wn {

namespace {

// Version 2 keeps the pixels at aligned offsets after the index, so that they are used where
// the file is mapped.
const QByteArray kMagic = QByteArrayLiteral("Wingnote picture cache 2\n");
// Pixel blocks start at multiples of 64 bytes, counted from the start of the file.
constexpr qint64 kAlign = 64;
// load rejects an index that claims more pictures than this, or a side longer than kMaxSide,
// before it trusts any offset.
constexpr quint32 kMaxPictures = 1000;
constexpr qint32 kMaxSide = 8192;

// Writes the path, then size, modification time (seconds and nanoseconds) and inode. A path that
// stat cannot reach is written as the path and -1 only, so if that path appears or disappears
// later, the stamp changes too.
void addFileStamp(QDataStream& out, const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        out << path << qint64(-1);
        return;
    }
    out << path << qint64(info.st_size) << qint64(info.st_mtim.tv_sec) << qint64(info.st_mtim.tv_nsec)
        << quint64(info.st_ino);
}

// What the pictures depend on besides their keys: the program that draws them, the Qt that
// renders, and the fonts their captions use (the font caches change whenever fonts do).
QByteArray currentStamp()
{
    QByteArray stamp;
    QDataStream out(&stamp, QIODevice::WriteOnly);
    out << QString::fromLatin1(qVersion());
    // A replaced program file differs in size, time or inode, so the stamp differs and load
    // rejects the old cache.
    addFileStamp(out, QCoreApplication::applicationFilePath());
    addFileStamp(out, QStringLiteral("/var/cache/fontconfig"));
    addFileStamp(out, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/fontconfig"));
    return stamp;
}

qint64 aligned(qint64 offset)
{
    // Rounds up to the next multiple of 64: 100 gives 128, 128 stays 128, and 0 stays 0.
    return (offset + kAlign - 1) / kAlign * kAlign;
}

} // namespace

// The mapped file, kept open while any picture taken from it lives.
class PictureCache::Mapping
{
public:
    explicit Mapping(const QString& path) : file_(path) {}
    bool map()
    {
        // An unopenable or empty file maps nothing, and load then rejects it.
        if (!file_.open(QIODevice::ReadOnly) || file_.size() <= 0)
            return false;
        // The whole file is mapped read-only; data_ stays usable while file_ stays open, which is
        // for the Mapping's lifetime.
        data_ = file_.map(0, file_.size());
        return data_ != nullptr;
    }
    const uchar* data() const { return data_; }
    qint64 size() const { return file_.size(); }

private:
    QFile file_;
    uchar* data_ = nullptr;
};

PictureCache::PictureCache(const QString& path) : path_(path)
{
    // With an empty path nothing is stamped or loaded, picture keeps nothing, and save writes
    // nothing.
    if (path_.isEmpty()) return;
    stamp_ = currentStamp();
    // A missing file is just an empty cache that is not changed. Only an existing file that fails
    // load sets changed_, so the next save replaces it even when nothing new is drawn.
    if (QFile::exists(path_) && !load(stamp_)) {
        qCInfo(lcContent, "%s: the picture cache is not used (damaged or of another program)",
               qUtf8Printable(path_));
        // load may have filled some entries before it failed; they are dropped here.
        entries_.clear();
        changed_ = true;
    }
}

QString PictureCache::DefaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no cache folder the path is empty, which gives a cache that keeps nothing.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Wingnote/pictures.cache");
}

QImage PictureCache::picture(const QString& key, const std::function<QImage()>& draw)
{
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Marking it asked keeps it through the next save.
        it->second.asked = true;
        return it->second.image;
    }
    QImage image = draw();
    // A null picture from draw is returned but not kept, so the next call draws it again.
    if (!path_.isEmpty() && !image.isNull()) {
        entries_[key] = Entry{image, true};
        changed_ = true;
    }
    return image;
}

bool PictureCache::save()
{
    if (path_.isEmpty()) return true;
    // Entries this run never asked for are dropped, and each removal counts as a change, so the
    // file shrinks on save.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.asked) {
            ++it;
        } else {
            it = entries_.erase(it);
            changed_ = true;
        }
    }
    if (!changed_) return true;
    // The index first, its pixel offsets counted from a first pass that lays the blocks out.
    auto index = [&](qint64 firstBlock) {
        QByteArray bytes = kMagic;
        QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_0);
        out << stamp_ << quint32(entries_.size());
        qint64 offset = firstBlock;
        for (const auto& [key, entry] : entries_) {
            const QImage& image = entry.image;
            out << key << qint32(image.width()) << qint32(image.height()) << qint32(image.format())
                << image.devicePixelRatio() << qint64(image.bytesPerLine()) << offset << qint64(image.sizeInBytes());
            offset = aligned(offset + image.sizeInBytes());
        }
        return bytes;
    };
    const qint64 firstBlock = aligned(index(0).size());
    QByteArray bytes = index(firstBlock);
    for (const auto& [key, entry] : entries_) {
        // Zero padding up to the next 64-byte boundary puts each block exactly at the offset the
        // index recorded for it.
        bytes.append(QByteArray(aligned(bytes.size()) - bytes.size(), '\0'));
        // sizeInBytes is bytesPerLine times height, so the line padding is written too, matching
        // the size check in load.
        bytes.append(reinterpret_cast<const char*>(entry.image.constBits()), entry.image.sizeInBytes());
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString error;
    // On failure changed_ stays set, so a later save tries again.
    if (!WriteFileAtomic(path_, bytes, &error)) {
        qCWarning(lcContent, "%s: the picture cache could not be written: %s", qUtf8Printable(path_),
                  qUtf8Printable(error));
        return false;
    }
    changed_ = false;
    return true;
}

bool PictureCache::load(const QByteArray& stamp)
{
    // Shared ownership: every image made below holds one reference, so the mapping outlives the
    // cache while any of those images lives.
    auto mapping = std::make_shared<Mapping>(path_);
    if (!mapping->map() || mapping->size() < kMagic.size() ||
        QByteArray::fromRawData(reinterpret_cast<const char*>(mapping->data()), kMagic.size()) != kMagic)
        return false;
    const QByteArray whole = QByteArray::fromRawData(reinterpret_cast<const char*>(mapping->data()), mapping->size());
    QDataStream in(whole);
    in.setVersion(QDataStream::Qt_6_0);
    in.skipRawData(int(kMagic.size()));
    QByteArray stored;
    quint32 count = 0;
    in >> stored >> count;
    // A stamp from another program file, Qt version or font set rejects the whole file.
    if (in.status() != QDataStream::Ok || stored != stamp || count > kMaxPictures) return false;
    qint64 end = 0;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        qint32 width = 0, height = 0, format = 0;
        qreal ratio = 1;
        qint64 bytesPerLine = 0, offset = 0, size = 0;
        in >> key >> width >> height >> format >> ratio >> bytesPerLine >> offset >> size;
        if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > kMaxSide ||
            height > kMaxSide || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
            return false;
        // The block must be where a picture of that size and format fits, whole, in the file.
        const qint64 minimalLine = (qint64(width) * QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel() + 7) / 8;
        // Each block must be 64-aligned. It must not start before the previous block's end or
        // inside the index read so far, and must end within the file. Writing the last test as
        // offset > size of file minus size keeps offset + size from being computed.
        if (bytesPerLine < minimalLine || bytesPerLine % 4 != 0 || size != bytesPerLine * height ||
            offset % kAlign != 0 || offset < std::max(end, in.device()->pos()) || offset > mapping->size() - size)
            return false;
        // Blocks must come in ascending order without overlap; end is the last block's end.
        end = offset + size;
        // The picture points into the mapping, which it keeps alive until its last copy goes.
        auto* keep = new std::shared_ptr<Mapping>(mapping);
        QImage image(mapping->data() + offset, width, height, bytesPerLine, QImage::Format(format),
                     [](void* info) { delete static_cast<std::shared_ptr<Mapping>*>(info); }, keep);
        if (image.isNull()) {
            // On a null image keep is freed here by hand; otherwise the cleanup function frees it.
            delete keep;
            return false;
        }
        image.setDevicePixelRatio(ratio);
        // Loaded entries start unasked, so a save that never asked for them drops them.
        entries_[key] = Entry{std::move(image), false};
    }
    if (count == 0)
        end = in.device()->pos();
    // The last block must end exactly at the file's end; any trailing bytes reject the file.
    return in.status() == QDataStream::Ok && end == mapping->size();
}

} // namespace wn
