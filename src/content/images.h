#pragma once
#include "store/database.h"

#include <QByteArray>
#include <QString>

class QPixmap;

namespace wn {

class GroupFiles;

// An image ID as card texts write it: ASCII digits only. Looser readings ("1,2", "&H1F",
// " 7") once reached the SQL and emptied the card.
bool IsImageIdText(const QString& text);

// The stored FileName reduced to a plain name of its own: no folder part, and only letters,
// digits, ".", "_" and "-" (others become "_"), so a file name from a group file can never
// point outside the folder it is written to.
QString SafeImageFileName(const QString& storedName);

// Decodes picture bytes of any format the image plugins know (SVG included); the stored
// file name's extension is only a hint, since some files carry the wrong one.
bool LoadPixmapFromBytes(const QByteArray& bytes, const QString& fileName, QPixmap* pixmap);

enum class ImageLookup { Found, Missing, Unavailable };

// The user-interface picture (PicType 2) of that description for the current group: the
// group's own row before the common one, the newest (LastMod) first. Unavailable when the
// group file cannot be opened or read.
ImageLookup ReadUserInterfaceImage(const GroupFiles& groups, const QString& description, QByteArray* bytes,
                                   QString* fileName = nullptr);

// Writes the picture of images row idText to TempFolder as ID + "_" + safe file name,
// replacing an older copy; the path written, or "" when there is no such row or on failure.
QString SaveImage(Database& db, const QString& idText, const QString& tempFolder);

} // namespace wn
