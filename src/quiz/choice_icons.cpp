/*
 * Draws the row markers of the multiple-choice pages and the flag picture with QPainter and writes
 * them as files. ChoiceIcon paints one disc with its sign. WriteMultipleChoiceIcons holds the five
 * name-and-drawing pairs and redraws only the files that are missing, empty or older than the
 * program file. Every picture goes through SaveImage, which encodes it in memory before
 * WriteFileAtomic writes it.
 */
#include "quiz/choice_icons.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "util/files.h"
#include "util/folders.h"

#include <functional>

namespace wn {

namespace {

enum class Mark { None, Tick, Cross, Dot };

// One row marker: a disc with an optional ring and a white sign on it.
QImage ChoiceIcon(const QColor& fill, const QColor& ring, Mark mark, const QColor& markColour = Qt::white)
{
    // The image is transparent ARGB, so only the disc shows over the row's background; the 16-unit
    // disc plus half of its 1.5 ring fits within the 19 x 18 image.
    QImage image(19, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1.5, 1.0, 16.0, 16.0);
    p.setPen(QPen(ring, 1.5));
    p.setBrush(fill);
    p.drawEllipse(disc);
    QPen pen(markColour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The sign is drawn after the disc with the brush cleared, so tick and cross are strokes only;
    // the dot instead switches to a filled circle with no outline.
    switch (mark) {
    case Mark::Tick: {
        QPainterPath tick;
        tick.moveTo(5.5, 9.2);
        tick.lineTo(8.4, 12.0);
        tick.lineTo(13.6, 5.8);
        p.drawPath(tick);
        break;
    }
    case Mark::Cross:
        p.drawLine(QPointF(6.4, 5.9), QPointF(12.6, 12.1));
        p.drawLine(QPointF(12.6, 5.9), QPointF(6.4, 12.1));
        break;
    case Mark::Dot:
        p.setPen(Qt::NoPen);
        p.setBrush(markColour);
        p.drawEllipse(QRectF(6.5, 6.0, 6.0, 6.0));
        break;
    case Mark::None:
        break;
    }
    p.end();
    return image;
}

bool SaveImage(const QImage& image, const QString& path, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If encoding fails, the function returns before anything is written, so an existing file
    // stays as it was.
    if (!image.save(&buffer, format))
        return false;
    return WriteFileAtomic(path, bytes);
}

} // namespace

bool WriteMultipleChoiceIcons(const QString& folder)
{
    const QColor green(0x3d, 0x9a, 0x3a);
    const QColor red(0xc6, 0x33, 0x2b);
    const struct
    {
        const char* name;
        std::function<QImage()> draw;
    } icons[] = {
        {"grey.png",
         [] { return ChoiceIcon(QColor(0xf4, 0xf6, 0xf8), QColor(0x9a, 0xa4, 0xae), Mark::None); }},
        {"over.png",
         [] {
             return ChoiceIcon(QColor(0xdc, 0xeb, 0xfa), QColor(0x1f, 0x6f, 0xc0), Mark::Dot,
                               QColor(0x1f, 0x6f, 0xc0));
         }},
        {"green.png", [&] { return ChoiceIcon(Qt::white, green, Mark::Tick, green); }},
        {"greenplus.png", [&] { return ChoiceIcon(green, green.darker(120), Mark::Tick); }},
        {"red.png", [&] { return ChoiceIcon(red, red.darker(120), Mark::Cross); }},
    };
    // The icons are the same for every group and every start of one program build (this
    // runs on each start and each change of group): drawn again only when missing or older
    // than the program.
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // With no application object, or no program path, built stays invalid and every icon is
    // redrawn.
    const QDateTime built = program.isEmpty() ? QDateTime() : QFileInfo(program).lastModified();
    bool ok = true;
    for (const auto& icon : icons) {
        const QString path = BuildPath(folder, QString::fromLatin1(icon.name));
        const QFileInfo existing(path);
        if (built.isValid() && existing.exists() && existing.size() > 0 && existing.lastModified() >= built)
            continue;
        // SaveImage runs before the && ok, so one failure does not stop later icons from being
        // written; the result is false if any one failed.
        ok = SaveImage(icon.draw(), path, "PNG") && ok;
    }
    return ok;
}

bool WriteFlagPicture(const QString& path)
{
    QImage image(20, 20, QImage::Format_RGB32);
    // The picture is opaque RGB32 filled with the same blue as the light scheme's page background.
    image.fill(QColor(0x00, 0x61, 0xb1));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xe8, 0xee, 0xf4), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 3), QPointF(5, 18));
    QPainterPath flag;
    flag.moveTo(5.8, 3.5);
    flag.cubicTo(9, 2, 11, 6, 16.5, 4);
    flag.lineTo(16.5, 11);
    flag.cubicTo(11, 13, 9, 9, 5.8, 10.5);
    flag.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0x4b, 0x3c));
    p.drawPath(flag);
    p.end();
    return SaveImage(image, path, "BMP");
}

} // namespace wn
