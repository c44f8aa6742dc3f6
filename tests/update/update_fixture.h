#pragma once
// Real parts for the update tests: a scripted HTTP server on 127.0.0.1 for the replies a
// real server must never give, a host that records the messages instead of showing them,
// group files in scratch folders and row dumps to compare files.
#include "store/database_ops.h"
#include "store/run_state.h"
#include "store/schema.h"
#include "support/test_environment.h"
#include "update/progress_display.h"
#include "update/transfer_status.h"
#include "update/update_host.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

namespace wn::test {

// What the scripted server does with one request.
struct Script
{
    QByteArray head;            // status line and headers, without the blank line
    QByteArray body;
    qint64 sendBytes = -1;      // send only this much of the body (-1: all)
    bool stall = false;         // after sending, keep the connection open and silent
    int chunkDelayMs = 0;       // send the body in 16 KiB pieces this far apart
};

inline Script Reply(int status, const QByteArray& body, bool withLength = true)
{
    Script s;
    s.head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\nConnection: close";
    if (withLength)
        s.head += "\r\nContent-Length: " + QByteArray::number(body.size());
    s.body = body;
    return s;
}

class ScriptedServer : public QObject
{
public:
    explicit ScriptedServer(std::function<Script(const QByteArray& target)> script) : script_(std::move(script))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    QStringList targets;

private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0 || buffer->isEmpty())
                return;
            const QByteArray target = buffer->left(buffer->indexOf('\n')).split(' ').value(1);
            buffer->clear();
            targets << QString::fromLatin1(target);
            const Script s = script_(target);
            socket->write(s.head + "\r\n\r\n");
            const QByteArray body = s.sendBytes < 0 ? s.body : s.body.left(s.sendBytes);
            if (s.chunkDelayMs <= 0) {
                socket->write(body);
                if (!s.stall)
                    socket->disconnectFromHost();
                return;
            }
            auto sent = std::make_shared<qint64>(0);
            auto* timer = new QTimer(socket);
            QPointer<QTcpSocket> guard(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [guard, timer, body, sent, s] {
                if (!guard)
                    return;
                const QByteArray piece = body.mid(*sent, 16 * 1024);
                *sent += piece.size();
                guard->write(piece);
                if (*sent >= body.size()) {
                    timer->stop();
                    if (!s.stall)
                        guard->disconnectFromHost();
                }
            });
            timer->start(s.chunkDelayMs);
        });
    }

    QTcpServer server_;
    std::function<Script(const QByteArray&)> script_;
};

// Collects what a download shows.
class RecordingProgress : public ProgressDisplay
{
public:
    void setFraction(double fraction) override { fractions << fraction; }
    void setText(const QString& text) override
    {
        texts << text;
        if (onText)
            onText(text);
    }
    QList<double> fractions;
    QStringList texts;
    std::function<void(const QString&)> onText;
};

// The update operations' host without a screen: answers questions from a list, records
// every message, and never ends the test process.
class RecordingHost : public UpdateHost
{
public:
    ProgressDisplay* progressDisplay() override { return &progress; }
    bool isRowTicked(int row) const override { return ticked.count(row) > 0; }
    void BeginBusy() override { ++busy; }
    void EndBusy() override { --busy; }
    bool askYesNo(const QString& text) override
    {
        questions << text;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void inform(const QString& text) override { informed << text; }
    void warn(const QString& text) override { warned << text; }
    bool startAndQuit(const QString& program, const QStringList& arguments) override
    {
        started << (program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
        return true;
    }

    std::set<int> ticked;
    QList<bool> answers;
    QStringList questions, informed, warned, started;
    RecordingProgress progress;
    int busy = 0;
};

// A fresh UserFolder with its data and temp folders, set as the program's folders.
inline void UseScratchFolders(const QString& name)
{
    const QString root = NewScratchFolder(name);
    Folders& f = folders();
    f.programFolder = ProgramDir();
    f.userFolder = root;
    f.dataFolder = root + QStringLiteral("/WingnoteData");
    f.tempFolder = root + QStringLiteral("/Temp");
    f.userDataPath = root + QStringLiteral("/User/UserData.dat");
    QDir().mkpath(f.dataFolder);
    QDir().mkpath(f.tempFolder);
}

inline void UseServer(const QString& baseUrl)
{
    SettingsStore::put(QStringLiteral("Wingnote"), QStringLiteral("Updates"), QStringLiteral("ServerUrl"), baseUrl);
}

// Every row of every table, as text, sorted: two files with equal dumps hold the same data.
inline QStringList RowDump(const QString& path)
{
    QStringList rows;
    DatabasePtr db = OpenProtected(path);
    if (!db)
        return {QStringLiteral("<does not open>")};
    QStringList tables;
    {
        Statement list(*db, QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"));
        while (list.next()) {
            rows << QStringLiteral("schema ") + list.text(0) + QLatin1Char(' ') + list.text(1);
            if (list.text(1).startsWith(QLatin1String("CREATE TABLE")))
                tables << list.text(0);
        }
    }
    for (const QString& table : tables) {
        Statement all(*db, QStringLiteral("SELECT * FROM %1").arg(QuoteIdentifier(table)));
        while (all.next()) {
            QStringList values;
            for (int c = 0; c < all.columnCount(); ++c)
                values << (all.isNull(c) ? QStringLiteral("NULL") : all.value(c).toString());
            rows << table + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    rows.sort();
    return rows;
}

inline QVariant Scalar(Database& db, const QString& sql)
{
    Statement s(db, sql);
    return s.next() ? s.value(0) : QVariant();
}

inline QVariant Scalar(const QString& path, const QString& sql)
{
    DatabasePtr db = OpenProtected(path);
    return db ? Scalar(*db, sql) : QVariant();
}

inline bool Exec(Database& db, const QString& sql)
{
    const bool ok = db.exec(sql);
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(db.lastError()));
    return ok;
}

// The files here have the card columns of the first release, without the newer card
// sources (questions.Reference), so that the merge's column upkeep is what adds them.
inline bool DropReferenceColumn(Database& db)
{
    return Exec(db, QStringLiteral("DROP TABLE questions")) &&
           Exec(db, QStringLiteral("CREATE TABLE questions (QuestionID INTEGER PRIMARY KEY, ChapterID INTEGER, "
                                   "QuestionText TEXT, AnswerText TEXT, Difficulty INTEGER, isFlagged INTEGER)")) &&
           Exec(db, QStringLiteral("CREATE INDEX questions_chapter ON questions (ChapterID)"));
}

// A small group file: two chapters, cards 1..4 (1, 2 in chapter 1), tests 1 and 2.
inline bool MakeGroupFile(const QString& path, bool protect, int groupId, const QString& release)
{
    DatabasePtr db = CreateDatabaseFile(path, protect);
    if (!db || !(protect ? CreateGroupSchema(*db) : CreateUpdateSchema(*db)) || !DropReferenceColumn(*db))
        return false;
    Statement settings(*db, QStringLiteral("INSERT INTO tblSettings (SName, SValue) VALUES ('GroupID', ?), ('DateOfRelease', ?)"));
    settings.bind(1, QString::number(groupId)).bind(2, release);
    return settings.exec() &&
           Exec(*db, QStringLiteral("INSERT INTO Groups VALUES (%1, 'Group %1', 'G%1')").arg(groupId)) &&
           Exec(*db, QStringLiteral("INSERT INTO chapters VALUES (1, 'One', 10), (2, 'Two', 20)")) &&
           Exec(*db, QStringLiteral("INSERT INTO tests VALUES (1, 'Oral'), (2, 'Checkride')")) &&
           Exec(*db, QStringLiteral("INSERT INTO questions VALUES (1, 1, 'Q1', 'A1', NULL, NULL), (2, 1, 'Q2', 'A2', NULL, NULL),"
                                    " (3, 2, 'Q3', 'A3', NULL, NULL), (4, 2, 'Q4', 'A4', NULL, NULL)")) &&
           Exec(*db, QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, isImportant) VALUES "
                                    "(1, 1, 1, 10, 0), (2, 1, 1, 20, 0), (3, 1, 2, 10, 0), (3, 2, 2, 10, 1), (4, 2, 2, 20, 0)")) &&
           Exec(*db, QStringLiteral("INSERT INTO QuestionsTerms (QuestionID, TermID, Term) VALUES (3, 1, 'Vne'), (4, 1, 'Vne')")) &&
           Exec(*db, QStringLiteral("INSERT INTO Definitions (TermID, Definition) VALUES (1, 'Never exceed')")) &&
           Exec(*db, QStringLiteral("INSERT INTO textconst (ConstName, ConstValue, GroupID) VALUES ('isHELICOPTER', 'false', %1)").arg(groupId));
}

// An empty update database for groupId: only its settings.
inline DatabasePtr MakeUpdateFile(const QString& path, int groupId, const QString& release)
{
    DatabasePtr db = CreateDatabaseFile(path, false);
    if (!db || !CreateUpdateSchema(*db) || !DropReferenceColumn(*db))
        return nullptr;
    Statement settings(*db, QStringLiteral("INSERT INTO tblSettings (SName, SValue) VALUES ('GroupID', ?), ('DateOfRelease', ?)"));
    settings.bind(1, QString::number(groupId)).bind(2, release);
    if (!settings.exec())
        return nullptr;
    return db;
}

} // namespace wn::test
