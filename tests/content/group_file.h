#pragma once
// A real, protected test-group file made the current group of the catalog, for the tests of
// the content library.
#include "store/database_ops.h"
#include "store/catalog.h"
#include "store/schema.h"
#include "util/folders.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTest>

namespace wn::test {

class GroupFile
{
public:
    // Creates path with the group schema and makes it the current group with that GroupID.
    GroupFile(TestGroupTable& catalog, const QString& path, int groupId) : path_(path)
    {
        db_ = CreateDatabaseFile(path, true);
        if (db_ && !CreateGroupSchema(*db_))
            db_.reset();
        catalog.rows.assign(1, TestGroupEntry{});
        TestGroupEntry& row = catalog.rows.front();
        row.GroupID = QString::number(groupId);
        row.GroupName = QStringLiteral("Test group");
        row.Installed = QStringLiteral("1");
        row.DatabasePath = path;
        row.UpToDate = QStringLiteral("1");
        row.Available = QStringLiteral("1");
        catalog.CurrentGroupIndex = 0;
    }

    bool isOpen() const { return db_ != nullptr; }
    Database& db() { return *db_; }
    const QString& path() const { return path_; }
    // Releases the writer's connection, so the code under test sees only committed rows.
    void close() { db_.reset(); }

    bool addTextConst(const QString& name, const QVariant& value, int groupId)
    {
        Statement insert(*db_, QStringLiteral("INSERT INTO textconst (ConstName, ConstValue, GroupID) VALUES (?, ?, ?)"));
        insert.bind(1, name).bind(2, value).bind(3, groupId);
        return insert.exec();
    }

    bool addImage(int id, const QByteArray& bytes, const QString& fileName, int picType, const QString& desc,
                  int groupId, const QString& lastMod)
    {
        Statement insert(*db_, QStringLiteral("INSERT INTO images (ID, BinImage, FileName, PicType, \"Desc\", GroupID, "
                                              "LastMod) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        insert.bind(1, id).bind(2, bytes).bind(3, fileName).bind(4, picType).bind(5, desc).bind(6, groupId);
        insert.bind(7, lastMod);
        return insert.exec();
    }

private:
    QString path_;
    DatabasePtr db_;
};

// A small picture of one colour and size, in the given format ("PNG", "BMP", ...).
inline QByteArray PictureBytes(const QColor& colour, int width, int height, const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray SvgBytes(int width, int height)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                          "height=\"%2\"><rect width=\"%1\" height=\"%2\" fill=\"#00ff00\"/></svg>\n")
        .arg(width)
        .arg(height)
        .toUtf8();
}

} // namespace wn::test
