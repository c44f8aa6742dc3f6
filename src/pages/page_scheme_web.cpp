#include "pages/page_scheme.h"

#include "content/generated_files.h"
#include "pages/pages_log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

// The browser side of the page scheme; it lives with the windows that embed a browser.

namespace wn {

namespace {

QByteArray ContentType(const QString& fileName, const QByteArray& bytes)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) {
        // Given with the reply, so that the policy put before the page cannot push the page's
        // own charset line out of the part the browser looks at. Older downloaded pages are
        // Latin-1.
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)utf8.decode(bytes);
        return utf8.hasError() ? QByteArrayLiteral("text/html;charset=windows-1252")
                               : QByteArrayLiteral("text/html;charset=utf-8");
    }
    static const QHash<QString, QByteArray> types{{QStringLiteral("png"), "image/png"},
                                                  {QStringLiteral("jpg"), "image/jpeg"},
                                                  {QStringLiteral("jpeg"), "image/jpeg"},
                                                  {QStringLiteral("gif"), "image/gif"},
                                                  {QStringLiteral("bmp"), "image/bmp"},
                                                  {QStringLiteral("svg"), "image/svg+xml"},
                                                  {QStringLiteral("css"), "text/css"}};
    return types.value(suffix, QByteArrayLiteral("application/octet-stream"));
}

// The file a request names, or "" when it names none the pages may have: only a plain
// name directly in TempFolder, no folder part, no link leading elsewhere.
QString ServedFile(const QUrl& url, const QString& folder)
{
    if (url.scheme() != PageScheme() || url.host() != PageHost() || !url.query().isEmpty())
        return {};
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    const QString name = path.mid(1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).filePath(name));
    if (!file.isFile() || file.isSymLink())
        return {};
    if (QFileInfo(file.canonicalFilePath()).absolutePath() != QFileInfo(folder).canonicalFilePath())
        return {};
    return file.absoluteFilePath();
}

// Where the policy goes into an HTML page: after a byte-order mark and a doctype that only
// blanks precede. Nothing else comes first; the doctype ends at its first ">", as the browser
// reads it, and blanks are only those the browser skips, so the policy still opens the head.
qsizetype PolicyPlace(const QByteArray& bytes)
{
    static const QRegularExpression lead(
        QStringLiteral("^(?:\\x{EF}\\x{BB}\\x{BF})?(?:[ \\t\\n\\f\\r]*<!DOCTYPE[^<>]*>)?"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 keeps every byte one character, so the match's length is a byte count.
    return lead.match(QString::fromLatin1(bytes.left(4096))).capturedLength();
}

class PageSchemeHandler final : public QWebEngineUrlSchemeHandler
{
public:
    PageSchemeHandler(QString folder, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), folder_(std::move(folder))
    {
    }
    const QString& folder() const { return folder_; }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            qCWarning(lcPages, "%s refused: a %s request",
                      qUtf8Printable(job->requestUrl().toDisplayString()), job->requestMethod().constData());
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = ServedFile(job->requestUrl(), folder_);
        if (path.isEmpty()) {
            qCWarning(lcPages, "%s refused: it names no page file in %s",
                      qUtf8Printable(job->requestUrl().toDisplayString()),
                      qUtf8Printable(folder_));
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcPages, "%s cannot be read: %s", qUtf8Printable(path),
                      qUtf8Printable(file.errorString()));
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QByteArray bytes = file.readAll();
        const QString fileName = QFileInfo(path).fileName();
        const QByteArray type = ContentType(fileName, bytes);
        if (type.startsWith("text/html")) {
            // Before anything the page's own text could say; only a leading doctype stays ahead
            // of it, since a page whose doctype comes late is drawn in the browser's quirks mode.
            const QString policy = PagePolicy(PageScriptNonce(fileName));
            bytes.insert(PolicyPlace(bytes),
                         QByteArrayLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                             policy.toLatin1() + QByteArrayLiteral("\">\r\n"));
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(bytes);
        job->reply(type, buffer);
    }

private:
    QString folder_;
};

} // namespace

void RegisterPageScheme()
{
    if (QWebEngineUrlScheme::schemeByName(PageScheme().toLatin1()).name() == PageScheme().toLatin1())
        return;
    QWebEngineUrlScheme scheme(PageScheme().toLatin1());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void SecurePage(QWebEnginePage* page, bool allowScripts, const QString& tempFolder)
{
    QWebEngineProfile* profile = page->profile();
    const QByteArray scheme = PageScheme().toLatin1();
    // One handler per profile; a run in another folder (a test's) replaces it.
    auto* installed = const_cast<QWebEngineUrlSchemeHandler*>(profile->urlSchemeHandler(scheme));
    if (installed && static_cast<PageSchemeHandler*>(installed)->folder() != tempFolder) {
        profile->removeUrlSchemeHandler(installed);
        delete installed;
        installed = nullptr;
    }
    if (!installed)
        profile->installUrlSchemeHandler(scheme, new PageSchemeHandler(tempFolder, profile));
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, allowScripts);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
}

} // namespace wn
