#pragma once
#include <QObject>
#include <QString>

class QSocketNotifier;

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
    // Starts listening; a socket left behind by a crashed copy is removed first. False when
    // another copy listens: the name is then taken as soon as that copy is gone.
    bool listen();

    static QString serverName();

signals:
    void activationRequested();

private:
    // False when the name cannot be taken; *held when another copy listens on it.
    bool claimName(bool* held);
    void acceptClients();

    int listener_ = -1;
    QSocketNotifier* accepting_ = nullptr;
    // The socket file this copy made, removed when it ends unless another copy took the name.
    QString socketPath_;
    unsigned long long socketDevice_ = 0, socketInode_ = 0;
};

} // namespace wn
