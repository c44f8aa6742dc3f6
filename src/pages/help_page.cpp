#include "pages/help_page.h"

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
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace wn
