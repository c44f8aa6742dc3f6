// wingnote-pack: the publisher's tool that turns test-group sources into the files the
// program and the update server use.
#include "store/database_key.h"
#include "wingnote-pack/group_writer.h"
#include "wingnote-pack/source_reader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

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

int usage()
{
    err() << "usage:\n"
             "  wingnote-pack check    <source-folder>\n"
             "  wingnote-pack group    <source-folder> <output-folder or file.dat>\n"
             "  wingnote-pack update   <source-folder> <Updates.mdb>\n"
             "  wingnote-pack userdata <UserData.dat>\n"
             "  wingnote-pack key\n"
             "A group file is written under the group's name (\"<GroupName>.dat\") when the\n"
             "output is a folder. See docs/group-source-format.md for the source format.\n";
    err().flush();
    return 2;
}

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

    if (command == QLatin1String("key") && args.size() == 1) {
        out() << "PRAGMA key = \"" << wn::RawKeyFor(wn::DatabasePassword()) << "\";\n";
        return 0;
    }
    if (command == QLatin1String("userdata") && args.size() == 2) {
        QString error;
        if (QFileInfo::exists(args[1]))
            return fail(QStringLiteral("%1 exists already; it is never replaced").arg(args[1]));
        if (!wn::pack::WriteEmptyUserData(args[1], &error))
            return fail(error);
        return 0;
    }
    if (command == QLatin1String("check") && args.size() == 2) {
        wn::pack::GroupSource group;
        if (!readSource(args[1], group))
            return 1;
        std::size_t cards = 0;
        for (const auto& chapter : group.chapters)
            cards += chapter.cards.size();
        out() << group.groupName << ": " << group.tests.size() << " tests, " << group.chapters.size() << " chapters, "
              << cards << " cards, " << group.images.size() << " pictures, " << group.terms.size()
              << " glossary terms\n";
        return 0;
    }
    if ((command == QLatin1String("group") || command == QLatin1String("update")) && args.size() == 3) {
        wn::pack::GroupSource group;
        if (!readSource(args[1], group))
            return 1;
        QString target = args[2];
        const bool isGroup = command == QLatin1String("group");
        if (QFileInfo(target).isDir())
            target += QLatin1Char('/') + (isGroup ? wn::pack::GroupFileName(group.groupName) : QStringLiteral("Updates.mdb"));
        QString error;
        if (!wn::pack::WriteGroup(group, isGroup ? wn::pack::OutputKind::GroupFile : wn::pack::OutputKind::UpdateDatabase,
                                  target, &error))
            return fail(error);
        out() << target << '\n';
        return 0;
    }
    return usage();
}
