#pragma once
#include <QWebEnginePage>

namespace wn {

// The help window's page: the help pages themselves load inside, links to web sites open in
// the user's own browser.
class HelpPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

} // namespace wn
