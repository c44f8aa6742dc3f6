/*
 * Creates and edits the group files the user makes. CreatePersonalGroup picks a GroupID above
 * every personal id already in the folder, builds the schema and its first rows (group, GroupID
 * setting, the single test, menu picture) in a temporary file, and renames that file into place.
 * The card functions work on a Database the caller has open. Each change runs in one Transaction
 * and returns at the first failure, skipping the commit. ChapterIds maps chapter names to ids for
 * one call and adds missing chapters as it goes. Saves and deletes then remove every chapter that
 * no card uses any more.
 */
#include "store/personal_group.h"

#include "store/database_ops.h"
#include "store/schema.h"
#include "store/store_log.h"
#include "util/files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <map>

namespace wn {

namespace {

// Logs the failure and returns it as "what (reason)". It must be called straight after the failing
// call, before another statement on db replaces lastError.
Error dbError(Database& db, const QString& what)
{
    qCWarning(lcStore, "%s: %s", qUtf8Printable(what), qUtf8Printable(db.lastError()));
    return Fail(QStringLiteral("%1 (%2)").arg(what, db.lastError()));
}

// Like dbError, but the reason is the statement's own error, not the connection's.
Error statementError(const Statement& s, const QString& what)
{
    qCWarning(lcStore, "%s: %s", qUtf8Printable(what), qUtf8Printable(s.error()));
    return Fail(QStringLiteral("%1 (%2)").arg(what, s.error()));
}

// First column of the first row, or 0 when there is no row or the value is NULL. An empty table
// therefore gives MAX 0, and the next id starts at 1.
qint64 maxOf(Database& db, const QString& sql)
{
    Statement s(db, sql);
    return s.next() && !s.isNull(0) ? s.integer(0) : 0;
}

// Chapter ids by name, made on first use.
class ChapterIds
{
public:
    // Loads every existing name at once. On duplicate names the first row read wins, because
    // emplace keeps it. Example: chapters with SortBy 10 and 20 give a new chapter SortBy 30. An
    // empty table gives id 1 and SortBy 10.
    explicit ChapterIds(Database& db) : db_(db)
    {
        Statement s(db, QStringLiteral("SELECT ChapterID, ChapterName FROM chapters"));
        while (s.next())
            ids_.emplace(s.text(1), s.integer(0));
        next_ = maxOf(db, QStringLiteral("SELECT MAX(ChapterID) FROM chapters")) + 1;
        sort_ = maxOf(db, QStringLiteral("SELECT MAX(SortBy) FROM chapters")) + 10;
    }
    Result<qint64> idOf(const QString& rawName)
    {
        // Names are trimmed, so " Air Law" and "Air Law" are one chapter, and a blank name becomes
        // "My cards". Matching is case-sensitive, because the map compares QStrings exactly.
        const QString name = rawName.trimmed().isEmpty() ? QStringLiteral("My cards") : rawName.trimmed();
        if (auto it = ids_.find(name); it != ids_.end())
            return it->second;
        Statement insert(
            db_, QStringLiteral("INSERT INTO chapters (ChapterID, ChapterName, SortBy) VALUES (?, ?, ?)"));
        // On failure next_ and sort_ stay as they were, so no id is skipped.
        if (!insert.bind(1, next_).bind(2, name).bind(3, sort_).exec())
            return statementError(insert, QStringLiteral("The chapter \"%1\" could not be added").arg(name));
        // Caching the name lets later cards in the same call reuse the chapter without another
        // insert.
        ids_.emplace(name, next_);
        sort_ += 10;
        return next_++;
    }

private:
    Database& db_;
    std::map<QString, qint64> ids_;
    qint64 next_ = 1;
    qint64 sort_ = 10;
};

// Writes one link row per test, all with the same SortBy, so the card keeps one place in every
// test. An empty list links the card to kPersonalTestId alone.
Status insertLinks(Database& db, qint64 cardId, qint64 chapterId, const QList<qint64>& tests, qint64 sortBy)
{
    Statement link(
        db,
        QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, isImportant) "
                       "VALUES (?, ?, ?, ?, 0)"));
    for (qint64 test : tests.isEmpty() ? QList<qint64>{kPersonalTestId} : tests) {
        if (!link.bind(1, cardId).bind(2, test).bind(3, chapterId).bind(4, sortBy).exec())
            return statementError(link, QStringLiteral("The card's tests could not be stored"));
        // The prepared statement is reset so it can be bound and run again for the next test.
        link.reset();
    }
    return {};
}

// Deletes every chapter that no card refers to, not just the one last touched. The IS NOT NULL
// filter is needed: one NULL in a NOT IN list makes the test NULL for every row, and then nothing
// would be deleted.
Status dropEmptyChapters(Database& db)
{
    if (!db.exec(
            QStringLiteral("DELETE FROM chapters WHERE ChapterID NOT IN (SELECT ChapterID FROM questions "
                           "WHERE ChapterID IS NOT NULL)")))
        return dbError(db, QStringLiteral("An empty chapter could not be removed"));
    return {};
}

} // namespace

// Names of 23 or more characters are split at the last blank at or before the middle, or else at
// the first blank after it. A name with no blank stays on one line.
QByteArray PersonalGroupPicture(const QString& groupName)
{
    // Long names wrap onto a second line at a blank near the middle.
    QString first = groupName, second;
    if (groupName.size() > 22) {
        const qsizetype middle = groupName.size() / 2;
        // Example: "Private Pilot Licence Air Law" has 29 characters and its middle is 14. The
        // last blank before that is at 13, giving "Private Pilot" and "Licence Air Law".
        qsizetype cut = groupName.lastIndexOf(QLatin1Char(' '), middle);
        if (cut < 0)
            cut = groupName.indexOf(QLatin1Char(' '), middle);
        if (cut > 0) {
            first = groupName.left(cut);
            second = groupName.mid(cut + 1);
        }
    }
    // Each line is cut to 40 characters before it is escaped, so the cut can never split an entity
    // such as &amp;. A single line sits at y 150; two lines sit at 140 and 162.
    const auto line = [](const QString& text, int y) {
        return QStringLiteral(
                   "<text x=\"140\" y=\"%1\" text-anchor=\"middle\" font-family=\"DejaVu Sans, sans-serif\" "
                   "font-size=\"17\" font-weight=\"bold\" fill=\"#0b2a5c\">%2</text>")
            .arg(y)
            .arg(text.left(40).toHtmlEscaped());
    };
    return (QStringLiteral(
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"280\" height=\"200\" viewBox=\"0 0 280 "
                "200\">"
                "<rect width=\"280\" height=\"200\" fill=\"#e4eefb\"/>"
                "<rect x=\"96\" y=\"34\" width=\"88\" height=\"62\" rx=\"6\" fill=\"#ffffff\" "
                "stroke=\"#0b3d91\" stroke-width=\"3\"/>"
                "<rect x=\"86\" y=\"44\" width=\"88\" height=\"62\" rx=\"6\" fill=\"#ffffff\" "
                "stroke=\"#0b3d91\" stroke-width=\"3\"/>"
                "<line x1=\"98\" y1=\"64\" x2=\"160\" y2=\"64\" stroke=\"#ff8000\" stroke-width=\"4\"/>"
                "<line x1=\"98\" y1=\"80\" x2=\"146\" y2=\"80\" stroke=\"#9bb3d6\" stroke-width=\"4\"/>") +
            line(first, second.isEmpty() ? 150 : 140) + (second.isEmpty() ? QString() : line(second, 162)) +
            QStringLiteral("</svg>"))
        .toUtf8();
}

bool IsPersonalGroupId(qint64 groupId)
{
    // Every id from kFirstPersonalGroupId upward counts as personal. There is no upper bound.
    return groupId >= kFirstPersonalGroupId;
}

qint64 GroupIdOfFile(Database& db)
{
    Statement s(db, QStringLiteral("SELECT SValue FROM tblSettings WHERE SName = 'GroupID'"));
    // The value is stored as text. A missing row or non-numeric text gives 0.
    return s.next() ? s.text(0).trimmed().toLongLong() : 0;
}

Result<QString> CreatePersonalGroup(const QString& dataFolder, const QString& groupName)
{
    const QString name = groupName.trimmed();
    if (name.isEmpty())
        return Fail(QStringLiteral("The group needs a name."));
    const QDir dir(dataFolder);
    if (!dir.exists())
        return Fail(
            QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(dataFolder)));
    // The next personal id above every one in use here, so two personal groups never share one.
    qint64 groupId = kFirstPersonalGroupId;
    // Files that do not open are skipped, so their ids are not considered. Example: ids 900000 and
    // 900003 in the folder give 900004.
    for (const QString& file : dir.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
        DatabasePtr db = OpenProtected(dir.filePath(file));
        if (!db)
            continue;
        Statement ids(*db, QStringLiteral("SELECT GroupID FROM Groups"));
        while (ids.next()) {
            if (IsPersonalGroupId(ids.integer(0)))
                groupId = std::max(groupId, ids.integer(0) + 1);
        }
    }
    QString path = dir.filePath(GroupFileBaseName(name) + QStringLiteral(".dat"));
    // When the name is taken, a number is tried from 2 upward: "<base> (2).dat", "<base> (3).dat"
    // and so on. This is checked only here, before the build.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).dat").arg(GroupFileBaseName(name)).arg(n));

    QString tempPath;
    {
        // Placed in the data folder itself, so the later rename stays within one folder. When the
        // block ends, the temporary file is removed and only its unique name is kept.
        QTemporaryFile temp(dir.filePath(QStringLiteral(".wingnote-new-XXXXXX")));
        if (!temp.open())
            return Fail(QStringLiteral("Wingnote cannot write in %1: %2")
                            .arg(QDir::toNativeSeparators(dataFolder), temp.errorString()));
        tempPath = temp.fileName();
    } // the engine creates the file itself
    // Returns at the first failed step. The caller then deletes the partial temporary file.
    const auto build = [&]() -> Status {
        QString why;
        DatabasePtr db = CreateDatabaseFile(tempPath, true, &why);
        if (!db)
            return Fail(QStringLiteral("The group file could not be created (%1)").arg(why));
        if (!CreateGroupSchema(*db))
            return dbError(*db, QStringLiteral("The group file could not be created"));
        Transaction transaction(*db);
        Statement group(
            *db, QStringLiteral("INSERT INTO Groups (GroupID, GroupName, GroupAbbr) VALUES (?, ?, ?)"));
        if (!group.bind(1, groupId)
                 .bind(2, name)
                 .bind(3, QStringLiteral("MY%1").arg(groupId - kFirstPersonalGroupId + 1))
                 .exec())
            return statementError(group, QStringLiteral("The group file could not be created"));
        // No DateOfRelease: a personal group has no release, and the newest release decides
        // which groups the publisher still offers.
        Statement setting(*db,
                          QStringLiteral("INSERT INTO tblSettings (SName, SValue) VALUES ('GroupID', ?)"));
        // Stored as text, which is the form GroupIdOfFile reads back.
        if (!setting.bind(1, QString::number(groupId)).exec())
            return statementError(setting, QStringLiteral("The group file could not be created"));
        Statement test(*db, QStringLiteral("INSERT INTO tests (TestID, TestName) VALUES (?, ?)"));
        if (!test.bind(1, kPersonalTestId).bind(2, QStringLiteral("My cards")).exec())
            return statementError(test, QStringLiteral("The group file could not be created"));
        // The main menu's picture of the group: plain, with the group's own name.
        Statement picture(
            *db,
            QStringLiteral("INSERT INTO images (ID, BinImage, FileName, PicType, Desc, GroupID, LastMod) "
                           "VALUES (1, ?, 'mainmenu.svg', 2, 'mainmenu', ?, ?)"));
        picture.bind(1, PersonalGroupPicture(name)).bind(2, groupId);
        // LastMod is the local time at creation.
        if (!picture.bind(3, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                 .exec())
            return statementError(picture, QStringLiteral("The group file could not be created"));
        if (!transaction.commit())
            return dbError(*db, QStringLiteral("The group file could not be created"));
        return {};
    };
    // The connection made inside build is released when build returns, before the file is renamed.
    if (const Status built = build(); !built) {
        DeleteFileQuiet(tempPath);
        return built.error();
    }
    // Only a complete file ever gets the final name. If the rename fails, the temporary file is
    // deleted.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        DeleteFileQuiet(tempPath);
        return Fail(
            QStringLiteral("The group file %1 could not be created.").arg(QDir::toNativeSeparators(path)));
    }
    return path;
}

Status AddPersonalCards(Database& db, const std::vector<PersonalCard>& cards,
                        const std::function<void(int)>& progress, const std::atomic_bool* cancel)
{
    Transaction transaction(db);
    if (!transaction.isActive())
        return dbError(db, QStringLiteral("The group file cannot be changed"));
    ChapterIds chapters(db);
    // Example: with the highest QuestionID at 57, the new cards get 58, 59 and so on. SortBy
    // starts 10 above the highest link and rises by 10 per card.
    qint64 nextId = maxOf(db, QStringLiteral("SELECT MAX(QuestionID) FROM questions")) + 1;
    qint64 sortBy = maxOf(db, QStringLiteral("SELECT MAX(SortBy) FROM questionstests")) + 10;
    Statement insert(db,
                     QStringLiteral("INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText, "
                                    "Difficulty, isFlagged) VALUES (?, ?, ?, ?, ?, 0)"));
    Statement link(
        db,
        QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, isImportant) "
                       "VALUES (?, ?, ?, ?, 0)"));
    int done = 0;
    for (const PersonalCard& card : cards) {
        // Checked before each card, so a cancel returns before the commit and nothing is stored.
        if (cancel && cancel->load())
            return Fail(QStringLiteral("The import was cancelled; no card was added."));
        const Result<qint64> chapter = chapters.idOf(card.chapter);
        if (!chapter)
            return chapter.error();
        if (!insert.bind(1, nextId)
                 .bind(2, *chapter)
                 .bind(3, card.question)
                 .bind(4, card.answer)
                 .bind(5, card.difficulty)
                 .exec())
            return statementError(insert, QStringLiteral("A card could not be added"));
        insert.reset();
        // Same rule as insertLinks: an empty test list means kPersonalTestId.
        for (qint64 test : card.tests.isEmpty() ? QList<qint64>{kPersonalTestId} : card.tests) {
            if (!link.bind(1, nextId).bind(2, test).bind(3, *chapter).bind(4, sortBy).exec())
                return statementError(link, QStringLiteral("A card could not be added"));
            link.reset();
        }
        ++nextId;
        sortBy += 10;
        // Example: 1200 cards report 500, 1000 and 1200. An empty vector never calls progress and
        // commits an empty transaction.
        if (progress && (++done % 500 == 0 || done == int(cards.size())))
            progress(done);
    }
    if (!transaction.commit())
        return dbError(db, QStringLiteral("The cards could not be stored"));
    return {};
}

namespace {

// The columns cardOfRow reads, in its order.
const QString kCardColumns =
    QStringLiteral("SELECT q.QuestionID, q.QuestionText, q.AnswerText, c.ChapterName, q.Difficulty, q.isFlagged "
                   "FROM questions q LEFT JOIN chapters c ON c.ChapterID = q.ChapterID");

// Reads the columns in the order of kCardColumns. It leaves tests empty; only ReadPersonalCard
// fills them.
PersonalCard cardOfRow(const Statement& s)
{
    PersonalCard card;
    card.id = s.integer(0);
    card.question = s.text(1);
    card.answer = s.text(2);
    card.chapter = s.text(3);
    card.difficulty = int(s.integer(4));
    card.flagged = s.integer(5) != 0;
    return card;
}

} // namespace

Result<PersonalCard> ReadPersonalCard(Database& db, qint64 cardId)
{
    Statement s(db, QStringLiteral("%1 WHERE q.QuestionID = ?").arg(kCardColumns));
    s.bind(1, cardId);
    // A failed read is told apart from a missing card, so "not in the group file" only means there
    // was no row.
    if (!s.next())
        return s.failed() ? statementError(s, QStringLiteral("The card could not be read"))
                          : Fail(QStringLiteral("Card %1 is not in the group file.").arg(cardId));
    PersonalCard card = cardOfRow(s);
    Statement tests(
        db,
        QStringLiteral("SELECT DISTINCT TestID FROM questionstests WHERE QuestionID = ? ORDER BY TestID"));
    tests.bind(1, cardId);
    while (tests.next())
        card.tests << tests.integer(0);
    return card;
}

Result<qint64> SavePersonalCard(Database& db, const PersonalCard& card)
{
    // Both this and AddPersonalCards compute MAX(QuestionID) + 1, so the returned id is the one
    // the new card receives.
    if (card.id == 0) {
        const qint64 id = maxOf(db, QStringLiteral("SELECT MAX(QuestionID) FROM questions")) + 1;
        if (const Status added = AddPersonalCards(db, {card}); !added)
            return added.error();
        return id;
    }
    Transaction transaction(db);
    if (!transaction.isActive())
        return dbError(db, QStringLiteral("The group file cannot be changed"));
    ChapterIds chapters(db);
    const Result<qint64> chapter = chapters.idOf(card.chapter);
    if (!chapter)
        return chapter.error();
    // The card keeps its smallest existing SortBy, so its position survives relinking. A card with
    // no links moves to the end, 10 past the highest SortBy.
    qint64 sortBy = 0;
    {
        Statement old(db, QStringLiteral("SELECT MIN(SortBy) FROM questionstests WHERE QuestionID = ?"));
        old.bind(1, card.id);
        sortBy = old.next() && !old.isNull(0)
                     ? old.integer(0)
                     : maxOf(db, QStringLiteral("SELECT MAX(SortBy) FROM questionstests")) + 10;
    }
    // Difficulty and isFlagged are left out, so saving the text keeps the user's marks.
    Statement update(db,
                     QStringLiteral("UPDATE questions SET ChapterID = ?, QuestionText = ?, AnswerText = ? "
                                    "WHERE QuestionID = ?"));
    if (!update.bind(1, *chapter).bind(2, card.question).bind(3, card.answer).bind(4, card.id).exec())
        return statementError(update, QStringLiteral("The card could not be saved"));
    // changes() counts the rows of the UPDATE. Zero means no card has that id, and this is checked
    // before any link is deleted.
    if (maxOf(db, QStringLiteral("SELECT changes()")) == 0)
        return Fail(QStringLiteral("Card %1 is no longer in the group file.").arg(card.id));
    // The links are replaced whole: every old link goes, then card.tests is written anew.
    Statement unlink(db, QStringLiteral("DELETE FROM questionstests WHERE QuestionID = ?"));
    if (!unlink.bind(1, card.id).exec())
        return statementError(unlink, QStringLiteral("The card could not be saved"));
    if (const Status linked = insertLinks(db, card.id, *chapter, card.tests, sortBy); !linked)
        return linked.error();
    // Run after relinking, so a chapter the card has just left is removed if it is now empty.
    if (const Status dropped = dropEmptyChapters(db); !dropped)
        return dropped.error();
    if (!transaction.commit())
        return dbError(db, QStringLiteral("The card could not be saved"));
    return card.id;
}

Status DeletePersonalCard(Database& db, qint64 cardId)
{
    Transaction transaction(db);
    if (!transaction.isActive())
        return dbError(db, QStringLiteral("The group file cannot be changed"));
    // QuestionsTerms is only in some files, so it is added only when present. It comes first in
    // the list, ahead of the link rows and the card itself.
    QStringList tables{QStringLiteral("questionstests"), QStringLiteral("questions")};
    if (TableExists(db, QStringLiteral("QuestionsTerms")))
        tables.prepend(QStringLiteral("QuestionsTerms"));
    for (const QString& table : tables) {
        Statement s(db, QStringLiteral("DELETE FROM %1 WHERE QuestionID = ?").arg(table));
        if (!s.bind(1, cardId).exec())
            return statementError(s, QStringLiteral("The card could not be deleted"));
    }
    if (const Status dropped = dropEmptyChapters(db); !dropped)
        return dropped;
    if (!transaction.commit())
        return dbError(db, QStringLiteral("The card could not be deleted"));
    return {};
}

Result<std::vector<PersonalCard>> ReadAllPersonalCards(Database& db)
{
    std::vector<PersonalCard> cards;
    // Sorted by chapter SortBy, then ChapterID, then the card's smallest link SortBy, then
    // QuestionID. Cards with no chapter row have NULL keys, which SQLite puts first in ascending
    // order.
    Statement s(db, QStringLiteral("%1 ORDER BY c.SortBy, c.ChapterID, "
                                   "(SELECT MIN(SortBy) FROM questionstests t WHERE t.QuestionID = q.QuestionID), "
                                   "q.QuestionID")
                        .arg(kCardColumns));
    while (s.next())
        cards.push_back(cardOfRow(s));
    if (s.failed())
        return statementError(s, QStringLiteral("The cards could not be read"));
    return cards;
}

QStringList PersonalChapterNames(Database& db)
{
    QStringList names;
    Statement s(db, QStringLiteral("SELECT ChapterName FROM chapters ORDER BY SortBy, ChapterID"));
    // A read error is not reported; it ends the list early.
    while (s.next())
        names << s.text(0);
    return names;
}

std::vector<std::pair<qint64, QString>> GroupTests(Database& db)
{
    std::vector<std::pair<qint64, QString>> tests;
    // Sorted by id. As in PersonalChapterNames, a failed read just gives a shorter or empty list.
    Statement s(db, QStringLiteral("SELECT TestID, TestName FROM tests ORDER BY TestID"));
    while (s.next())
        tests.emplace_back(s.integer(0), s.text(1));
    return tests;
}

} // namespace wn
