// A stand-alone viewer of the progress screen, for looking at it while working on it:
//   wingnote-progress-preview <group.dat> <UserData.dat> [--seed] [--dark] [screenshot.png]
// --seed first writes a month of made-up studying of the group into the user database (and
// the marks into the group file), so that the screen has something to show.
#include "selection/progress_window.h"
#include "shell/app_style.h"
#include "store/database_ops.h"
#include "store/session_store.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>

#include <random>

namespace {

// Writes made-up reviews for the cards that have an answer, one CommitWithReview per review, which
// logs the entry to the user data file and applies any mark to the group file. If either file
// cannot be opened, or any commit fails, qFatal ends the program.
void seed(const QString& groupFile, const wn::ReviewTarget& target)
{
    wn::DatabasePtr db = wn::OpenProtected(groupFile);
    if (!db || !wn::EnsureUserDataFile(target.userDataPath))
        qFatal("cannot open %s or %s", qPrintable(groupFile), qPrintable(target.userDataPath));
    // Stops SQLite from waiting for the disk on each of the many small commits.
    db->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    std::vector<qint64> cards;
    // IFNULL counts a NULL answer as empty, so such cards get no history.
    wn::Statement read(*db,
                       QStringLiteral("SELECT QuestionID FROM questions WHERE IFNULL(AnswerText,'')<>''"));
    while (read.next())
        cards.push_back(read.integer(0));
    // A fixed seed gives the same history on each run, with the dates counted back from today.
    std::mt19937 random(16);
    const QDate today = QDate::currentDate();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // A remainder of 0 out of 5 leaves about one card in five unstudied.
        if (random() % 5 == 0) continue; // never studied
        // Each studied card gets 1 to 4 reviews.
        const int visits = 1 + int(random() % 4);
        for (int v = 0; v < visits; ++v) {
            wn::ReviewEntry entry;
            entry.questionId = cards[i];
            // Rolls 0 to 9 map as 0-2 Easy, 3-4 Neutral, 5-6 Hard, 7 Flagged and 8-9 AnswerShown,
            // so about 30, 20, 20, 10 and 20 percent.
            const int roll = int(random() % 10);
            entry.event = roll < 3   ? wn::ReviewEvent::Easy
                          : roll < 5 ? wn::ReviewEvent::Neutral
                          : roll < 7 ? wn::ReviewEvent::Hard
                          : roll < 8 ? wn::ReviewEvent::Flagged
                                     : wn::ReviewEvent::AnswerShown;
            // 2 to 21 seconds per review.
            entry.seconds = 2 + random() % 20;
            // A day 0 to 29 days back, at hour 10 plus the review's number, so a card's reviews on
            // the same day fall in order at 10:00 to 13:00.
            entry.at = QDateTime(today.addDays(-int(random() % 30)), QTime(10 + v, 0));
            // CommitWithReview calls this with a connection and the entry it logs. AnswerShown
            // changes no mark and returns an empty Status.
            const auto change = [&](wn::Database& conn, wn::ReviewEntry& logged) -> wn::Status {
                const bool mark = entry.event == wn::ReviewEvent::Easy ||
                                  entry.event == wn::ReviewEvent::Neutral ||
                                  entry.event == wn::ReviewEvent::Hard;
                if (!mark && entry.event != wn::ReviewEvent::Flagged) return {};
                wn::Statement update(
                    conn, mark ? QStringLiteral("UPDATE questions SET Difficulty=? WHERE QuestionID=?")
                               : QStringLiteral("UPDATE questions SET isFlagged=? WHERE QuestionID=?"));
                // Easy gives 1, Hard 2, and Neutral or Flagged 0.
                logged.markAfter = entry.event == wn::ReviewEvent::Easy   ? 1
                                   : entry.event == wn::ReviewEvent::Hard ? 2
                                                                          : 0;
                // A mark writes markAfter into Difficulty, and a flag writes 1 into isFlagged.
                update.bind(1, mark ? logged.markAfter : 1).bind(2, entry.questionId).exec();
                return {};
            };
            if (!wn::CommitWithReview(*db, target, entry, change).ok()) qFatal("seeding failed");
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll returns how many copies it dropped, so the switches may stand anywhere and the
    // remaining arguments keep their positions.
    const bool seeding = args.removeAll(QStringLiteral("--seed")) > 0;
    const bool dark = args.removeAll(QStringLiteral("--dark")) > 0;
    // The group file and the user data path must remain; the screenshot path is optional.
    if (args.size() < 2) return 2;
    // The dark mode uses the Fusion style with a fixed palette in place of the application style
    // sheet.
    if (dark) {
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x25, 0x28, 0x2c));
        palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe8, 0xeb));
        palette.setColor(QPalette::Base, QColor(0x1c, 0x1e, 0x21));
        palette.setColor(QPalette::Text, QColor(0xe6, 0xe8, 0xeb));
        palette.setColor(QPalette::Button, QColor(0x33, 0x37, 0x3c));
        palette.setColor(QPalette::ButtonText, QColor(0xe6, 0xe8, 0xeb));
        palette.setColor(QPalette::Mid, QColor(0x4a, 0x4f, 0x55));
        palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7f, 0xd1));
        app.setPalette(palette);
    } else {
        wn::UseApplicationStyleSheet();
    }
    wn::ProgressContext context;
    context.groupFile = args[0];
    context.groupName = QFileInfo(args[0]).completeBaseName();
    // The review target starts with the user data path; the group id is read from the file below.
    context.history = {args[1], 1};
    if (wn::DatabasePtr db = wn::OpenProtected(context.groupFile)) {
        // The file's own group, as the catalog reads it.
        wn::Statement id(*db, QStringLiteral("SELECT SValue FROM tblSettings WHERE SName = 'GroupID'"));
        if (id.next()) context.history.groupId = id.text(0).trimmed().toLongLong();
        wn::Statement test(*db, QStringLiteral("SELECT TestID FROM tests"));
        // Only the first row of tests is used.
        if (test.next()) context.testId = test.integer(0);
    }
    // Seeding comes after the group id is read, so the made-up reviews are logged under the file's
    // own group.
    if (seeding) seed(context.groupFile, context.history);
    wn::ProgressWindow window(context);
    window.show();
    window.reload();
    if (args.size() > 2) {
        const QString out = args[2];
        // 800 ms after the event loop starts, the window is grabbed and saved to the given path,
        // and the program exits with 0.
        QTimer::singleShot(800, &window, [&app, &window, out] {
            window.grab().save(out);
            app.exit(0);
        });
    }
    return app.exec();
}
