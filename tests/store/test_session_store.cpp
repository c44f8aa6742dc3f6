#include "store/database_ops.h"
#include "store/session_store.h"
#include "support/test_environment.h"

#include <QFile>

namespace {

QString newUserData()
{
    const QString path = wn::test::NewScratchFolder("user") + "/User/UserData.dat";
    QString error;
    if (!wn::EnsureUserDataFile(path, &error))
        qFatal("cannot create %s: %s", qPrintable(path), qPrintable(error));
    return path;
}

int count(const QString& path, const QString& sql)
{
    wn::DatabasePtr db = wn::OpenProtected(path);
    wn::Statement s(*db, sql);
    return s.next() ? int(s.integer(0)) : -1;
}

void save(wn::SessionStore& store, const QList<QPair<QString, QString>>& params)
{
    for (const auto& [name, value] : params)
        store.PutSessionParam(name, value);
    QVERIFY(store.CloseSession());
}

} // namespace

class SessionStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void noFileOrNoSessionGivesDefaults()
    {
        wn::SessionStore missing(wn::test::NewScratchFolder("none") + "/UserData.dat");
        QVERIFY(!missing.OpenSessionForRead());
        QCOMPARE(missing.GetSessionParam("QASetting", "NORMAL"), QString("NORMAL"));
        missing.PutSessionParam("GroupID", "3"); // does nothing, never creates the file
        QVERIFY(!QFile::exists(wn::test::ScratchRoot() + "/none-1/UserData.dat"));

        wn::SessionStore empty(newUserData());
        QVERIFY(!empty.OpenSessionForRead());
        QCOMPARE(empty.GetSessionParam("GroupID", ""), QString());
    }

    void saveAndReadBack()
    {
        const QString path = newUserData();
        wn::SessionStore store(path);
        save(store, {{"GroupID", "101"}, {"Chapters", "3|8|12"}, {"chkWhich", "1,1,1,0"}, {"txtSearch", ""}});
        QCOMPARE(count(path, "SELECT count(*) FROM SessionSummary"), 1);
        QCOMPARE(count(path, "SELECT count(*) FROM SessionDetails WHERE ParamName='Chapters'"), 3);
        QCOMPARE(count(path, "SELECT count(*) FROM SessionDetails WHERE ParamName='chkWhich'"), 1);

        QVERIFY(store.OpenSessionForRead());
        QVERIFY(store.SessionIsOpen());
        QCOMPARE(store.GetSessionParam("GroupID", ""), QString("101"));
        QCOMPARE(store.GetSessionParam("Chapters", ""), QString("3|8|12"));
        QCOMPARE(store.GetSessionParam("chkWhich", ""), QString("1,1,1,0"));
        QCOMPARE(store.GetSessionParam("txtSearch", "none"), QString("none")); // empty counts as missing
        QCOMPARE(store.GetSessionParam("QASetting", "NORMAL"), QString("NORMAL"));
        store.CloseSession();
        QVERIFY(!store.SessionIsOpen());
    }

    void secondSaveReplacesTheFirst()
    {
        const QString path = newUserData();
        wn::SessionStore store(path);
        save(store, {{"GroupID", "101"}, {"QuestionID", "5"}});
        save(store, {{"GroupID", "102"}});
        QCOMPARE(count(path, "SELECT count(*) FROM SessionSummary"), 1);
        QCOMPARE(count(path, "SELECT count(*) FROM SessionDetails"), 1);
        QCOMPARE(store.GetSessionParam("GroupID", ""), QString("102"));
        QCOMPARE(store.GetSessionParam("QuestionID", "-"), QString("-"));
        wn::DatabasePtr db = wn::OpenProtected(path);
        wn::Statement name(*db, "SELECT SessionName FROM SessionSummary");
        QVERIFY(name.next());
        QCOMPARE(name.text(0), QString("Saved Session #1"));
    }

    void deleteRemovesTheSession()
    {
        const QString path = newUserData();
        wn::SessionStore store(path);
        save(store, {{"GroupID", "101"}});
        QVERIFY(store.OpenSessionForRead());
        store.DeleteSession();
        QVERIFY(!store.SessionIsOpen());
        QVERIFY(!store.OpenSessionForRead());
        QCOMPARE(count(path, "SELECT count(*) FROM SessionSummary"), 0);
        QCOMPARE(count(path, "SELECT count(*) FROM SessionDetails"), 0);
    }

    void failedSaveKeepsThePreviousSession()
    {
        const QString path = newUserData();
        wn::SessionStore store(path);
        save(store, {{"GroupID", "101"}, {"QuestionID", "7"}});
        {
            // Any write into SessionDetails now fails halfway through the next save.
            wn::DatabasePtr db = wn::OpenProtected(path);
            QVERIFY(db->exec("CREATE TRIGGER no_more BEFORE INSERT ON SessionDetails "
                             "WHEN NEW.ParamName = 'QuestionID' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        }
        store.PutSessionParam("GroupID", "102");
        store.PutSessionParam("QuestionID", "9");
        QVERIFY(!store.CloseSession());
        QCOMPARE(store.GetSessionParam("GroupID", ""), QString("101"));
        QCOMPARE(store.GetSessionParam("QuestionID", ""), QString("7"));
    }

    void ensureUserDataNeverReplacesAFile()
    {
        const QString path = wn::test::NewScratchFolder("keep") + "/UserData.dat";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("unreadable but the user's");
        f.close();
        QVERIFY(wn::EnsureUserDataFile(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("unreadable but the user's"));
        QVERIFY(!wn::SessionTablesExist(path));

        const QString fresh = wn::test::NewScratchFolder("fresh") + "/User/UserData.dat";
        QVERIFY(wn::EnsureUserDataFile(fresh));
        QVERIFY(wn::SessionTablesExist(fresh));
    }
};

WN_TEST_MAIN(SessionStoreTest)
#include "test_session_store.moc"
