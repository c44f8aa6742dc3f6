#include "pages/help_page.h"

#include "pages/page_scheme.h"
#include "pages/pages_log.h"

#include <QDesktopServices>

namespace wn {

bool HelpPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked && (url.scheme() == QLatin1String("http") ||
                                              url.scheme() == QLatin1String("https") ||
                                              url.scheme() == QLatin1String("mailto"))) {
        QDesktopServices::openUrl(url);
        return false;
    }
    // A downloaded page cannot take the window to a file or another site by a refresh line or
    // a frame; links between the program's own pages work.
    const bool allowed = isMainFrame && IsProgramPage(url) && type != NavigationTypeRedirect &&
                         type != NavigationTypeFormSubmitted;
    if (!allowed)
        qCWarning(lcPages, "the help window refused to go to %s", qUtf8Printable(url.toDisplayString()));
    return allowed;
}

} // namespace wn
