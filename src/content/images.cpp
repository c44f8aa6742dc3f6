#include "content/images.h"

#include "content/content_log.h"
#include "store/group_files.h"
#include "util/files.h"
#include "util/folders.h"

#include <QFileInfo>
#include <QPixmap>

#include <algorithm>

namespace wn {

namespace {

constexpr int kUserInterfacePicture = 2;
// Keeps ID + "_" + name well below the 255-byte limit of common file systems, also when
// every character takes several bytes in UTF-8.
constexpr qsizetype kMaxNameLength = 80;

bool isSafeNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-');
}

} // namespace

bool IsImageIdText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString SafeImageFileName(const QString& storedName)
{
    // Both separators count: the files were made on a system that uses "\".
    const qsizetype cut = std::max(storedName.lastIndexOf(QLatin1Char('/')), storedName.lastIndexOf(QLatin1Char('\\')));
    QString name = storedName.mid(cut + 1);
    for (QChar& c : name) {
        if (!isSafeNameChar(c))
            c = QLatin1Char('_');
    }
    if (name.size() > kMaxNameLength) {
        // Keep the extension, it tells the browser and the image reader the format.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot >= 0 && name.size() - dot <= 10 ? name.mid(dot) : QString();
        name = name.left(kMaxNameLength - extension.size()) + extension;
    }
    // "." and ".." are only dangerous on their own; the ID prefix makes them plain names,
    // but an empty or dots-only name is replaced so the file still has a readable name.
    if (name.isEmpty() || name.count(QLatin1Char('.')) == name.size())
        name = QStringLiteral("image");
    return name;
}

bool LoadPixmapFromBytes(const QByteArray& bytes, const QString& fileName, QPixmap* pixmap)
{
    if (bytes.isEmpty())
        return false;
    // The format the name gives first: telling it from the bytes asks the image plug-ins one
    // by one, and loading them takes longer than the picture. The bytes decide when the name
    // is wrong.
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (!suffix.isEmpty() && pixmap->loadFromData(bytes, suffix.constData()))
        return true;
    return pixmap->loadFromData(bytes);
}

ImageLookup ReadUserInterfaceImage(const GroupFiles& groups, const QString& description, QByteArray* bytes,
                                   QString* fileName)
{
    const GroupReadConnection db = groups.readConnection();
    if (!db)
        return ImageLookup::Unavailable;
    Statement query(*db, QStringLiteral("SELECT BinImage, FileName FROM images "
                                        "WHERE PicType = ? AND \"Desc\" = ? COLLATE NOCASE AND GroupID IN (0, ?) "
                                        "ORDER BY GroupID DESC, LastMod DESC, ID DESC LIMIT 1"));
    query.bind(1, kUserInterfacePicture).bind(2, description).bind(3, groups.currentGroupId());
    if (!query.next()) {
        if (query.failed()) {
            qCWarning(lcContent, "ReadUserInterfaceImage(%s): %s", qUtf8Printable(description),
                      qUtf8Printable(query.error()));
            return ImageLookup::Unavailable;
        }
        return ImageLookup::Missing;
    }
    *bytes = query.blob(0);
    if (fileName)
        *fileName = query.text(1);
    return ImageLookup::Found;
}

QString SaveImage(Database& db, const QString& idText, const QString& tempFolder)
{
    if (!IsImageIdText(idText))
        return {};
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok)
        return {}; // more digits than any row ID can have
    const QString& folder = tempFolder;
    if (folder.isEmpty()) {
        qCWarning(lcContent, "SaveImage(%s): no temporary folder", qUtf8Printable(idText));
        return {};
    }
    Statement query(db, QStringLiteral("SELECT ID, BinImage, FileName FROM images WHERE ID = ?"));
    query.bind(1, id);
    if (!query.next()) {
        if (query.failed())
            qCWarning(lcContent, "SaveImage(%s): %s", qUtf8Printable(idText), qUtf8Printable(query.error()));
        return {};
    }
    const QString path =
        BuildPath(folder, QString::number(query.integer(0)) + QLatin1Char('_') + SafeImageFileName(query.text(2)));
    QString error;
    if (!WriteFileAtomic(path, query.blob(1), &error)) {
        qCWarning(lcContent, "SaveImage(%s): %s: %s", qUtf8Printable(idText), qUtf8Printable(path),
                  qUtf8Printable(error));
        return {};
    }
    return path;
}

} // namespace wn
