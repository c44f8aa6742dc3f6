#pragma once
#include <QString>
#include <QStringList>

namespace wn {

class Database;

// Where a merge stopped, for the error report: the procedure and its step.
struct MergeError
{
    QString procedure;
    int line = 0;
    QString description;
    bool refused = false; // the update itself is unusable; it was refused before any change
};

// Merges an update database into an open group file: new and changed rows of textconst,
// Groups, chapters, images, tests, questions (the user's Difficulty and isFlagged are
// kept) and Definitions, the cards' questionstests and QuestionsTerms rows, the deletions
// of tblDeleted, and tblSettings.
//
// All or nothing: every statement runs in one transaction on the group's connection, and
// any failure rolls the whole merge back, so the file is either exactly as before or fully
// updated. The update file is attached read-only under the name "upd"; check it with
// CheckDownloadedDatabase first.
class GroupMerge
{
public:
    explicit GroupMerge(Database& group) : db_(group) {}

    bool Merge(const QString& updatePath, MergeError* error);

    // Collects every statement of the merge (bound values written in), for the benchmark
    // that runs the same statements in the sqlcipher shell.
    void setStatementLog(QStringList* log) { log_ = log; }

    // The table's columns in the given schema ("main" or "upd"), without the
    // auto-numbered one, which goes to identityName ("" when the table has none).
    QStringList GetFieldsList(const QString& schema, const QString& table, QString* identityName);

    // Brings one table up to date from upd: rows matched by key (updateKey in the update,
    // localKey here), columns in keep left as the user has them.
    bool MergeTable(const QString& table, const QString& updateKey, const QString& localKey, const QStringList& keep);

private:
    bool CheckUpdate();
    QString releaseText(const QString& schema);
    bool AddNewFields(const QString& table, const QStringList& names);
    bool MergeSubTables();
    bool ApplyDeletions();
    bool DeleteFromTable(const QString& storedName);
    bool ReplaceSettings();
    bool tableIn(const QString& schema, const QString& table);
    QString declaredType(const QString& schema, const QString& table, const QString& column);
    bool exec(const QString& sql, const QStringList& values = {});
    bool fail(const QString& procedure, int line, const QString& description);

    Database& db_;
    MergeError error_;
    QString procedure_;
    int line_ = 0;
    QStringList* log_ = nullptr;
};

} // namespace wn
