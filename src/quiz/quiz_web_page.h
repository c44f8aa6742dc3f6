#pragma once
#include "quiz/quiz_engine.h"

#include <QVariant>
#include <QWebEnginePage>

namespace wn {

// The script that reads a page's multiple-choice state: 0 no choice page, 1 unanswered,
// 2 answered right, 3 answered wrong. A page holding both result lines is a choice page;
// it is answered when either line is displayed.
QString ChoiceStateScript();
ChoiceState ChoiceStateFromScriptResult(const QVariant& result);

// The script that puts the flag banner into the displayed page, or takes it out.
QString FlagBannerScript(bool flagged, const QString& bannerHtml);

// True for the continue links of a choice page.
bool IsContinueLink(const QUrl& url);

// The card page's browser page. The continue links of a choice page are not pages: they
// are caught here before any navigation and reported as continueRequested(). Links that
// leave the program (the feedback buttons, web addresses in cards) open in the user's
// browser.
class QuizWebPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit QuizWebPage(QObject* parent = nullptr);

signals:
    void continueRequested();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

} // namespace wn
