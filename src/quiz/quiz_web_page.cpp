#include "quiz/quiz_web_page.h"

#include "pages/page_scheme.h"
#include "quiz/quiz_page.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace wn {

namespace {

bool LeavesProgram(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

// Receives the address a link with target=_blank would open, hands it to the user's
// browser and goes away.
class ExternalLinkPage final : public QWebEnginePage
{
public:
    explicit ExternalLinkPage(QObject* parent) : QWebEnginePage(parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (LeavesProgram(url))
            QDesktopServices::openUrl(url);
        deleteLater();
        return false;
    }
};

} // namespace

QString ChoiceStateScript()
{
    return QStringLiteral(
        "(function(){"
        "function el(n){return document.getElementById(n)||document.getElementsByName(n)[0]||null;}"
        "var w=el('writeanswer'),x=el('wronganswer');"
        "if(!w||!x)return 0;"
        "var ws=w.style.display!='none',xs=x.style.display!='none';"
        "if(!ws&&!xs)return 1;"
        "return ws?2:3;})()");
}

ChoiceState ChoiceStateFromScriptResult(const QVariant& result)
{
    bool ok = false;
    const int value = result.toInt(&ok);
    if (!ok)
        return ChoiceState::NoChoicePage;
    switch (value) {
    case 1:
        return ChoiceState::Unanswered;
    case 2:
        return ChoiceState::Correct;
    case 3:
        return ChoiceState::Incorrect;
    default:
        return ChoiceState::NoChoicePage;
    }
}

QString FlagBannerScript(bool flagged, const QString& bannerHtml)
{
    return QStringLiteral("(function(on,html){"
                          "var pics=document.querySelectorAll('img[alt=\"Question Flagged\"]');"
                          "for(var i=0;i<pics.length;i++){var t=pics[i].closest('table');if(t)t.remove();}"
                          "if(on&&document.body)document.body.insertAdjacentHTML('afterbegin',html);"
                          "})(%1,%2)")
        .arg(flagged ? QStringLiteral("true") : QStringLiteral("false"), JsStringLiteral(bannerHtml));
}

bool IsContinueLink(const QUrl& url)
{
    const QString text = url.toString();
    return text.contains(QLatin1String("nextquestion-correct")) || text.contains(QLatin1String("nextquestion-incorrect"));
}

QuizWebPage::QuizWebPage(QObject* parent) : QWebEnginePage(parent) {}

bool QuizWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (IsContinueLink(url)) {
        // Leave the navigation callback before the page is replaced.
        QTimer::singleShot(0, this, &QuizWebPage::continueRequested);
        return false;
    }
    if (type == NavigationTypeLinkClicked && LeavesProgram(url)) {
        QDesktopServices::openUrl(url);
        return false;
    }
    // Pages come from the program alone: a card cannot move the page anywhere by a link, a
    // refresh line or a frame.
    return isMainFrame && IsProgramPage(url) && type != NavigationTypeLinkClicked &&
           type != NavigationTypeRedirect && type != NavigationTypeFormSubmitted;
}

QWebEnginePage* QuizWebPage::createWindow(WebWindowType)
{
    return new ExternalLinkPage(this);
}

} // namespace wn
