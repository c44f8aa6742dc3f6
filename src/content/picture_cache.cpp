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

const QByteArray kMagic = QByteArrayLiteral("Wingnote picture cache 1\n");
constexpr quint32 kMaxPictures = 1000;
constexpr qint32 kMaxSide = 8192;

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
    addFileStamp(out, QCoreApplication::applicationFilePath());
    addFileStamp(out, QStringLiteral("/var/cache/fontconfig"));
    addFileStamp(out, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/fontconfig"));
    return stamp;
}

} // namespace

PictureCache::PictureCache(const QString& path) : path_(path)
{
    if (path_.isEmpty()) return;
    stamp_ = currentStamp();
    if (QFile::exists(path_) && !load(stamp_)) {
        qCInfo(lcContent, "%s: the picture cache is not used (damaged or of another program)",
               qUtf8Printable(path_));
        entries_.clear();
        changed_ = true;
    }
}

QString PictureCache::DefaultPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Wingnote/pictures.cache");
}

QImage PictureCache::picture(const QString& key, const std::function<QImage()>& draw)
{
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.asked = true;
        return it->second.image;
    }
    QImage image = draw();
    if (!path_.isEmpty() && !image.isNull()) {
        entries_[key] = Entry{image, true};
        changed_ = true;
    }
    return image;
}

bool PictureCache::save()
{
    if (path_.isEmpty()) return true;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.asked) {
            ++it;
        } else {
            it = entries_.erase(it);
            changed_ = true;
        }
    }
    if (!changed_) return true;
    QByteArray bytes = kMagic;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_0);
        out << stamp_ << quint32(entries_.size());
        for (const auto& [key, entry] : entries_) {
            const QImage& image = entry.image;
            out << key << qint32(image.width()) << qint32(image.height()) << qint32(image.format())
                << image.devicePixelRatio() << qint64(image.sizeInBytes());
            out.writeRawData(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        }
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString error;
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
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || file.read(kMagic.size()) != kMagic) return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    QByteArray stored;
    quint32 count = 0;
    in >> stored >> count;
    if (in.status() != QDataStream::Ok || stored != stamp || count > kMaxPictures) return false;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        qint32 width = 0, height = 0, format = 0;
        qreal ratio = 1;
        qint64 size = 0;
        in >> key >> width >> height >> format >> ratio >> size;
        if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > kMaxSide ||
            height > kMaxSide || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
            return false;
        QImage image(width, height, QImage::Format(format));
        if (image.isNull() || image.sizeInBytes() != size) return false;
        if (in.readRawData(reinterpret_cast<char*>(image.bits()), int(size)) != size) return false;
        image.setDevicePixelRatio(ratio);
        entries_[key] = Entry{std::move(image), false};
    }
    return in.status() == QDataStream::Ok && file.atEnd();
}

} // namespace wn
