#pragma once
// A small protected test-group file built card by card, made the current group, for the
// tests of the selection.
#include "store/database_ops.h"
#include "store/app_context.h"
#include "store/schema.h"

#include <QTest>
#include <QVariant>

namespace wn::test {

class SelectionGroup
{
public:
    // catalog: the test context's, where the file becomes the current group.
    SelectionGroup(TestGroupTable& catalog, const QString& path,
                   const QString& groupCode = QStringLiteral("TST"), int catalogIndex = 0)
        : path_(path)
    {
        db_ = CreateDatabaseFile(path, true);
        if (db_ && !CreateGroupSchema(*db_))
            db_.reset();
        // The fixture's own writes need no durability: without a sync per insert a table of
        // cases builds in milliseconds.
        if (db_) {
            db_->exec(QStringLiteral("PRAGMA synchronous=OFF"));
            db_->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        }
        catalog.rows.assign(std::size_t(catalogIndex) + 1, TestGroupEntry{});
        TestGroupEntry& row = catalog.rows.back();
        row.GroupID = QStringLiteral("77");
        row.GroupName = QStringLiteral("Fixture Trainer");
        row.Installed = QStringLiteral("1");
        row.DatabasePath = path;
        catalog.CurrentGroupIndex = catalogIndex;
        catalog.CurrentGroupCode = groupCode;
    }

    bool isOpen() const { return db_ != nullptr; }
    Database& db() { return *db_; }
    const QString& path() const { return path_; }
    void close() { db_.reset(); }

    bool addTest(qint64 id, const QString& name)
    {
        Statement insert(*db_, QStringLiteral("INSERT INTO tests (TestID, TestName) VALUES (?, ?)"));
        return insert.bind(1, id).bind(2, name).exec();
    }
    bool addChapter(qint64 id, const QString& name, int sortBy)
    {
        Statement insert(*db_, QStringLiteral("INSERT INTO chapters (ChapterID, ChapterName, SortBy) VALUES (?, ?, ?)"));
        return insert.bind(1, id).bind(2, name).bind(3, sortBy).exec();
    }
    // difficulty and flagged: an invalid QVariant stores NULL.
    bool addCard(qint64 id, qint64 chapter, qint64 test, int sortBy, const QString& question, const QVariant& answer,
                 const QVariant& difficulty = {}, const QVariant& flagged = {}, bool important = false)
    {
        Statement card(*db_, QStringLiteral("INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText, "
                                            "Difficulty, isFlagged) VALUES (?, ?, ?, ?, ?, ?)"));
        card.bind(1, id).bind(2, chapter).bind(3, question).bind(4, answer).bind(5, difficulty).bind(6, flagged);
        if (!card.exec())
            return false;
        return link(id, test, chapter, sortBy, important);
    }
    // Cards 1..count in one chapter of test 1, in one transaction: a group large enough for
    // a scan to report progress and be cancelled on the way.
    bool addManyCards(qint64 chapter, int count)
    {
        if (!db_->exec(QStringLiteral("BEGIN")))
            return false;
        for (int id = 1; id <= count; ++id) {
            if (!addCard(id, chapter, 1, id, QStringLiteral("Question %1").arg(id), QStringLiteral("Answer")))
                return false;
        }
        return db_->exec(QStringLiteral("COMMIT"));
    }
    bool link(qint64 card, qint64 test, qint64 chapter, int sortBy, bool important = false)
    {
        Statement insert(*db_, QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, "
                                              "isImportant) VALUES (?, ?, ?, ?, ?)"));
        return insert.bind(1, card).bind(2, test).bind(3, chapter).bind(4, sortBy).bind(5, important ? 1 : 0).exec();
    }
    bool setMarks(qint64 card, const QVariant& difficulty, const QVariant& flagged)
    {
        Statement update(*db_, QStringLiteral("UPDATE questions SET Difficulty=?, isFlagged=? WHERE QuestionID=?"));
        return update.bind(1, difficulty).bind(2, flagged).bind(3, card).exec();
    }

private:
    QString path_;
    DatabasePtr db_;
};

} // namespace wn::test
