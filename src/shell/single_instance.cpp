#include "shell/single_instance.h"

#include "shell/shell_log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A plain local stream socket rather than Qt's local sockets: those come with Qt Network,
// whose libraries would otherwise be loaded by every start for this one check.
namespace wn {

namespace {

constexpr QByteArrayView kActivate("activate");

// The socket file; a bare name lies in the temporary folder, where Qt's local sockets (which
// earlier builds used) put it.
QString SocketPath()
{
    const QString name = SingleInstance::serverName();
    return QDir::isAbsolutePath(name) ? name : QDir(QDir::tempPath()).filePath(name);
}

bool MakeAddress(const QString& path, sockaddr_un* address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(address, 0, sizeof *address);
    if (encoded.isEmpty() || encoded.size() >= qsizetype(sizeof address->sun_path)) return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, encoded.constData(), std::size_t(encoded.size()));
    return true;
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// False when nothing happened on fd within the deadline.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, int(deadline.remainingTime()));
        if (ready > 0) return true; // also an error or a hang-up: the next call on fd tells which
        if (ready == 0 || errno != EINTR) return false;
    }
}

// A socket connected to whoever listens at path, else -1 (at once when nobody does).
int ConnectTo(const QString& path, int timeoutMs)
{
    sockaddr_un address;
    if (!MakeAddress(path, &address)) return -1;
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return -1;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd.release();
        // A full backlog: the listener is busy, not gone.
        if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired()) return -1;
        ::poll(nullptr, 0, 10);
    }
}

bool SendAll(int fd, QByteArrayView bytes, int timeoutMs)
{
    while (!bytes.isEmpty()) {
        const ssize_t sent = ::send(fd, bytes.data(), std::size_t(bytes.size()), MSG_NOSIGNAL);
        if (sent > 0)
            bytes = bytes.sliced(sent);
        else if (sent < 0 && errno == EINTR)
            continue;
        else if (!(sent < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, QDeadlineTimer(timeoutMs))))
            return false;
    }
    return true;
}

// What the other end sends up to its first line, its end or the deadline.
QByteArray ReadLine(int fd, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray line;
    while (!line.contains('\n') && WaitFor(fd, POLLIN, deadline)) {
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0)
            line.append(buffer, got);
        else if (got == 0 || (errno != EINTR && errno != EAGAIN))
            break;
    }
    return line;
}

// One later start that connected: its request is read as it arrives and answered once.
class Client final : public QObject
{
public:
    Client(int fd, SingleInstance* instance)
        : QObject(instance), fd_(fd), notifier_(fd, QSocketNotifier::Read)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, [this, instance] { read(instance); });
    }
    ~Client() override
    {
        notifier_.setEnabled(false);
        ::close(fd_);
    }

private:
    void read(SingleInstance* instance)
    {
        char buffer[64];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0) return finish();
        request_.append(buffer, got);
        if (request_.startsWith(kActivate)) {
            // Three bytes always fit into a new connection's buffer.
            ::send(fd_, "ok\n", 3, MSG_NOSIGNAL);
            emit instance->activationRequested();
            return finish();
        }
        // Anything but the beginning of the one request there is ends the connection.
        if (!kActivate.startsWith(request_)) finish();
    }

    void finish()
    {
        notifier_.setEnabled(false);
        deleteLater();
    }

    int fd_;
    QSocketNotifier notifier_;
    QByteArray request_;
};

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (listener_ < 0) return;
    delete accepting_;
    ::close(listener_);
    // The name goes with this copy, unless a later copy has taken it over since.
    struct stat now;
    if (::stat(QFile::encodeName(socketPath_).constData(), &now) == 0 && now.st_dev == socketDevice_ &&
        now.st_ino == socketInode_)
        ::unlink(QFile::encodeName(socketPath_).constData());
}

QString SingleInstance::serverName()
{
    // In the user's private runtime folder when there is one, so that two users (or a test
    // with its own runtime folder) never meet.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString name = QStringLiteral("wingnote-%1.socket").arg(::getuid());
    if (!runtime.isEmpty() && QDir(runtime).exists()) return QDir(runtime).filePath(name);
    return name;
}

bool SingleInstance::handOverToRunningCopy(int timeoutMs)
{
    const Descriptor fd(ConnectTo(SocketPath(), timeoutMs));
    if (fd.get() < 0 || !SendAll(fd.get(), "activate\n", timeoutMs)) return false;
    // Wait for the running copy to confirm, so that a dying copy does not swallow the start.
    return ReadLine(fd.get(), timeoutMs).startsWith("ok");
}

bool SingleInstance::anotherCopyRuns(int timeoutMs)
{
    const Descriptor fd(ConnectTo(SocketPath(), timeoutMs));
    return fd.get() >= 0;
}

bool SingleInstance::listen()
{
    if (listener_ >= 0) return true;
    bool held = false;
    if (claimName(&held)) return true;
    if (held) {
        // A copy that is closing: the restart after an update runs beside it, and later
        // starts must find this copy once it has gone.
        qCInfo(lcShell, "another copy listens; this one takes over when it ends");
        auto* retry = new QTimer(this);
        connect(retry, &QTimer::timeout, this, [this, retry] {
            bool stillHeld = false;
            if (claimName(&stillHeld) || !stillHeld) retry->deleteLater();
        });
        retry->start(1000);
    }
    return false;
}

bool SingleInstance::claimName(bool* held)
{
    const QString path = SocketPath();
    const QByteArray name = QFile::encodeName(path);
    const auto fail = [&path](const char* what, int error) {
        qCWarning(lcShell, "the single-instance socket %s cannot be made: %s: %s", qUtf8Printable(path), what,
                  std::strerror(error));
        return false;
    };
    // Bound inside a folder only this user can enter, made owner-only there and then linked
    // under its name: nobody else can ever connect, and a link never replaces a name that
    // another copy took in the meantime.
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.wn-XXXXXX"));
    if (!::mkdtemp(folder.data())) return fail("no private folder", errno);
    const QByteArray privateName = folder + "/s";
    sockaddr_un address;
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const char* failed = nullptr;
    if (!MakeAddress(path, &address) || !MakeAddress(QFile::decodeName(privateName), &address))
        failed = "the path is too long";
    else if (fd.get() < 0)
        failed = "socket";
    else if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        failed = "bind";
    else if (::chmod(privateName.constData(), S_IRUSR | S_IWUSR) != 0)
        failed = "chmod";
    else if (::listen(fd.get(), SOMAXCONN) != 0)
        failed = "listen";
    else if (::link(privateName.constData(), name.constData()) != 0) {
        // Whatever holds the name and does not answer is a leftover of a copy that crashed.
        if (errno != EEXIST)
            failed = "link";
        else if ((*held = anotherCopyRuns()))
            failed = "another copy listens on it";
        else if (::unlink(name.constData()) != 0)
            failed = "the leftover cannot be removed";
        else if (::link(privateName.constData(), name.constData()) != 0)
            failed = "link";
    }
    const int error = errno;
    ::unlink(privateName.constData());
    ::rmdir(folder.constData());
    if (failed) return !*held && fail(failed, error);

    struct stat made;
    if (::stat(name.constData(), &made) == 0) {
        socketDevice_ = made.st_dev;
        socketInode_ = made.st_ino;
    }
    socketPath_ = path;
    listener_ = fd.release();
    accepting_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(accepting_, &QSocketNotifier::activated, this, &SingleInstance::acceptClients);
    return true;
}

void SingleInstance::acceptClients()
{
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client >= 0)
            new Client(client, this);
        else if (errno != EINTR)
            return;
    }
}

} // namespace wn
