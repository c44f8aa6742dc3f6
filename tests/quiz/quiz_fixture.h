#pragma once
// A small, real test-group file with the cards a test needs, read back as a run the way
// the settings screen hands it over.
#include "quiz/demo_run.h"
#include "store/database_ops.h"
#include "store/app_context.h"
#include "store/schema.h"
#include "support/test_environment.h"
#include "util/folders.h"

#include <QDir>
#include <QVariant>

#include <optional>

namespace wn::test {

struct Card
{
    qint64 id;
    QString question;
    QString answer;
    QVariant difficulty = QVariant(); // null unless given
    bool flagged = false;
    qint64 chapter = 10;
};

// Points the run's folders at a fresh scratch folder.
inline QString UseScratchFolders(Folders& f)
{
    const QString root = NewScratchFolder(QStringLiteral("quiz"));
    f.userFolder = root;
    f.tempFolder = root + QStringLiteral("/Temp");
    f.dataFolder = root + QStringLiteral("/WingnoteData");
    f.userDataPath = root + QStringLiteral("/User/UserData.dat");
    QDir().mkpath(f.tempFolder);
    QDir().mkpath(f.dataFolder);
    QDir().mkpath(root + QStringLiteral("/User"));
    return root;
}

// Writes the cards (all in test 1, chapters 10 "Systems" and 20 "Weather") into a new
// protected group file, makes it the context's current group and loads them as a
// subject-order run on the context's connection.
inline bool MakeRun(AppContext& context, const QList<Card>& cards, WholeTestRun& run, QString* path = nullptr)
{
    const QString file = context.folders.dataFolder + QStringLiteral("/Fixture %1.dat").arg(cards.size());
    QFile::remove(file);
    {
        DatabasePtr db = CreateDatabaseFile(file, true);
        if (!db || !CreateGroupSchema(*db))
            return false;
        Transaction tx(*db);
        Statement chapter(*db, QStringLiteral("INSERT INTO chapters (ChapterID, ChapterName, SortBy) VALUES (?, ?, ?)"));
        for (const auto& [id, name] : {std::pair{10, "Systems"}, std::pair{20, "Weather"}}) {
            chapter.bind(1, id).bind(2, name).bind(3, id);
            if (!chapter.exec())
                return false;
            chapter.reset();
        }
        Statement test(*db, QStringLiteral("INSERT INTO tests (TestID, TestName) VALUES (1, 'Oral Exam')"));
        if (!test.exec())
            return false;
        int sort = 0;
        for (const Card& card : cards) {
            Statement q(*db, QStringLiteral("INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText, "
                                            "Difficulty, isFlagged) VALUES (?, ?, ?, ?, ?, ?)"));
            q.bind(1, card.id).bind(2, card.chapter).bind(3, card.question).bind(4, card.answer);
            q.bind(5, card.difficulty).bind(6, card.flagged ? 1 : 0);
            Statement link(*db, QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, "
                                               "isImportant) VALUES (?, 1, ?, ?, 0)"));
            link.bind(1, card.id).bind(2, card.chapter).bind(3, ++sort);
            if (!q.exec() || !link.exec())
                return false;
        }
        if (!tx.commit())
            return false;
    }
    TestGroupTable& catalog = context.groups.catalog;
    catalog.rows.assign(1, TestGroupEntry{});
    catalog.rows.front().GroupID = QStringLiteral("101");
    catalog.rows.front().GroupName = QStringLiteral("Fixture");
    catalog.rows.front().Installed = QStringLiteral("1");
    catalog.rows.front().DatabasePath = file;
    catalog.CurrentGroupIndex = 0;
    if (path)
        *path = file;
    return LoadWholeTestRun(context.groups, file, 1, run).ok();
}

// The stored marks of a card, read through a connection of its own.
inline std::optional<std::pair<QVariant, int>> StoredMarksOf(const QString& file, qint64 id)
{
    DatabasePtr db = OpenProtected(file);
    if (!db)
        return std::nullopt;
    Statement read(*db, QStringLiteral("SELECT Difficulty, IFNULL(isFlagged,0) FROM questions WHERE QuestionID=?"));
    read.bind(1, id);
    if (!read.next())
        return std::nullopt;
    return std::pair{read.isNull(0) ? QVariant() : QVariant(read.integer(0)), int(read.integer(1))};
}

// A multiple-choice card text with choices A.. and the correct letter.
inline QString ChoiceText(const QString& stem, const QStringList& choices, const QString& correct)
{
    QString text = QStringLiteral("<!--MULTIPLECHOICE-->$$$$$?") + stem;
    for (int i = 0; i < choices.size(); ++i)
        text += QStringLiteral("$$$$$") + QChar(u'A' + i) + choices.at(i);
    if (!correct.isNull())
        text += QStringLiteral("$$$$$!") + correct;
    return text;
}

} // namespace wn::test
