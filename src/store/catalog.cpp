/*
 * Builds the catalog of test groups from the ".dat" files of the data folder. GetTestGroups resets
 * the table, then walks the files in name order. For each file it takes the facts either from
 * CatalogCache, when the file's stamp is unchanged, or from readFacts, which opens and checks the
 * file. useFile adds the file's groups as rows and, for a usable file, returns its own group and
 * release date, which GetTestGroups marks as installed. The newest valid release date seen decides
 * AvailableGroupsList, from which every row's Available is set at the end.
 */
#include "store/catalog.h"

#include "store/catalog_cache.h"
#include "store/database_ops.h"
#include "store/schema.h"
#include "store/store_log.h"
#include "util/release_date.h"
#include "util/settings_store.h"
#include "util/text.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace wn {

namespace {

// Section and group under which the per-row "UpToDate<n>" marks are read and written.
const QString kApp = QStringLiteral("Wingnote");
const QString kUpdates = QStringLiteral("Updates");

// Stored for files without a usable release date: later than any real release, so the
// server is asked for everything.
QString farFutureDate()
{
    return QStringLiteral("1/1/2100");
}

bool isWholeNumber(const QString& text)
{
    // One to eighteen digits with no sign or spaces: "123" passes, while "-1", "" and "12a" fail.
    // Eighteen digits always fit in a qint64, so a passing id converts without overflow.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
    return digits.match(text).hasMatch();
}

// The tables every part of the program reads from a group file. The glossary tables are
// made at start-up when missing.
QStringList missingTables(const QStringList& present)
{
    QStringList missing;
    // The two glossary tables are skipped, so lacking them alone does not make a file unusable.
    // Names are compared without case.
    for (const TableDef& table : GroupFileTables()) {
        if (table.name.compare(QLatin1String("QuestionsTerms"), Qt::CaseInsensitive) == 0 ||
            table.name.compare(QLatin1String("Definitions"), Qt::CaseInsensitive) == 0)
            continue;
        if (!present.contains(table.name, Qt::CaseInsensitive))
            missing << table.name;
    }
    return missing;
}

bool isListedIn(const QString& list, const QString& item)
{
    // Entries are trimmed and then compared exactly, so "12, 13" lists "13", but "013" does not
    // match "13".
    const auto items = list.split(QLatin1Char(','));
    for (const QString& entry : items) {
        if (entry.trimmed() == item)
            return true;
    }
    return false;
}

// Reads what the catalog needs from one group file; the reason it cannot be used ("" when
// it can). glossaryReady: the file has the glossary tables (made here at start-up).
QString readFacts(const QString& path, bool isStartup, GroupFileFacts& facts, bool& glossaryReady)
{
    glossaryReady = false;
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("the file is empty");
    QString why;
    DatabasePtr db = OpenProtected(path, &why);
    if (!db)
        return QStringLiteral("it is damaged or is not an aircraft file (%1)").arg(why);
    {
        // A file cut short (a copy or download that stopped) still opens, and fails only
        // where the missing pages are read.
        Statement pages(*db, QStringLiteral("PRAGMA page_count"));
        Statement pageSize(*db, QStringLiteral("PRAGMA page_size"));
        if (pages.next() && pageSize.next() &&
            pages.integer(0) * pageSize.integer(0) > QFileInfo(path).size())
            return QStringLiteral("it is damaged (the file is cut short)");
    }
    QStringList tables;
    {
        Statement list(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (list.next())
            tables << list.text(0);
        if (list.failed())
            return QStringLiteral("it is damaged (%1)").arg(list.error());
    }
    // Another program's database that happens to end in ".dat" is left exactly as it is.
    if (const QStringList missing = missingTables(tables); !missing.isEmpty())
        return (missing.size() == 1 ? QStringLiteral("it has no %1 table")
                                    : QStringLiteral("it is not an aircraft file (it has no %1 tables)"))
            .arg(missing.join(QStringLiteral(", ")));
    QStringList ownGroups;
    {
        Statement groups(*db, QStringLiteral("SELECT GroupID, GroupName, GroupAbbr FROM Groups ORDER BY GROUPNAME"));
        while (groups.next()) {
            // ownGroups keeps only the ids, to check later that the file's GroupID is among them.
            // facts.groups keeps whole rows for useFile, even if a later step makes the file
            // unusable.
            ownGroups << groups.text(0);
            facts.groups.push_back({groups.text(0), groups.text(1), groups.text(2)});
        }
        if (groups.failed())
            return QStringLiteral("it is damaged (%1)").arg(groups.error());
    }

    QString groupId, releaseText, available;
    bool haveAvailable = false;
    {
        Statement settings(*db, QStringLiteral("SELECT SName, SValue FROM tblSettings"));
        while (settings.next()) {
            // groupId and releaseText stay null until their first row is seen, which tells "not
            // seen" apart from an empty value. A NULL SValue is therefore turned into a non-null
            // "" so the row still counts as present and later rows cannot replace it.
            const QString name = settings.text(0);
            const QString value = settings.text(1).trimmed();
            // First row of each name wins, like a filter's first match.
            if (name == QLatin1String("GroupID") && groupId.isNull())
                groupId = value.isNull() ? QStringLiteral("") : value;
            else if (name == QLatin1String("DateOfRelease") && releaseText.isNull())
                releaseText = value.isNull() ? QStringLiteral("") : value;
            else if (name == QLatin1String("AvailableGroups") && !haveAvailable) {
                available = value;
                haveAvailable = true;
            }
        }
        if (settings.failed())
            return QStringLiteral("it is damaged (%1)").arg(settings.error());
    }
    // A GroupID row whose value is empty passes this test and is rejected by the number check
    // below.
    if (groupId.isNull())
        return QStringLiteral("it does not say which aircraft it holds (no GroupID setting)");
    if (!isWholeNumber(groupId))
        return QStringLiteral("its GroupID \"%1\" is not a number").arg(groupId);
    if (!ownGroups.contains(groupId))
        return QStringLiteral("its GroupID %1 is not listed in its own Groups table").arg(groupId);
    auto hasTable = [&tables](const char* name) {
        return tables.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    // glossaryReady ends true only when both tables already exist or both are created below.
    // GetTestGroups caches a file's facts only then, so a file still lacking them is opened again
    // on the next scan.
    glossaryReady = hasTable("QuestionsTerms") && hasTable("Definitions");
    // Only a file in use is given what it lacks.
    if (isStartup && !glossaryReady) {
        const bool terms = CreateTable(*db, QStringLiteral("QuestionsTerms"),
                                       {QStringLiteral("ID"), QStringLiteral("QuestionID"),
                                        QStringLiteral("TermID"), QStringLiteral("Term")},
                                       {QStringLiteral("LONG IDENTITY"), QStringLiteral("LONG"),
                                        QStringLiteral("LONG"), QStringLiteral("TEXT(255)")},
                                       QStringLiteral("ID"));
        const bool definitions =
            CreateTable(*db, QStringLiteral("Definitions"),
                        {QStringLiteral("ID"), QStringLiteral("TermID"), QStringLiteral("Definition")},
                        {QStringLiteral("LONG IDENTITY"), QStringLiteral("LONG"), QStringLiteral("MEMO")},
                        QStringLiteral("ID"));
        glossaryReady = terms && definitions;
    }
    // These are filled only on success; on any earlier return only facts.groups may hold rows.
    facts.groupId = groupId;
    facts.releaseText = releaseText;
    facts.available = available;
    facts.haveAvailable = haveAvailable;
    return {};
}

} // namespace

// Starts with one blank row, so rows is never empty and current() always has a row to return.
TestGroupTable::TestGroupTable() : rows(1) {}

const TestGroupEntry& TestGroupTable::current() const
{
    // An index outside rows falls back to row 0: CurrentGroupIndex 5 with 3 rows returns rows[0].
    const int index = CurrentGroupIndex >= 0 && CurrentGroupIndex < int(rows.size()) ? CurrentGroupIndex : 0;
    return rows[std::size_t(index)];
}

TestGroupEntry& TestGroupTable::current()
{
    // Reuses the const lookup, so both versions share the same fallback rule.
    return const_cast<TestGroupEntry&>(std::as_const(*this).current());
}

void TestGroupTable::GetTestGroups(SettingsStore& settings, const QString& dataFolder, bool isStartup,
                                   bool keepUpToDate)
{
    // Every list the scan fills is reset first, so files removed since the last rebuild leave
    // nothing behind. 1900-01-01 is older than any release, so the first usable dated file sets
    // newestRelease_.
    rows.assign(1, TestGroupEntry{});
    AvailableGroupsList.clear();
    GroupCodeList.clear();
    UnusableFiles.clear();
    newestRelease_ = QDateTime(QDate(1900, 1, 1), QTime(0, 0));

    const QDir dir(dataFolder);
    // Sorted by name: row indexes are stored as keys, so the order must not change
    // between runs.
    const auto names = dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    // Files unchanged since an earlier scan are not opened again: their facts come from the
    // cache, and only they are kept in it.
    CatalogCache cache(CatalogCache::DefaultPath());
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // The absolute path is the cache key, so a relative dataFolder still gives the same key
        // across runs.
        const QString key = QFileInfo(path).absoluteFilePath();
        const FileStamp before = CatalogCache::StampOf(path);
        GroupFileFacts facts;
        QString unusable;
        // A cache hit is kept again because save() writes only the entries kept during this scan,
        // which drops files that have left the folder.
        if (const GroupFileFacts* known = cache.find(key, before)) {
            facts = *known;
            cache.keep(key, before, facts);
        } else {
            bool glossaryReady = false;
            unusable = readFacts(path, isStartup, facts, glossaryReady);
            // The stamp is taken again after the read, because creating the glossary tables at
            // start-up changes the file.
            if (unusable.isEmpty() && glossaryReady)
                cache.keep(key, CatalogCache::StampOf(path), facts);
        }
        QString fileGroupId, fileReleaseDate;
        // Called for unusable files too, so their groups still become rows.
        unusable = useFile(settings, facts, unusable, fileGroupId, fileReleaseDate, isStartup, keepUpToDate);
        if (!unusable.isEmpty()) {
            qCWarning(lcStore, "%s is not used as a group file: %s", qUtf8Printable(path), qUtf8Printable(unusable));
            UnusableFiles.push_back({path, unusable});
            continue;
        }
        // When two files hold the same group, the later one in name order overwrites the path and
        // release date.
        for (TestGroupEntry& row : rows) {
            if (row.GroupID == fileGroupId) {
                row.Installed = QStringLiteral("1");
                row.DateOfRelease = fileReleaseDate;
                row.DatabasePath = path;
                break;
            }
        }
    }
    cache.save();
    // Done only after all files, because AvailableGroupsList comes from whichever file has the
    // newest release.
    for (TestGroupEntry& row : rows)
        row.Available = IsGroupAvailable(qint64(LeadingNumber(row.GroupID))) ? QStringLiteral("1") : QStringLiteral("0");
}

QString TestGroupTable::useFile(SettingsStore& settings, const GroupFileFacts& facts, const QString& unusable, QString& fileGroupId,
                                QString& fileReleaseDate, bool isStartup, bool keepUpToDate)
{
    fileGroupId.clear();
    for (const GroupFileFacts::Group& group : facts.groups) {
        const QString& id = group.id;
        // A group is asked for by its number: a row without one could never be installed.
        if (!FindGroupName(id).isEmpty() || !isWholeNumber(id))
            continue;
        // The blank row 0 takes the first group, and later groups append. Groups 12 then 13 give
        // rows 0 and 1, with keys "UpToDate0" and "UpToDate1".
        if (!rows.front().GroupID.isEmpty())
            rows.emplace_back();
        TestGroupEntry& row = rows.back();
        const int index = int(rows.size()) - 1;
        row.GroupID = id;
        row.GroupName = group.name;
        row.Installed = QStringLiteral("0");
        row.DatabasePath.clear();
        const QString key = QStringLiteral("UpToDate%1").arg(index);
        // Becomes "-1" (unknown) when the key was never stored.
        row.UpToDate = settings.get(kApp, kUpdates, key, QStringLiteral("-1"));
        // An up-to-date mark lives for one run, or across the restart after an update.
        if (row.UpToDate == QLatin1String("1") && isStartup && !keepUpToDate) {
            row.UpToDate = QStringLiteral("-1");
            settings.put(kApp, kUpdates, key, row.UpToDate);
        }
        row.DateOfRelease.clear();
        // Every new row starts as available; GetTestGroups recomputes this after the scan.
        row.Available = QStringLiteral("1");
        AppendWithSeparator(GroupCodeList, id + QLatin1Char(':') + group.abbr, QStringLiteral(","));
    }
    // A file that fails after its groups were read still lists them, so they can be
    // installed anew; it is not used.
    if (!unusable.isEmpty())
        return unusable;

    fileGroupId = facts.groupId;
    // A usable file without a parseable date keeps farFutureDate as its row's date. Only a valid
    // date can become newestRelease_. A newer file without an AvailableGroups row leaves the
    // earlier list in place.
    fileReleaseDate = farFutureDate();
    if (!facts.releaseText.isEmpty()) {
        const QDateTime release = ParseReleaseDate(facts.releaseText);
        if (IsReleaseDate(release)) {
            fileReleaseDate = facts.releaseText;
            if (release > newestRelease_) {
                newestRelease_ = release;
                if (facts.haveAvailable)
                    AvailableGroupsList = facts.available;
            }
        }
    }
    return {};
}

bool TestGroupTable::AnyGroupInstalled() const
{
    for (const TestGroupEntry& row : rows) {
        if (row.Installed == QLatin1String("1"))
            return true;
    }
    return false;
}

QString TestGroupTable::UnusableFilesText(const QString& dataFolder) const
{
    if (UnusableFiles.empty())
        return {};
    // One file reads "this file" and more read "these files"; each file then follows on its own
    // line, by file name only.
    QString text = QStringLiteral("Wingnote could not use %1 in its aircraft folder (%2):\n")
                       .arg(QLatin1String(UnusableFiles.size() == 1 ? "this file" : "these files"),
                            QDir::toNativeSeparators(dataFolder));
    for (const UnusableGroupFile& file : UnusableFiles)
        text += QStringLiteral("\n- %1: %2.").arg(QFileInfo(file.path).fileName(), file.reason);
    return text;
}

QString TestGroupTable::FindGroupName(const QString& groupId, int* index) const
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Empty ids are skipped so the blank placeholder row never matches. When nothing matches,
        // *index is -1 and the name is "".
        if (!rows[i].GroupID.isEmpty() && rows[i].GroupID.compare(groupId, Qt::CaseInsensitive) == 0) {
            if (index)
                *index = int(i);
            return rows[i].GroupName;
        }
    }
    if (index)
        *index = -1;
    return {};
}

bool TestGroupTable::IsGroupAvailable(qint64 groupId) const
{
    // An empty or blank list sets no restriction, so every group counts as available.
    if (AvailableGroupsList.trimmed().isEmpty())
        return true;
    // Compared as decimal text: 12 is found in "10, 12".
    return isListedIn(AvailableGroupsList, QString::number(groupId));
}

QString TestGroupTable::GroupCode(qint64 groupId) const
{
    // Looks up the id among the "id:abbr" pairs, so "12:ABC,13:OHP" gives "OHP" for 13.
    const QString code =
        GetKeyValue(GroupCodeList, QString::number(groupId), QStringLiteral(":"), QStringLiteral(","));
    // Files of this group carry its former code; settings and requests know it as "OCF".
    if (code == QLatin1String("OFI"))
        return QStringLiteral("OCF");
    return code;
}

void TestGroupTable::ChooseCurrentGroup(const QString& storedIndex)
{
    const int n = LeadingInt(storedIndex);
    // A stored index counts only when it names an installed row other than row 0. Otherwise the
    // first installed row is taken, which can still be row 0. With no installed row,
    // CurrentGroupIndex keeps its value.
    if (n >= 1 && n < int(rows.size()) && rows[std::size_t(n)].Installed == QLatin1String("1")) {
        CurrentGroupIndex = n;
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Installed == QLatin1String("1")) {
            CurrentGroupIndex = int(i);
            return;
        }
    }
}

} // namespace wn
