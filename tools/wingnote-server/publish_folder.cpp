/*
 * Turns requests into replies by reading the publish folder anew on each call, with no cache.
 * answer routes /APP/ pages and getupdates.asp queries. The getupdates replies come from
 * versionReply, installReply and updateReply, which scan program/, groups/ and updates/<GroupID>/,
 * while publishedFile confines file downloads to those three folders. Group files are identified
 * by opening them as databases and reading GroupID and DateOfRelease from tblSettings; update
 * databases and program builds are recognised by their file names alone.
 */
#include "wingnote-server/publish_folder.h"

#include "store/database_ops.h"
#include "util/release_date.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

namespace wn::server {

namespace {

const QString kSignatureSuffix = QStringLiteral(".sig");

Response text(const QString& body)
{
    Response response;
    response.body = body.toUtf8();
    return response;
}

Response notFound()
{
    Response response;
    response.status = 404;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<HTML><HEAD><TITLE>THE PAGE CANNOT BE FOUND</TITLE></HEAD>"
                    "<BODY><H1>The page cannot be found</H1></BODY></HTML>\r\n";
    return response;
}

Response badRequest()
{
    Response response;
    response.status = 400;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<HTML><HEAD><TITLE>ERROR</TITLE></HEAD><BODY><H1>Bad request</H1></BODY></HTML>\r\n";
    return response;
}

// "2.27" < "2.3" as numbers, the way the program compares its version.
double versionNumber(const QString& text)
{
    // A leading integer with at most one fractional part is read after optional whitespace:
    // "3.1.4" reads as 3.1 and "beta" as 0, which callers treat as no version.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+(\\.\\d+)?)"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// Accepts a single path component only: empty, ".", "..", any slash or backslash, or a NUL
// character is refused.
bool isSafeName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

QStringList PublishFolder::unsignedPrograms() const
{
    const QDir programs(root_ + QStringLiteral("/program"));
    QStringList missing;
    // .sig files match the pattern too; they are skipped as programs but serve as the lookup list,
    // so wingnote-2.3 counts as signed only if wingnote-2.3.sig is in the same listing.
    const auto names = programs.entryList({QStringLiteral("wingnote-*")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!name.endsWith(kSignatureSuffix) && !names.contains(name + kSignatureSuffix))
            missing << QStringLiteral("program/") + name;
    }
    return missing;
}

QString PublishFolder::UpdateKeyFor(const QDateTime& release)
{
    return release.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

bool PublishFolder::readGroupSettings(const QString& path, QString* id, QString* release)
{
    DatabasePtr db = OpenProtected(path);
    // Only a failure to open makes the file count as not a group file.
    if (!db)
        return false;
    Statement settings(*db, QStringLiteral("SELECT SName, SValue FROM tblSettings"));
    // Each field is filled only while still empty, so the first row of each key wins; a file that
    // opens but lacks these rows still returns true with empty values.
    while (settings.next()) {
        if (settings.text(0) == QLatin1String("GroupID") && id->isEmpty())
            *id = settings.text(1).trimmed();
        else if (settings.text(0) == QLatin1String("DateOfRelease") && release->isEmpty())
            *release = settings.text(1).trimmed();
    }
    return true;
}

bool PublishFolder::findGroup(qint64 groupId, GroupFile* found) const
{
    const QDir groups(root_ + QStringLiteral("/groups"));
    // Files are tried in name order, and the first whose GroupID text equals the decimal form of
    // groupId wins, so a later file with the same id is never used.
    const auto names = groups.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QString id, release;
        if (!readGroupSettings(groups.filePath(name), &id, &release))
            continue;
        if (id == QString::number(groupId)) {
            found->path = groups.filePath(name);
            found->releaseText = release;
            found->release = ParseReleaseDate(release);
            return true;
        }
    }
    return false;
}

QMap<qint64, QString> PublishFolder::groupReleases() const
{
    QMap<qint64, QString> found;
    const QDir groups(root_ + QStringLiteral("/groups"));
    const auto names = groups.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QString id, release;
        bool ok = false;
        const qint64 groupId = readGroupSettings(groups.filePath(name), &id, &release) ? id.toLongLong(&ok) : 0;
        // The first file of a GroupID answers for it, as in findGroup.
        if (ok && groupId > 0 && !found.contains(groupId))
            found.insert(groupId, release);
    }
    return found;
}

QList<QDateTime> PublishFolder::updateStarts(qint64 groupId) const
{
    QList<QDateTime> starts;
    const QDir updates(root_ + QStringLiteral("/updates/") + QString::number(groupId));
    const auto names = updates.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // Files whose base name does not parse with the timestamp format are ignored, so stray
        // .mdb files are not offered.
        const QDateTime since = QDateTime::fromString(QFileInfo(name).completeBaseName(),
                                                      QStringLiteral("yyyy-MM-dd_HHmmss"));
        if (since.isValid())
            starts.append(since);
    }
    return starts;
}

QStringList PublishFolder::programVersions() const
{
    QStringList versions;
    const QDir programs(root_ + QStringLiteral("/program"));
    const auto names = programs.entryList({QStringLiteral("wingnote-*")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // name.mid(9) drops the 9-character "wingnote-" prefix; only names with a positive leading
        // version are kept.
        if (versionNumber(name.mid(9)) > 0)
            versions.append(name.mid(9));
    }
    return versions;
}

QStringList PublishFolder::publishedFiles() const
{
    QStringList files;
    const QDir root(root_);
    for (const QString& folder : {QStringLiteral("program"), QStringLiteral("groups")}) {
        const auto names = QDir(root.filePath(folder)).entryList(QDir::Files, QDir::Name);
        for (const QString& name : names)
            files.append(folder + QLatin1Char('/') + name);
    }
    const auto groupFolders = QDir(root.filePath(QStringLiteral("updates"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& group : groupFolders) {
        const auto names = QDir(root.filePath(QStringLiteral("updates/") + group)).entryList(QDir::Files, QDir::Name);
        for (const QString& name : names)
            files.append(QStringLiteral("updates/") + group + QLatin1Char('/') + name);
    }
    // Only what a request may really fetch (safe names, no links).
    QStringList fetchable;
    for (const QString& file : files) {
        if (!publishedFile(file).isEmpty())
            fetchable.append(file);
    }
    return fetchable;
}

QString PublishFolder::versionReply(const QString& clientVersion) const
{
    const QDir programs(root_ + QStringLiteral("/program"));
    const double current = versionNumber(clientVersion);
    QString best;
    // The search starts at the client's own version, so only a strictly newer build is chosen.
    // Example: client "2.27" with wingnote-2.27 and wingnote-2.3 present picks wingnote-2.3 and
    // replies "program/wingnote-2.3;2.3;" followed by its size in bytes.
    double bestVersion = current;
    const auto names = programs.entryList({QStringLiteral("wingnote-*")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (name.endsWith(kSignatureSuffix))
            continue;
        const double version = versionNumber(name.mid(9));
        if (version > bestVersion) {
            bestVersion = version;
            best = name;
        }
    }
    // A client whose version text has no number gets nodata, even when builds exist.
    if (best.isEmpty() || current <= 0)
        return QStringLiteral("nodata");
    return QStringLiteral("program/%1;%2;%3")
        .arg(best, best.mid(9))
        .arg(QFileInfo(programs.filePath(best)).size());
}

QString PublishFolder::installReply(qint64 groupId) const
{
    GroupFile group;
    if (!findGroup(groupId, &group))
        return QStringLiteral("nodata");
    // Reply lines are CRLF-separated: the path to fetch with filename=, the group's release text,
    // and the file size.
    return QStringLiteral("groups/%1\r\n%2\r\n%3")
        .arg(QFileInfo(group.path).fileName(), group.releaseText)
        .arg(QFileInfo(group.path).size());
}

QString PublishFolder::updateReply(qint64 groupId, const QString& lastUpdate) const
{
    GroupFile group;
    const QDateTime installed = ParseReleaseDate(lastUpdate);
    // nodata covers an unknown group, an unparsable release on either side, and a client already
    // at or past the group's release.
    if (!findGroup(groupId, &group) || !group.release.isValid() || !installed.isValid() || installed >= group.release)
        return QStringLiteral("nodata");
    // An update from an earlier release holds everything that changed since a later one
    // too: the newest one that starts at or before the installed release will do.
    const QDir updates(root_ + QStringLiteral("/updates/") + QString::number(groupId));
    QString best;
    QDateTime bestSince;
    const auto names = updates.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QDateTime since = QDateTime::fromString(QFileInfo(name).completeBaseName(),
                                                      QStringLiteral("yyyy-MM-dd_HHmmss"));
        // Example: with updates starting at releases A < B < C and a client installed between B
        // and C, A and B qualify and the later one, B, is chosen; a client installed before A gets
        // notready.
        if (since.isValid() && since <= installed && (best.isEmpty() || since > bestSince)) {
            best = name;
            bestSince = since;
        }
    }
    if (best.isEmpty())
        return QStringLiteral("notready");
    return QStringLiteral("updates/%1/%2\r\n%3\r\n%4")
        .arg(QString::number(groupId), best, group.releaseText)
        .arg(QFileInfo(updates.filePath(best)).size());
}

QString PublishFolder::publishedFile(const QString& name) const
{
    const QStringList parts = name.split(QLatin1Char('/'));
    // Two parts name program/ or groups/ files and three name updates/<GroupID>/ files; anything
    // deeper or shallower is refused before touching the disk.
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    for (const QString& part : parts) {
        if (!isSafeName(part))
            return {};
    }
    static const QStringList folders{QStringLiteral("program"), QStringLiteral("groups"), QStringLiteral("updates")};
    if (!folders.contains(parts.front()))
        return {};
    const QString path = root_ + QLatin1Char('/') + name;
    const QFileInfo info(path);
    // Symbolic links are refused even when they resolve to a regular file.
    if (!info.isFile() || info.isSymLink())
        return {};
    return path;
}

Response PublishFolder::answer(const Request& request) const
{
    const QString path = request.path;
    // The last /APP/ in the path counts wherever it appears, so any prefix before it is accepted;
    // the rest must be one safe file name.
    const int app = path.lastIndexOf(QStringLiteral("/APP/"));
    if (app >= 0) {
        const QString page = path.mid(app + 5);
        const QString file = root_ + QStringLiteral("/APP/") + page;
        if (!isSafeName(page) || !QFileInfo(file).isFile())
            return notFound();
        Response response;
        response.contentType = "text/html";
        response.filePath = file;
        return response;
    }
    // The match is case-insensitive and ignores whatever path precedes the script name.
    if (!path.endsWith(QLatin1String("/getupdates.asp"), Qt::CaseInsensitive))
        return notFound();

    // Query keys are tried in a fixed order: ver, then filename, then del, then gid; a query
    // carrying several is answered by the first.
    const QUrlQuery query(QString::fromLatin1(request.query));
    const auto value = [&query](const char* key) {
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    if (query.hasQueryItem(QStringLiteral("ver")))
        return text(versionReply(value("ver")));
    if (query.hasQueryItem(QStringLiteral("filename"))) {
        const QString file = publishedFile(value("filename"));
        if (file.isEmpty())
            return notFound();
        Response response;
        response.contentType = "application/octet-stream";
        response.filePath = file;
        return response;
    }
    // Update files are shared by every user of a release: nothing is deleted on notice.
    if (query.hasQueryItem(QStringLiteral("del")))
        return text(QStringLiteral("ok"));
    if (query.hasQueryItem(QStringLiteral("gid"))) {
        bool ok = false;
        const qint64 groupId = value("gid").toLongLong(&ok);
        if (!ok || groupId <= 0)
            return badRequest();
        // inst=1 wins over lu, and a gid with neither falls through to Bad Request.
        if (value("inst") == QLatin1String("1"))
            return text(installReply(groupId));
        if (query.hasQueryItem(QStringLiteral("lu")))
            return text(updateReply(groupId, value("lu")));
    }
    return badRequest();
}

} // namespace wn::server
