#include "pages/help_page.h"

#include "pages/page_scheme.h"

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
    return isMainFrame && IsProgramPage(url) && type != NavigationTypeRedirect &&
           type != NavigationTypeFormSubmitted;
}

} // namespace wn
