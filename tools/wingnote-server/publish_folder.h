#pragma once
#include "wingnote-server/http_connection.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace wn::server {

// The answers of the update server, read afresh from the publish folder on every request
// (the server keeps no state):
//
//   <publish>/program/wingnote-<version>      program builds; the highest version is offered
//   <publish>/program/wingnote-<version>.sig  its signature (wingnote-pack sign), fetched by
//                                             the program with "filename=" like the build
//   <publish>/groups/*.dat                    whole group files, found by their GroupID
//   <publish>/updates/<GroupID>/<since>.mdb   update databases; <since> is the release the
//                                             update starts from, as yyyy-MM-dd_HHmmss
//   <publish>/APP/*.htm                       help pages
class PublishFolder
{
public:
    explicit PublishFolder(QString root) : root_(std::move(root)) {}

    Response answer(const Request& request) const;

    // The reply texts of getupdates.asp, for a query already split into its values.
    QString versionReply(const QString& clientVersion) const;
    QString installReply(qint64 groupId) const;
    QString updateReply(qint64 groupId, const QString& lastUpdate) const;
    // The file a "filename=" request may fetch, "" when it names nothing we publish.
    QString publishedFile(const QString& name) const;

    // Program builds without their signature: clients refuse them.
    QStringList unsignedPrograms() const;

    // The name an update database starting from release is published under.
    static QString UpdateKeyFor(const QDateTime& release);

    // What the folder publishes, for writing its answers out as static files: the GroupIDs
    // of the group files with their current release texts, the releases each group has an
    // update from, the program versions, and every file a "filename=" request may fetch
    // (relative to the folder).
    QMap<qint64, QString> groupReleases() const;
    QList<QDateTime> updateStarts(qint64 groupId) const;
    QStringList programVersions() const;
    QStringList publishedFiles() const;

private:
    struct GroupFile
    {
        QString path;
        QString releaseText;
        QDateTime release;
    };
    bool findGroup(qint64 groupId, GroupFile* found) const;
    // Reads GroupID and DateOfRelease of one group file; false when it is not a group file.
    static bool readGroupSettings(const QString& path, QString* id, QString* release);

    QString root_;
};

} // namespace wn::server
