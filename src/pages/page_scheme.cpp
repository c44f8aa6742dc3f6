/*
 * Holds the program side of the page scheme: page addresses, per-page script nonces and the
 * Content-Security-Policy text. AllowPageScripts records a nonce under the page's file name. The
 * scheme handler later looks it up through PageScriptNonce and builds that page's policy with
 * PagePolicy, so a nonce must be allowed before its page is requested.
 */
#include "pages/page_scheme.h"

#include "content/generated_files.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <array>

namespace wn {

namespace {

// Pages are written by the program on the GUI thread; the browser asks for them there too,
// but the lock keeps the table sound whatever thread a job arrives on.
QMutex& NonceLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QString>& Nonces()
{
    // Keyed by bare file name, so pages with the same name in different folders share one nonce.
    static QHash<QString, QString> nonces;
    return nonces;
}

} // namespace

QUrl PageUrl(const QString& path, const QString& tempFolder)
{
    const QUrl url(PageUrlForPath(path, tempFolder), QUrl::StrictMode);
    return url.scheme() == PageScheme() ? url : QUrl();
}

QString NewScriptNonce()
{
    std::array<quint32, 4> words{};
    // 16 random bytes encode to 22 base64url characters once the padding is omitted.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString PageScriptNonce(const QString& fileName)
{
    QMutexLocker locker(&NonceLock());
    return Nonces().value(fileName);
}

void AllowPageScripts(const QString& path, const QString& nonce)
{
    QMutexLocker locker(&NonceLock());
    Nonces().insert(QFileInfo(path).fileName(), nonce);
}

QString PagePolicy(const QString& nonce)
{
    // Example: nonce 'abc' gives script-src 'nonce-abc'; an empty nonce gives 'none'.
    const QString scripts =
        nonce.isEmpty() ? QStringLiteral("'none'") : QStringLiteral("'nonce-%1'").arg(nonce);
    const QString self = PageScheme() + QLatin1Char(':');
    return QStringLiteral("default-src 'none'; script-src %1; img-src %2 data:; "
                          "style-src %2 'unsafe-inline'; font-src %2; base-uri 'none'; form-action 'none'; "
                          "frame-src 'none'; object-src 'none'")
        .arg(scripts, self);
}

bool IsProgramPage(const QUrl& url)
{
    return url.scheme() == PageScheme() || url == QUrl(QStringLiteral("about:blank"));
}

} // namespace wn
