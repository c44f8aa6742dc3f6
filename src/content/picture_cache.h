#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace wn {

// The pictures the start-up draws (the splash and the menu from the program's SVG files, the
// menu's item faces) come out the same on every start of one program on one system: they are
// drawn once and kept in one file of the cache folder. The file counts only while the program
// file, the Qt version and the installed fonts are those it was written with; a missing,
// damaged or foreign file is an empty cache. The file is mapped, not read: a start uses a few
// of its pictures and copies each once into the window that shows it.
class PictureCache
{
public:
    // "" keeps nothing: every picture is drawn.
    explicit PictureCache(const QString& path);

    // $XDG_CACHE_HOME/Wingnote/pictures.cache ("" without a cache folder).
    static QString DefaultPath();

    // The picture kept under key, else the one draw() makes (kept from now on). A kept picture
    // stays valid after the cache is gone.
    QImage picture(const QString& key, const std::function<QImage()>& draw);
    // Writes the file when this run drew a picture or left one unasked; keeps only the
    // pictures this run asked for. False when writing failed.
    bool save();

private:
    struct Entry
    {
        QImage image;
        bool asked = false;
    };
    bool load(const QByteArray& stamp);

    class Mapping;

    QString path_;
    QByteArray stamp_;
    std::map<QString, Entry> entries_;
    bool changed_ = false;
};

} // namespace wn
