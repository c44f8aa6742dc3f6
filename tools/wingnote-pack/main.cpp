// wingnote-pack: the publisher's tool that turns test-group sources into the files the
// program and the update server use.
#include "store/database_key.h"
#include "wingnote-pack/group_writer.h"
#include "wingnote-pack/import_command.h"
#include "wingnote-pack/sign_command.h"
#include "wingnote-pack/source_diff.h"
#include "wingnote-pack/source_reader.h"
#include "wingnote-pack/static_replies.h"
#include "util/release_date.h"

#include <QDateTime>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

// One stream per process, made on first use, so text written through it from any caller stays in
// order.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Prints the command summary to stderr and returns exit code 2, kept apart from the 1 that a
// command which ran and failed returns.
int usage()
{
    err() << "usage:\n"
             "  wingnote-pack check    <source-folder>\n"
             "  wingnote-pack group    <source-folder> <output-folder or file.dat>\n"
             "  wingnote-pack update   <source-folder> <Updates.mdb>\n"
             "  wingnote-pack update   --since <old-source-folder> <source-folder> <Updates.mdb or folder>\n"
             "  wingnote-pack userdata <UserData.dat>\n"
             "  wingnote-pack import   <cards.csv|.tsv|.txt|.kvtml> <GROUP.dat>\n"
             "  wingnote-pack publish  <publish-folder> [--client-version <version> ...]\n"
             "  wingnote-pack key\n"
             "  wingnote-pack keygen   [--keep] <key-base>          (<key-base>.key and .pub)\n"
             "  wingnote-pack sign     <secret.key> <file>...       (writes <file>.sig)\n"
             "  wingnote-pack verify   <public.pub> <file>...\n"
             "A group file is written under the group's name (\"<GroupName>.dat\") when the\n"
             "output is a folder. An update built --since an earlier release holds only what\n"
             "changed since then; written into a folder it is named after that release\n"
             "(yyyy-MM-dd_HHmmss.mdb), the name the update server looks for.\n"
             "import adds cards to a personal group file (GroupID 900000 and up), made\n"
             "under the file's name when it does not exist: all rows or none.\n"
             "publish writes the update server's answers as static files under\n"
             "<publish-folder>/replies/ (see docs/publishing.md).\n"
             "See docs/group-source-format.md for the source format.\n";
    err().flush();
    return 2;
}

// Reads and checks a source folder; on any problem it prints every error prefixed with the folder,
// then a count, and returns false so the caller writes nothing.
bool readSource(const QString& folder, wn::pack::GroupSource& group)
{
    QList<wn::pack::SourceError> errors;
    if (wn::pack::ReadGroupSource(folder, group, errors))
        return true;
    for (const auto& e : errors)
        err() << folder << '/' << e.toString() << '\n';
    err() << errors.size() << (errors.size() == 1 ? " problem" : " problems") << ", nothing written.\n";
    err().flush();
    return false;
}

// Exit code 1 with a prefixed message on stderr: the failure result of the commands below.
int fail(const QString& message)
{
    err() << "wingnote-pack: " << message << '\n';
    err().flush();
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);

    // The signing commands are tried first. -1 means args named none of them or gave one the wrong
    // count; dispatch then goes on and ends at usage when nothing else matches.
    if (const int code = wn::pack::RunSigningCommand(args, out(), err()); code >= 0)
        return code;
    if (command == QLatin1String("key") && args.size() == 1) {
        out() << "PRAGMA key = \"" << wn::RawKeyFor(wn::DatabasePassword()) << "\";\n";
        return 0;
    }
    if (command == QLatin1String("userdata") && args.size() == 2) {
        QString error;
        // An existing saved-session file is never overwritten; the command fails instead.
        if (QFileInfo::exists(args[1]))
            return fail(QStringLiteral("%1 exists already; it is never replaced").arg(args[1]));
        if (!wn::pack::WriteEmptyUserData(args[1], &error))
            return fail(error);
        return 0;
    }
    if (command == QLatin1String("import") && args.size() == 3)
        return wn::pack::RunImportCommand(args[1], args[2], out(), err());
    if (command == QLatin1String("publish") && args.size() >= 2) {
        QStringList clientVersions;
        // Everything after the folder must come as "--client-version X" pairs. A stray word, or a
        // flag with no value as in "publish out --client-version" (i is 2, i + 1 equals the size
        // 3), ends in usage.
        for (qsizetype i = 2; i < args.size(); i += 2) {
            if (args[i] != QLatin1String("--client-version") || i + 1 >= args.size())
                return usage();
            clientVersions.append(args[i + 1]);
        }
        if (!QFileInfo(args[1]).isDir())
            return fail(QStringLiteral("%1 is not a folder").arg(args[1]));
        QString error;
        int written = 0;
        if (!wn::pack::WriteStaticReplies(args[1], clientVersions, &error, &written))
            return fail(error);
        out() << args[1] << "/replies: " << written << " answers\n";
        return 0;
    }
    if (command == QLatin1String("check") && args.size() == 2) {
        wn::pack::GroupSource group;
        if (!readSource(args[1], group))
            return 1;
        // Cards live inside chapters, so the total is summed over them.
        std::size_t cards = 0;
        for (const auto& chapter : group.chapters)
            cards += chapter.cards.size();
        out() << group.groupName << ": " << group.tests.size() << " tests, " << group.chapters.size() << " chapters, "
              << cards << " cards, " << group.images.size() << " pictures, " << group.terms.size()
              << " glossary terms\n";
        return 0;
    }
    if (command == QLatin1String("update") && args.size() == 5 && args[1] == QLatin1String("--since")) {
        wn::pack::GroupSource old, now;
        if (!readSource(args[2], old) || !readSource(args[3], now))
            return 1;
        // Both folders must carry the same GroupID, because the diff matches rows by id within one
        // group.
        if (old.groupId != now.groupId)
            return fail(QStringLiteral("%1 and %2 are different groups (%3, %4)")
                            .arg(args[2], args[3])
                            .arg(old.groupId)
                            .arg(now.groupId));
        const QDateTime oldRelease = wn::ParseReleaseDate(old.dateOfRelease);
        // The new release must be strictly later; equal release dates fail too.
        if (!(oldRelease < wn::ParseReleaseDate(now.dateOfRelease)))
            return fail(QStringLiteral("the release of %1 is not later than that of %2").arg(args[3], args[2]));
        QString target = args[4];
        // Written into a folder, the update is named after the old release's date in
        // yyyy-MM-dd_HHmmss form, so it is named by the release it updates from.
        if (QFileInfo(target).isDir())
            target += QLatin1Char('/') + oldRelease.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral(".mdb");
        // The selection holds only the new or changed rows plus the deletions; WriteGroup writes
        // just those.
        const wn::pack::RowSelection selection = wn::pack::DiffSources(old, now);
        QString error;
        if (!wn::pack::WriteGroup(now, wn::pack::OutputKind::UpdateDatabase, target, &error, &selection))
            return fail(error);
        // The summary counts selected cards and chapters and every deleted row, cards and
        // constants included.
        out() << target << ": " << selection.cards.size() << " cards, " << selection.chapters.size() << " chapters, "
              << selection.deleted.size() << " deletions\n";
        return 0;
    }
    // With three arguments, update builds a full update database: no selection is passed, so every
    // row is written.
    if ((command == QLatin1String("group") || command == QLatin1String("update")) && args.size() == 3) {
        wn::pack::GroupSource group;
        if (!readSource(args[1], group))
            return 1;
        QString target = args[2];
        const bool isGroup = command == QLatin1String("group");
        // A folder target gets the group's installed file name for group, or Updates.mdb for
        // update.
        if (QFileInfo(target).isDir())
            target += QLatin1Char('/') + (isGroup ? wn::pack::GroupFileName(group.groupName) : QStringLiteral("Updates.mdb"));
        QString error;
        if (!wn::pack::WriteGroup(group, isGroup ? wn::pack::OutputKind::GroupFile : wn::pack::OutputKind::UpdateDatabase,
                                  target, &error))
            return fail(error);
        out() << target << '\n';
        return 0;
    }
    // Any other command, or a known one with the wrong argument count, prints usage and exits with
    // 2.
    return usage();
}
