/*
 * Builds the set of fixed reply files that the publish folder serves, so each request can be
 * answered by reading one file. WriteStaticReplies asks PublishFolder for program versions, group
 * releases, update start points and published files, and has a ReplyWriter put each reply under
 * "replies.new". That set is then swapped in as "replies". The first failed write stops the run,
 * removes the partial set and reports that write's message.
 */
#include "wingnote-pack/static_replies.h"

#include "util/files.h"
#include "util/text.h"
#include "wingnote-server/publish_folder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

namespace wn::pack {

namespace {

// Writes files and links under one root and counts them. A failure keeps only its own message,
// which works because callers stop at the first false.
class ReplyWriter
{
public:
    explicit ReplyWriter(QString root) : root_(std::move(root)) {}

    bool text(const QString& relativePath, const QString& body)
    {
        const QString path = root_ + QLatin1Char('/') + relativePath;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return fail(QStringLiteral("cannot create the folder of %1").arg(path));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no half-written reply.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(body.toUtf8()) < 0 || !file.commit())
            return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        ++count_;
        return true;
    }

    // A relative link, so that the publish folder can move as a whole.
    bool link(const QString& relativePath, const QString& target)
    {
        const QString path = root_ + QLatin1Char('/') + relativePath;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return fail(QStringLiteral("cannot create the folder of %1").arg(path));
        // QFile::link stores the target as given, so a relative target is resolved from the link's
        // own folder.
        if (!QFile::link(target, path))
            return fail(QStringLiteral("cannot link %1 to %2").arg(path, target));
        ++count_;
        return true;
    }

    QString error() const { return error_; }
    int count() const { return count_; }

private:
    bool fail(const QString& why)
    {
        error_ = why;
        return false;
    }

    QString root_;
    QString error_;
    int count_ = 0;
};

// A request value as it stands in a file name: percent-encoded like the program sends it,
// which also keeps "/" out of the name, so that no value reaches into another folder.
QString fileNameFor(const QString& value)
{
    return PercentEncoded(value);
}

} // namespace

// Gives the same moment in every spelling the client may send: padded or unpadded month and day,
// times padded or unpadded hour, in the C locale so that AM/PM are not translated. When the month,
// day and hour already have two digits, all four spellings match and only one is kept.
QStringList ReleaseSpellings(const QDateTime& release)
{
    const QLocale c = QLocale::c();
    QStringList spellings;
    for (const char* date : {"MM/dd/yyyy", "M/d/yyyy"}) {
        for (const char* time : {" hh:mm:ss AP", " h:mm:ss AP"}) {
            const QString text = c.toString(release, QLatin1String(date) + QLatin1String(time));
            if (!spellings.contains(text))
                spellings.append(text);
        }
    }
    return spellings;
}

bool WriteStaticReplies(const QString& publishFolder, const QStringList& clientVersions, QString* why, int* written)
{
    const QString root = QDir(publishFolder).absolutePath();
    const QString replies = root + QStringLiteral("/replies");
    const QString fresh = root + QStringLiteral("/replies.new");
    const QString old = root + QStringLiteral("/replies.old");
    // Leftovers from an interrupted run are cleared, so the new set starts empty and the later
    // rename to "replies.old" has a free name.
    QDir(fresh).removeRecursively();
    QDir(old).removeRecursively();

    const server::PublishFolder folder(root);
    ReplyWriter out(fresh);
    // Used on every write failure, so a partial set is never left next to the live one.
    const auto done = [&](bool ok) {
        if (!ok) {
            QDir(fresh).removeRecursively();
            if (why)
                *why = out.error();
        }
        return ok;
    };

    // Versions known to the folder come first; client versions are added once each, so each one
    // still gets a "ver" reply.
    QStringList versions = folder.programVersions();
    for (const QString& version : clientVersions) {
        if (!versions.contains(version))
            versions.append(version);
    }
    for (const QString& version : versions) {
        if (!out.text(QStringLiteral("ver/") + fileNameFor(version), folder.versionReply(version)))
            return done(false);
    }

    const QMap<qint64, QString> groups = folder.groupReleases();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString id = QString::number(it.key());
        if (!out.text(QStringLiteral("install/") + id, folder.installReply(it.key())))
            return done(false);
        // The current release (nothing to do) in its own spelling, and every release an
        // update starts from.
        QStringList releases{it.value()};
        for (const QDateTime& start : folder.updateStarts(it.key())) {
            for (const QString& spelling : ReleaseSpellings(start)) {
                if (!releases.contains(spelling))
                    releases.append(spelling);
            }
        }
        for (const QString& release : releases) {
            if (!out.text(QStringLiteral("update/%1/%2").arg(id, fileNameFor(release)),
                          folder.updateReply(it.key(), release)))
                return done(false);
        }
    }

    for (const QString& file : folder.publishedFiles()) {
        // The link sits two levels below the publish folder, in replies.new/file. "../../"
        // therefore points at the publish folder, and it still does after the rename to "replies".
        if (!out.link(QStringLiteral("file/") + fileNameFor(file), QStringLiteral("../../") + file))
            return done(false);
    }
    if (!out.text(QStringLiteral("del"), QStringLiteral("ok")) ||
        !out.text(QStringLiteral("fallback/ver"), QStringLiteral("nodata")) ||
        !out.text(QStringLiteral("fallback/install"), QStringLiteral("nodata")) ||
        !out.text(QStringLiteral("fallback/update"), QStringLiteral("notready")))
        return done(false);

    // Swap the new set in; the old one is removed only once the new one is in place.
    const auto notSwapped = [&](const QString& reason) {
        QDir(fresh).removeRecursively();
        if (why)
            *why = reason;
        return false;
    };
    // The live set is moved aside before the new one is moved in. On a first run there is nothing
    // to move.
    if (QFileInfo::exists(replies) && !QDir().rename(replies, old))
        return notSwapped(
            QStringLiteral("cannot move the previous answers %1 aside to %2").arg(replies, old));
    if (!QDir().rename(fresh, replies)) {
        // Puts the previous set back so the folder keeps answering. If that fails too, the
        // reported reason stays the failed move-in.
        QDir().rename(old, replies);
        return notSwapped(QStringLiteral("cannot move %1 into place").arg(fresh));
    }
    QDir(old).removeRecursively();
    // The count includes the links as well as the text files.
    if (written)
        *written = out.count();
    return true;
}

} // namespace wn::pack
