// Failures that end in a return value also reach the log, in their subsystem's category
// and naming the file, so that QT_LOGGING_RULES shows a user what went wrong.
#include "store/catalog.h"
#include "update/downloaded_database.h"
#include "update/group_merge.h"
#include "update_fixture.h"
#include "util/files.h"

#include <QLoggingCategory>

#include <vector>

using namespace wn;
using namespace wn::test;

namespace {

// A copy of one message, kept after the handler returns.
struct LoggedMessage
{
    QtMsgType type;
    QString category;
    QString text;
};

// A function-local static, because a plain function pointer handler cannot capture state.
// causeLogged clears it before each run.
std::vector<LoggedMessage>& logged()
{
    static std::vector<LoggedMessage> messages;
    return messages;
}

// The message is stored and not passed on, so nothing is printed while a failure is being caused.
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    logged().push_back({type, QString::fromLatin1(context.category), text});
}

// The values are cast to int in the data rows and back with Failure(failure), so their order is
// used by both.
enum class Failure { DamagedGroupFile, RefusedUpdate, DamagedDownload, UnwritableFile };

// 4096 'x' bytes are not a database file. The function returns false when the file cannot be
// opened or the write comes up short.
bool writeJunk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096;
}

// Brings about one failure in folder; returns the file the log must name ("" when the
// setup itself failed).
QString cause(Failure failure, const QString& folder)
{
    // Each case returns the path only when the code under test reported the failure. An empty
    // return means the run never reached the failure, and the test reports that separately.
    switch (failure) {
    case Failure::DamagedGroupFile: {
        const QString path = folder + QStringLiteral("/Damaged.dat");
        if (!writeJunk(path))
            return {};
        // Scanning the fresh folder must reject the junk file, and it must be the only unusable
        // one.
        TestGroupTable catalog;
        catalog.GetTestGroups(settingsStore(), folder, false, false);
        return catalog.UnusableFiles.size() == 1 ? path : QString();
    }
    case Failure::RefusedUpdate: {
        const QString group = folder + QStringLiteral("/Group.dat");
        const QString update = folder + QStringLiteral("/Updates.mdb");
        // The update for group 7 carries an earlier release than the group file, so the merge must
        // refuse it as not newer. The row's reason column checks for exactly that.
        if (!MakeGroupFile(group, true, 7, QStringLiteral("2/1/2026")) ||
            !MakeUpdateFile(update, 7, QStringLiteral("1/1/2026")))
            return {};
        DatabasePtr db = OpenProtected(group);
        MergeError error;
        // This case counts only when Merge returns false and the error has refused set; any other
        // failure returns an empty path.
        return db && !GroupMerge(*db).Merge(update, &error) && error.refused ? update : QString();
    }
    case Failure::DamagedDownload: {
        const QString path = folder + QStringLiteral("/.Group.download");
        // The junk download must fail CheckDownloadedDatabase to count.
        return writeJunk(path) && !CheckDownloadedDatabase(path, true, 7) ? path : QString();
    }
    case Failure::UnwritableFile: {
        // The parent folder does not exist, so WriteFileAtomic cannot create the file.
        const QString path = folder + QStringLiteral("/no such folder/page.htm");
        return !WriteFileAtomic(path, "<p>") ? path : QString();
    }
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace

class FailureLogTest : public QObject
{
    Q_OBJECT
    wn::test::UpdateTestContext updateContext_; // the run the update code works on

    // Holds the handler that was active before, so it can be put back after the capture.
    QtMessageHandler previous_ = nullptr;

    // Runs the failure with the program's messages captured.
    QString causeLogged(Failure failure)
    {
        logged().clear();
        previous_ = qInstallMessageHandler(keepMessage);
        const QString path = cause(failure, NewScratchFolder(QStringLiteral("failure")));
        qInstallMessageHandler(previous_);
        return path;
    }

private slots:
    // Filter rules are reset after each test function, so the wingnote.*=false rule does not reach
    // later tests.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    // Each row gives the category the warning must use and a fragment of its reason text.
    void failureIsLoggedInItsCategory_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged group file") << int(Failure::DamagedGroupFile) << "wingnote.store"
                                            << "is not used as a group file";
        QTest::newRow("update refused") << int(Failure::RefusedUpdate) << "wingnote.update"
                                        << "not newer";
        QTest::newRow("damaged download") << int(Failure::DamagedDownload) << "wingnote.update"
                                          << "refused";
        QTest::newRow("file not written") << int(Failure::UnwritableFile) << "wingnote.util"
                                          << "is not written";
    }

    void failureIsLoggedInItsCategory()
    {
        QFETCH(int, failure);
        QFETCH(QString, category);
        QFETCH(QString, reason);
        const QString path = causeLogged(Failure(failure));
        QVERIFY2(!path.isEmpty(), "the failure did not happen");
        // A message matches only if the category, the warning type, the file path and the reason
        // fragment all agree. On a miss, every captured message is listed.
        const auto found = std::find_if(logged().begin(), logged().end(), [&](const LoggedMessage& m) {
            return m.category == category && m.type == QtWarningMsg && m.text.contains(path) &&
                   m.text.contains(reason);
        });
        QStringList seen;
        for (const LoggedMessage& m : logged())
            seen << m.category + QStringLiteral(": ") + m.text;
        QVERIFY2(found != logged().end(), qPrintable(seen.join(QLatin1Char('\n'))));
    }

    // Reuses the same rows; only the failure column is read.
    void disabledCategoryPrintsNothing_data() { failureIsLoggedInItsCategory_data(); }

    void disabledCategoryPrintsNothing()
    {
        QFETCH(int, failure);
        // With every wingnote category disabled, the failure must still happen (a non-empty path).
        // No wingnote message may reach the handler, while messages of other categories are still
        // allowed.
        QLoggingCategory::setFilterRules(QStringLiteral("wingnote.*=false"));
        QVERIFY(!causeLogged(Failure(failure)).isEmpty());
        for (const LoggedMessage& m : logged())
            QVERIFY2(!m.category.startsWith(QLatin1String("wingnote.")),
                     qPrintable(m.category + ": " + m.text));
    }
};

WN_TEST_MAIN(FailureLogTest)
#include "test_failure_log.moc"
