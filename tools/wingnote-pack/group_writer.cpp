/*
 * Writes a GroupSource to a new database file. WriteGroup builds either a group file or an update
 * database, and WriteEmptyUserData builds a file with only the session schema; both go through
 * writeAtomically, which builds under a temporary name in the target folder and then renames into
 * place. fillGroup fills the tables inside one transaction, using insertRows for each table with
 * one prepared statement executed once per row, and stops at the first failure. An optional
 * RowSelection limits which tests, chapters, cards, images and terms are written, and supplies the
 * deleted rows.
 */
#include "wingnote-pack/group_writer.h"

#include "store/database_ops.h"
#include "store/schema.h"
#include "util/files.h"
#include "util/release_date.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>

namespace wn::pack {

namespace {

// Success means the callback returned true and the statement reports no failure. On failure the
// statement's own error text goes to error when a pointer is given.
bool insertRows(Database& db, const QString& sql, const std::function<bool(Statement&)>& eachRow, QString* error)
{
    Statement insert(db, sql);
    if (!eachRow(insert) || insert.failed()) {
        if (error)
            *error = insert.error();
        return false;
    }
    return true;
}

// Each row's binding reuses the same statement, so it is reset after every execution, including a
// failed one.
bool run(Statement& s)
{
    const bool ok = s.exec();
    s.reset();
    return ok;
}

bool fillGroup(Database& db, const GroupSource& g, OutputKind kind, QString* error, const RowSelection* selection)
{
    // Without a selection every row is taken. Otherwise the id must be in whichever RowSelection
    // set the member pointer names. Groups, settings and constants are never filtered.
    const auto picked = [selection](const std::set<qint64> RowSelection::*rows, qint64 id) {
        return !selection || (selection->*rows).count(id) > 0;
    };
    const QString lastMod = ParseReleaseDate(g.dateOfRelease).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    Transaction transaction(db);
    // Each step is joined with &&, so after the first failure no later table is touched and the
    // commit is skipped.
    bool ok = transaction.isActive();
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO Groups (GroupID, GroupName, GroupAbbr) VALUES (?, ?, ?)"),
                          [&](Statement& s) {
                              for (const GroupRow& r : g.groups) {
                                  if (!run(s.bind(1, r.id).bind(2, r.name).bind(3, r.abbr)))
                                      return false;
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO tblSettings (SName, SValue) VALUES (?, ?)"),
                          [&](Statement& s) {
                              // GroupID and DateOfRelease are always written; AvailableGroups is
                              // written only when non-empty.
                              std::vector<std::pair<QString, QString>> settings{
                                  {QStringLiteral("GroupID"), QString::number(g.groupId)},
                                  {QStringLiteral("DateOfRelease"), g.dateOfRelease}};
                              if (!g.availableGroups.isEmpty())
                                  settings.emplace_back(QStringLiteral("AvailableGroups"), g.availableGroups);
                              for (const auto& [name, value] : settings) {
                                  if (!run(s.bind(1, name).bind(2, value)))
                                      return false;
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO tests (TestID, TestName) VALUES (?, ?)"),
                          [&](Statement& s) {
                              for (const TestRow& r : g.tests) {
                                  if (!picked(&RowSelection::tests, r.id))
                                      continue;
                                  if (!run(s.bind(1, r.id).bind(2, r.name)))
                                      return false;
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO chapters (ChapterID, ChapterName, SortBy) VALUES (?, ?, ?)"),
                          [&](Statement& s) {
                              for (const ChapterRow& r : g.chapters) {
                                  if (!picked(&RowSelection::chapters, r.id))
                                      continue;
                                  if (!run(s.bind(1, r.id).bind(2, r.name).bind(3, r.sortBy)))
                                      return false;
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText, "
                                             "Reference) VALUES (?, ?, ?, ?, ?)"),
                          [&](Statement& s) {
                              for (const ChapterRow& c : g.chapters) {
                                  for (const CardRow& r : c.cards) {
                                      if (!picked(&RowSelection::cards, r.id))
                                          continue;
                                      s.bind(1, r.id).bind(2, c.id).bind(3, r.questionText).bind(4, r.answerText);
                                      // An empty reference is stored as NULL rather than as an
                                      // empty string.
                                      if (!run(s.bind(5, r.reference.isEmpty() ? QVariant() : QVariant(r.reference))))
                                          return false;
                                  }
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, "
                                             "isImportant) VALUES (?, ?, ?, ?, ?)"),
                          [&](Statement& s) {
                              for (const ChapterRow& c : g.chapters) {
                                  // SortBy counts 10, 20, 30, ... by position within the chapter.
                                  // It is raised before the selection check, so a card gets the
                                  // same value whether or not earlier cards are written: the third
                                  // card gets 30 even when it is the only one picked. One row is
                                  // written per card and test pair.
                                  qint64 sort = 0;
                                  for (const CardRow& r : c.cards) {
                                      sort += 10;
                                      if (!picked(&RowSelection::cards, r.id))
                                          continue;
                                      for (qint64 test : r.tests) {
                                          if (!run(s.bind(1, r.id).bind(2, test).bind(3, c.id).bind(4, sort).bind(
                                                  5, r.important ? 1 : 0)))
                                              return false;
                                      }
                                  }
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO textconst (ID, ConstName, ConstValue, GroupID) VALUES (?, ?, ?, ?)"),
                          [&](Statement& s) {
                              // Constants are numbered 1, 2, ... in source order, and each carries
                              // the group's id.
                              qint64 id = 0;
                              for (const auto& [name, value] : g.constants) {
                                  if (!run(s.bind(1, ++id).bind(2, name).bind(3, value).bind(4, g.groupId)))
                                      return false;
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO images (ID, BinImage, FileName, PicType, Desc, GroupID, LastMod) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          [&](Statement& s) {
                              for (const ImageRow& r : g.images) {
                                  if (!picked(&RowSelection::images, r.id))
                                      continue;
                                  // A screen picture, one with a screenName, gets PicType 2 and
                                  // the group's id; a card picture gets PicType 1 and GroupID 0.
                                  // Only the last part of the source path is stored as FileName.
                                  const bool screen = !r.screenName.isEmpty();
                                  s.bind(1, r.id).bind(2, r.bytes).bind(3, QFileInfo(r.file).fileName());
                                  s.bind(4, screen ? 2 : 1).bind(5, r.screenName).bind(6, screen ? g.groupId : 0);
                                  if (!run(s.bind(7, lastMod)))
                                      return false;
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO Definitions (TermID, Definition) VALUES (?, ?)"),
                          [&](Statement& s) {
                              for (const TermRow& r : g.terms) {
                                  if (!picked(&RowSelection::terms, r.id))
                                      continue;
                                  if (!run(s.bind(1, r.id).bind(2, r.definition)))
                                      return false;
                              }
                              return true;
                          }, error);
    ok = ok && insertRows(db, QStringLiteral("INSERT INTO QuestionsTerms (QuestionID, TermID, Term) VALUES (?, ?, ?)"),
                          [&](Statement& s) {
                              for (const ChapterRow& c : g.chapters) {
                                  for (const CardRow& r : c.cards) {
                                      if (!picked(&RowSelection::cards, r.id))
                                          continue;
                                      for (const TermLink& link : r.links) {
                                          if (!run(s.bind(1, r.id).bind(2, link.termId).bind(3, link.shownText)))
                                              return false;
                                      }
                                  }
                              }
                              return true;
                          }, error);
    if (kind == OutputKind::UpdateDatabase) {
        ok = ok && insertRows(db, QStringLiteral("INSERT INTO tblDeleted (TableName, DelID) VALUES (?, ?)"),
                              [&](Statement& s) {
                                  // With a selection, its deleted list replaces the one from the
                                  // source.
                                  for (const DeletedRow& r : selection ? selection->deleted : g.deleted) {
                                      if (!run(s.bind(1, r.table).bind(2, r.id)))
                                          return false;
                                  }
                                  return true;
                              }, error);
    }
    // A failed commit takes its message from the database.
    if (ok && !transaction.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // This fills error only when no earlier step left a message, as when the transaction never
    // became active, so a message from insertRows is kept.
    if (!ok && error && error->isEmpty())
        *error = db.lastError();
    return ok;
}

// Builds the file under a temporary name in the target folder and renames it into place
// once it is complete.
bool writeAtomically(const QString& path, const std::function<bool(const QString&, QString*)>& build, QString* error)
{
    QString tempPath;
    {
        // The temporary name is in the same folder as the target, so the rename moves the file
        // within one folder and the target path never holds a half-built file.
        QTemporaryFile temp(QFileInfo(path).absolutePath() + QStringLiteral("/.wingnote-pack-XXXXXX"));
        if (!temp.open()) {
            if (error)
                *error = QStringLiteral("cannot write in %1: %2").arg(QFileInfo(path).absolutePath(), temp.errorString());
            return false;
        }
        tempPath = temp.fileName();
    } // removed again here: the database engine creates the file itself
    if (!build(tempPath, error)) {
        DeleteFileQuiet(tempPath);
        return false;
    }
    // A failed build or rename deletes the temporary file, leaving nothing behind in the folder.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        DeleteFileQuiet(tempPath);
        if (error)
            *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool WriteGroup(const GroupSource& group, OutputKind kind, const QString& path, QString* error,
                const RowSelection* selection)
{
    // A partial group is refused before any file is created.
    if (selection && kind != OutputKind::UpdateDatabase) {
        if (error)
            *error = QStringLiteral("only an update database holds a part of a group");
        return false;
    }
    return writeAtomically(path, [&](const QString& temp, QString* why) {
        DatabasePtr db = CreateDatabaseFile(temp, kind == OutputKind::GroupFile, why);
        if (!db)
            return false;
        // The schema depends on the kind: the group schema for a group file, the update schema for
        // an update database.
        const bool schema = kind == OutputKind::GroupFile ? CreateGroupSchema(*db) : CreateUpdateSchema(*db);
        if (!schema) {
            if (why)
                *why = db->lastError();
            return false;
        }
        return fillGroup(*db, group, kind, why, selection);
    }, error);
}

// The same temporary-then-rename path is used here, but only the session schema is created and no
// rows are written.
bool WriteEmptyUserData(const QString& path, QString* error)
{
    return writeAtomically(path, [&](const QString& temp, QString* why) {
        DatabasePtr db = CreateDatabaseFile(temp, true, why);
        if (!db)
            return false;
        if (!CreateSessionSchema(*db)) {
            if (why)
                *why = db->lastError();
            return false;
        }
        return true;
    }, error);
}

QString GroupFileName(const QString& groupName)
{
    // The name is the result of GroupFileBaseName with ".dat" appended.
    return GroupFileBaseName(groupName) + QStringLiteral(".dat");
}

} // namespace wn::pack
