#pragma once
#include <QDateTime>
#include <QString>

#include <vector>

namespace wn {

struct GroupFileFacts;
class SettingsStore;

// One test group as the catalog knows it. Every field is text, as stored and compared.
struct TestGroupEntry
{
    QString GroupID;
    QString GroupName;
    QString Installed;     // "1" installed here, "0" not, "-1" not yet available on the server
    QString DatabasePath;
    QString UpToDate;      // "1", "0", "-1" (unknown)
    QString DateOfRelease;
    QString Available;     // "1" still offered, "0" not
};

// A ".dat" file of the data folder that holds no usable group, and why.
struct UnusableGroupFile
{
    QString path;
    QString reason;
};

// All groups that any installed file lists, with the current group. Row indexes are keys
// in the settings ("CurrentGroup", "UpToDate<n>"), so the same files always give the
// same order.
class TestGroupTable
{
public:
    TestGroupTable();

    std::vector<TestGroupEntry> rows; // never empty; rows[0].GroupID "" means no group is known
    int CurrentGroupIndex = 0;
    QString CurrentGroupCode;
    QString GroupCodeList;       // "12:ABC,13:OHP"
    QString AvailableGroupsList; // from the newest installed file
    std::vector<UnusableGroupFile> UnusableFiles; // skipped by the last rebuild, in folder order

    // Rebuilds the table from the ".dat" files of dataFolder. keepUpToDate: the start after an
    // install or update ("FORCESTART") keeps the up-to-date marks of the previous run.
    void GetTestGroups(SettingsStore& settings, const QString& dataFolder, bool isStartup, bool keepUpToDate);
    QString FindGroupName(const QString& groupId, int* index = nullptr) const;
    bool IsGroupAvailable(qint64 groupId) const;
    bool NoGroupKnown() const { return rows.front().GroupID.isEmpty(); }
    bool AnyGroupInstalled() const;
    // The files of UnusableFiles, one line each with its reason, for the start-up message;
    // "" when every file was usable.
    QString UnusableFilesText(const QString& dataFolder) const;
    // The short code (GroupAbbr) of a group from GroupCodeList, "" when the catalog does not
    // list it. "OFI" is reported as "OCF".
    QString GroupCode(qint64 groupId) const;
    // Picks the current group from the stored index, or the first installed row.
    void ChooseCurrentGroup(const QString& storedIndex);

    const TestGroupEntry& current() const;
    TestGroupEntry& current();

private:
    // Takes one file's facts into the table (its groups even when the file is unusable);
    // the reason it cannot be used ("" when it can).
    QString useFile(SettingsStore& settings, const GroupFileFacts& facts, const QString& unusable, QString& fileGroupId,
                    QString& fileReleaseDate, bool isStartup, bool keepUpToDate);
    QDateTime newestRelease_;
};

} // namespace wn
