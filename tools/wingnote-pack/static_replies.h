#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace wn::pack {

// Writes <publish>/replies/: every answer the update server would give for the groups,
// releases and program versions of the publish folder, one file per request, named after the
// request's values as the program percent-encodes them:
//
//   replies/ver/<version>                  the program offer for a client of that version
//   replies/install/<GroupID>              where the whole group file is
//   replies/update/<GroupID>/<release>     the update for a client at that release
//   replies/file/<path>                    a link to each file a client may download
//   replies/del                            "ok"
//   replies/fallback/{ver,install,update}  what any other value gets
//
// A static web server (see docs/publishing.md) then answers the program without our server
// process. clientVersions adds program versions in use besides those in program/.
// The folder is replaced as a whole, so a web server never serves half of an old and half of
// a new set. Returns false with the reason in *why.
bool WriteStaticReplies(const QString& publishFolder, const QStringList& clientVersions, QString* why,
                        int* written = nullptr);

// The texts a client may hold for a release (month/day/year with and without leading zeros):
// the static answers cannot parse a date, so each spelling gets its own file.
QStringList ReleaseSpellings(const QDateTime& release);

} // namespace wn::pack
