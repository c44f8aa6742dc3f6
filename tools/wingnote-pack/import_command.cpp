/*
 * Runs the import command: reads the card file and hands it with a target to ImportJob, printing
 * its message to out or err. An existing GROUP path is added to; otherwise a new group is made in
 * that path's folder under its base name.
 */
#include "wingnote-pack/import_command.h"

#include "cards/import_job.h"

#include <QFileInfo>

namespace wn::pack {

int RunImportCommand(const QString& file, const QString& groupPath, QTextStream& out, QTextStream& err)
{
    const Result<ImportSource> source = ReadImportSource(file);
    if (!source) {
        err << "wingnote-pack: nothing imported: " << source.message() << '\n';
        err.flush();
        return 1;
    }
    const QFileInfo group(groupPath);
    ImportTarget target;
    if (group.exists()) {
        target.groupPath = group.absoluteFilePath();
    } else {
        target.dataFolder = group.absolutePath();
        // completeBaseName drops only the last suffix, so "Cards.v2.dat" names the new group
        // "Cards.v2".
        target.newGroupName = group.completeBaseName();
    }
    const ImportOutcome outcome = ImportJob::run(*source, source->guessed, target);
    if (!outcome.ok) {
        err << "wingnote-pack: " << outcome.message << '\n';
        err.flush();
        return 1;
    }
    out << outcome.groupPath << ": " << outcome.message << '\n';
    out.flush();
    return 0;
}

} // namespace wn::pack
