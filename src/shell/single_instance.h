#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

namespace wn {

// One running copy per user. The first copy listens on a local socket; a later start
// sends "activate" to it and ends.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy answered and was asked to come to the front.
    bool handOverToRunningCopy(int timeoutMs = 1500);
    // True when another copy listens, without asking it for anything.
    static bool anotherCopyRuns(int timeoutMs = 500);
    // Starts listening; a socket left behind by a crashed copy is removed first.
    bool listen();

    static QString serverName();

signals:
    void activationRequested();

private:
    QLocalServer* server_ = nullptr;
};

} // namespace wn
